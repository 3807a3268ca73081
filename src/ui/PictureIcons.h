// Small pictures drawn for the flat picture buttons of the record editor and
// the date fields (the desktop's icon theme may offer none).
#pragma once

#include <QIcon>

namespace zlv::ui {

QIcon CopyIcon();      // two overlapping sheets
QIcon PasteIcon();     // a clipboard with a sheet
QIcon CalendarIcon();  // a calendar page

}  // namespace zlv::ui
