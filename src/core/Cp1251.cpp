/*
 * Converts between single-byte Windows-1251 text and UTF-8 by way of Unicode code points. Bytes
 * become code points through a 128-entry table for the high half, then become UTF-8 sequences. The
 * reverse direction decodes each UTF-8 sequence, maps the code point back to one byte, and throws
 * on the first sequence that is invalid or has no byte. Error messages thrown here are converted
 * to Windows-1251 by the same encoder. Case-insensitive comparison works directly on bytes:
 * arithmetic covers Latin and the main Cyrillic block, and a switch covers the remaining Cyrillic
 * letters.
 */
#include "core/Cp1251.h"

#include <array>
#include <cstdio>

#include "crypt/Error.h"

namespace zlv {

namespace {

// Unicode code points of the Windows-1251 bytes 0x80..0xFF. 0x98 has no
// character in the code page; it maps to U+0098 so that every byte survives.
constexpr std::array<char16_t, 128> HighHalf = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..Я, а..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The code point's range picks the length: U+0410 is below 0x800, so it becomes two bytes,
// 0xC0|0x10 = 0xD0 and 0x80|0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the code point at text[pos] and advances pos past it; nullopt for
// an invalid sequence (stray continuation byte, truncation, overlong form,
// surrogate, beyond U+10FFFF), with pos left on the offending byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  // Requires pos < text.size(), which every caller's loop guarantees.
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t code;
  char32_t smallest;
  // The lead byte's high bits give the sequence length. A continuation byte (0x80..0xBF) or a byte
  // from 0xF8 up falls through to the failure branch.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the continuation loop so it never reads past the end of text.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // smallest rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += length;
  return code;
}

}  // namespace

std::string CodePointText(char32_t code) {
  char buffer[16];
  // %04X pads to four hex digits but prints more when needed: 0xE9 gives "U+00E9" and 0x1F600
  // gives "U+1F600".
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
  return buffer;
}

char32_t Cp1251ToUnicode(std::uint8_t byte) {
  // Bytes below 0x80 are their own code points. For example, 0xC0 reads HighHalf[0x40] = 0x0410.
  return byte < 0x80 ? char32_t{byte} : char32_t{HighHalf[byte - 0x80]};
}

std::optional<std::uint8_t> UnicodeToCp1251(char32_t code) {
  if (code < 0x80) return static_cast<std::uint8_t>(code);
  // А..я are contiguous in both encodings: U+0430 gives 0x30 + 0xC0 = 0xF0. Because of this, the
  // scan below only needs the table's first 64 entries (bytes 0x80..0xBF).
  if (code >= 0x0410 && code <= 0x044F) return static_cast<std::uint8_t>(code - 0x0410 + 0xC0);
  // A linear search in which the first matching entry wins. U+0098 finds 0x98, so that byte
  // round-trips.
  for (std::size_t i = 0; i < 0x40; ++i) {
    if (HighHalf[i] == code) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Cyrillic letters take two UTF-8 bytes. Punctuation such as U+2026 takes three, so the string
  // may still grow past this reservation.
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) AppendUtf8(out, Cp1251ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  // Each UTF-8 sequence yields at most one byte, so the output never exceeds the input size.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const auto code = DecodeUtf8(utf8, pos);
    if (!code) {
      char byte[8];
      // On failure DecodeUtf8 does not advance pos, so utf8[start] is the lead byte of the
      // rejected sequence.
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(utf8[start])));
      // The message literals are UTF-8 source text and pass through this same function. They hold
      // only Cyrillic and ASCII, so the inner call returns without throwing.
      throw Error(Utf8ToCp1251("Текст содержит неверную последовательность UTF-8 (байт ") + byte +
                  ") и не может быть сохранён");
    }
    const auto byte = UnicodeToCp1251(*code);
    if (!byte) {
      // The character itself has no Windows-1251 form, so the message names
      // it by its code point.
      throw Error(Utf8ToCp1251("Символ ") + CodePointText(*code) +
                  Utf8ToCp1251(" нельзя сохранить: его нет в кодировке Windows-1251"));
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::optional<char32_t> FirstCharOutsideCp1251(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto code = DecodeUtf8(utf8, pos);
    // An invalid sequence reports U+FFFD, which itself has no Windows-1251 byte, so callers see a
    // non-encodable character either way.
    if (!code) return U'\uFFFD';
    if (!UnicodeToCp1251(*code)) return *code;
  }
  // Reached for empty input and whenever every character has a byte.
  return std::nullopt;
}

std::uint8_t Cp1251Upper(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return byte - 0x20;
  // 0xE0..0xFF is а..я, which sits exactly 0x20 above А..Я at 0xC0..0xDF.
  if (byte >= 0xE0) return byte - 0x20;  // а..я -> А..Я
  // These lowercase letters' capitals are not at a fixed offset, so each pair is listed.
  switch (byte) {
    case 0x90: return 0x80;  // ђ
    case 0x83: return 0x81;  // ѓ
    case 0x9A: return 0x8A;  // љ
    case 0x9C: return 0x8C;  // њ
    case 0x9D: return 0x8D;  // ќ
    case 0x9E: return 0x8E;  // ћ
    case 0x9F: return 0x8F;  // џ
    case 0xA2: return 0xA1;  // ў
    case 0xBC: return 0xA3;  // ј
    case 0xB4: return 0xA5;  // ґ
    case 0xB8: return 0xA8;  // ё
    case 0xBA: return 0xAA;  // є
    case 0xBF: return 0xAF;  // ї
    case 0xB3: return 0xB2;  // і
    case 0xBE: return 0xBD;  // ѕ
    default: return byte;
  }
}

bool Cp1251EqualNoCase(std::string_view a, std::string_view b) {
  // Every character is one byte, so strings of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Cp1251Upper(static_cast<std::uint8_t>(a[i])) != Cp1251Upper(static_cast<std::uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace zlv
