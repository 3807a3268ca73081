// Facts about the product shown in its windows.
#pragma once

#include <QString>

namespace zlv::ui {

inline QString ProductName() { return QStringLiteral("Zelvane Lite"); }
inline QString ProductYear() { return QStringLiteral("2026"); }
inline QString DeveloperWebAddress() { return QStringLiteral("https://www.zelvane.example/"); }
inline QString DeveloperMailAddress() { return QStringLiteral("support@zelvane.example"); }
inline QString DeveloperMailDisplayName() { return QStringLiteral("Разработчики Zelvane"); }
// The build's version, four numbers ("1.0.0.1").
inline QString ProductVersion() { return QStringLiteral(ZLV_VERSION); }

}  // namespace zlv::ui
