// Placement shared by the program's dialogs.
#pragma once

class QWidget;

namespace zlv::ui {

// Moves a window (sized already) to the middle of its screen.
void CentreOnScreen(QWidget* window);

// A fixed size: the design's client size in proportion to the font, or
// more where the layout needs it so that every text fits.
void FixSize(QWidget* window, int designWidth, int designHeight);

}  // namespace zlv::ui
