// Placement and parts shared by the program's dialogs.
#pragma once

#include <initializer_list>
#include <utility>

class QObject;
class QPushButton;
class QString;
class QWidget;

namespace zlv::ui {

// A flat push button with a hint ("tooltip|status text"). Like every flat
// button it takes no focus (it is reached by its access key) and never
// becomes the default button.
QPushButton* FlatButton(QWidget* parent, const QString& caption, const QString& hint);

// Moves a window (sized already) to the middle of its screen.
void CentreOnScreen(QWidget* window);

// A fixed size: the form's client size in proportion to the font, or
// more where the layout needs it so that every text fits.
void FixSize(QWidget* window, int designWidth, int designHeight);

// Gives each control the name it has in the form, so tests and tools can
// find it by name.
void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls);

}  // namespace zlv::ui
