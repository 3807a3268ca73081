// The one place where a window command's failures end: a refusal the core
// explains (TUserRefused) is shown as a plain message, any other failure in
// the standard error box; the program goes on in the state the failure left.
#pragma once

#include <functional>

class QWidget;

namespace zlv::ui {

// Runs command; false when it ended with a failure (already shown).
bool RunCommand(QWidget* parent, const std::function<void()>& command);

}  // namespace zlv::ui
