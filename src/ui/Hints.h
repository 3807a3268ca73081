// Hints of controls and commands. A hint may have two parts separated by a
// vertical bar: the first is the tooltip, the second the status-bar text; a
// hint without a bar serves as both.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace zlv::ui {

struct HintParts {
  QString ToolTip;
  QString Status;
};

HintParts SplitHint(const QString& hint);

void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

}  // namespace zlv::ui
