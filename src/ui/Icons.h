// The program's own pictures, drawn at run time (no image files to ship):
// the window icon and the record commands' icons.
#pragma once

#include <QIcon>

namespace zlv::ui {

QIcon AppIcon();

enum class RecordPicture { Add, Edit, Delete };
QIcon RecordIcon(RecordPicture picture);

}  // namespace zlv::ui
