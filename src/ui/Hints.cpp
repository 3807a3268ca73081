#include "ui/Hints.h"

#include <QAction>
#include <QWidget>

namespace zlv::ui {

HintParts SplitHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  if (bar < 0) return {hint, hint};
  return {hint.left(bar), hint.mid(bar + 1)};
}

void SetHint(QWidget* widget, const QString& hint) {
  const HintParts parts = SplitHint(hint);
  widget->setToolTip(parts.ToolTip);
  widget->setStatusTip(parts.Status);
}

void SetHint(QAction* action, const QString& hint) {
  const HintParts parts = SplitHint(hint);
  action->setToolTip(parts.ToolTip);
  action->setStatusTip(parts.Status);
}

}  // namespace zlv::ui
