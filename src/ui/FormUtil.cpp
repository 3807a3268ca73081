/*
 * Small helpers that dialogs call while building themselves: a flat button that carries a hint,
 * centring on the screen, fixed sizes scaled to the font, and object naming.
 */
#include "ui/FormUtil.h"

#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "ui/Hints.h"
#include "ui/Metrics.h"

namespace zlv::ui {

QPushButton* FlatButton(QWidget* parent, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setFlat(true);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  SetHint(button, hint);
  return button;
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  // Centres the whole frame, title bar included, on the part of the screen left free by taskbars
  // and docks.
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void FixSize(QWidget* window, int designWidth, int designHeight) {
  const double scale = DesignScale(window);
  const QSize design(Scaled(designWidth, scale), Scaled(designHeight, scale));
  // A design size of 424x348 at scale 1.25 becomes about 530x435; in either direction where the
  // size hint is larger, the hint wins.
  window->setFixedSize(design.expandedTo(window->sizeHint()));
}

void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
  for (const auto& [control, name] : controls) control->setObjectName(QString::fromLatin1(name));
}

}  // namespace zlv::ui
