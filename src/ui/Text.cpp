/*
 * Converts between Windows-1251 bytes and QString. Decoding uses a 256-entry table built once on
 * the first call. Encoding and the first-unencodable-character query go through UTF-8 into the
 * core converter.
 */
#include "ui/Text.h"

#include <array>

#include "core/Cp1251.h"

namespace zlv::ui {

QString FromCp(const std::string& cp1251) {
  // Straight through a table: the history lists convert every record.
  static const auto table = [] {
    std::array<char16_t, 256> codes{};
    for (int byte = 0; byte < 256; ++byte) {
      codes[byte] = static_cast<char16_t>(Cp1251ToUnicode(static_cast<std::uint8_t>(byte)));
    }
    return codes;
  }();
  // One UTF-16 unit per byte, so the result is exactly as long as the input, and the loop below
  // fills every slot.
  QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : cp1251) *out++ = QChar(table[static_cast<std::uint8_t>(c)]);
  return text;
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
  // A code above U+FFFF, such as U+1F600, becomes a two-unit surrogate pair.
  return QString::fromUcs4(&code, 1);
}

}  // namespace zlv::ui
