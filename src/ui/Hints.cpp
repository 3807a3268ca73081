/*
 * Splits "tooltip|status" hints and applies both parts to widgets and actions, and passes
 * status-tip events on to a window's own status bar.
 */
#include "ui/Hints.h"

#include <QAction>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

namespace zlv::ui {

HintParts SplitHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  if (bar < 0) return {hint, hint};
  // Only the first bar splits, so "Open|Open a file|x" gives the status text "Open a file|x".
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

bool ShowStatusTip(QEvent* event, QStatusBar* bar) {
  if (event->type() != QEvent::StatusTip) return false;
  // An empty tip is shown as well, which clears the bar.
  bar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
  return true;
}

}  // namespace zlv::ui
