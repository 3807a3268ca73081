// The windows' sizes are given in pixels of an 8-point font 13 pixels high;
// with a larger system font every such size grows in proportion.
#pragma once

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zlv::ui {

inline double DesignScale(const QWidget* widget) {
  return std::max(1.0, widget->fontMetrics().height() / 13.0);
}

inline int Scaled(int designPixels, double scale) {
  return static_cast<int>(std::lround(designPixels * scale));
}

}  // namespace zlv::ui
