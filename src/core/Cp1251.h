// The Windows-1251 text layer. Every text of the core (records, settings,
// messages) is single-byte Windows-1251; the windows and the terminal speak
// UTF-8/Unicode. This is the one place that converts between them.
//
// All 256 byte values round-trip: the one byte Windows-1251 leaves undefined,
// 0x98, maps to U+0098, and control bytes map to themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zlv {

// Windows-1251 bytes -> UTF-8. Never fails.
std::string Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 -> Windows-1251 bytes. Throws zlv::Error naming the first character
// that has no Windows-1251 form (or the invalid UTF-8 byte); nothing is
// silently replaced.
std::string Utf8ToCp1251(std::string_view utf8);

// The first code point of utf8 that has no Windows-1251 form, if any
// (an invalid UTF-8 sequence reports U+FFFD).
std::optional<char32_t> FirstCharOutsideCp1251(std::string_view utf8);

// "U+1F600": how messages name a character (at least four hex digits).
std::string CodePointText(char32_t code);

// Unicode code point of a Windows-1251 byte, and back (nullopt: no form).
char32_t Cp1251ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> UnicodeToCp1251(char32_t code);

// Upper case of a Windows-1251 letter, Latin and Cyrillic (ё -> Ё included);
// every other byte is returned unchanged.
std::uint8_t Cp1251Upper(std::uint8_t byte);
// Equal without regard to letter case, Cyrillic included.
bool Cp1251EqualNoCase(std::string_view a, std::string_view b);

// Shorthand for core literals written in UTF-8 source: the Windows-1251 form.
inline std::string W1251(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace zlv
