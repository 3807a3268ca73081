// The program's own window icon, drawn at run time (no image files to ship).
#pragma once

#include <QIcon>

namespace zlv::ui {

QIcon AppIcon();

}  // namespace zlv::ui
