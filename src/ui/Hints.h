// Hints of controls and commands. A hint may have two parts separated by a
// vertical bar: the first is the tooltip, the second the status-bar text; a
// hint without a bar serves as both.
#pragma once

#include <QString>

class QAction;
class QEvent;
class QStatusBar;
class QWidget;

namespace zlv::ui {

struct HintParts {
  QString ToolTip;
  QString Status;
};

HintParts SplitHint(const QString& hint);

void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

// A window with its own status bar shows there the status part of the hint
// under the mouse: true when event was such a status tip.
bool ShowStatusTip(QEvent* event, QStatusBar* bar);

}  // namespace zlv::ui
