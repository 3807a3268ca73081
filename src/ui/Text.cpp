#include "ui/Text.h"

#include "core/Cp1251.h"

namespace zlv::ui {

QString FromCp(const std::string& cp1251) {
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FirstCharOutsideCp(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const auto bad =
      FirstCharOutsideCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (!bad) return {};
  const char32_t code = *bad;
  return QString::fromUcs4(&code, 1);
}

}  // namespace zlv::ui
