// Between the core's Windows-1251 texts and Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>

namespace zlv::ui {

// Windows-1251 bytes -> QString (never fails; every byte has a form).
QString FromCp(const std::string& cp1251);
// QString -> Windows-1251 bytes; throws zlv::Error naming the first character
// that has no Windows-1251 form.
std::string ToCp(const QString& text);
// The first character of text with no Windows-1251 form, or an empty string.
QString FirstCharOutsideCp(const QString& text);

// The application title: caption of every message box.
inline QString AppTitle() { return QStringLiteral("Zelvane"); }

}  // namespace zlv::ui
