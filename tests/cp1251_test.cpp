/*
 * Tests the Windows-1251 converter: byte and UTF-8 round trips, agreement with the C library's
 * iconv where one exists, refusal of unencodable or malformed UTF-8, upper-casing, and case-blind
 * comparison.
 */
#include "core/Cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "crypt/Error.h"

namespace zlv {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The C library's own CP1251 converter, as an independent reference.
std::optional<std::string> IconvToUtf8(std::uint8_t byte) {
  // A fresh descriptor per byte keeps each conversion independent of the previous one; it is
  // closed before the result is examined.
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  const std::string bytes = AllBytes();
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(byte)), byte) << b;
  }
}

TEST(Cp1251, TableAgreesWithTheSystemConverter) {
  // Probes with a plain letter; if even that fails, the system lacks the code page and the whole
  // test is skipped.
  if (!IconvToUtf8('A')) GTEST_SKIP() << "no CP1251 converter in the C library";
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined in the code page
    const auto reference = IconvToUtf8(static_cast<std::uint8_t>(b));
    ASSERT_TRUE(reference) << b;
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), *reference) << std::hex << b;
  }
  // The table still gives the undefined byte a code, U+0098, so the round-trip test above holds
  // for all 256 bytes.
  EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
}

TEST(Cp1251, RussianLiteralsConvert) {
  EXPECT_EQ(W1251("Ёж ёж №"), "\xA8\xE6 \xB8\xE6 \xB9");
  EXPECT_EQ(W1251("АЯая"), "\xC0\xDF\xE0\xFF");
}

TEST(Cp1251, CharacterWithoutFormIsRefusedByName) {
  try {
    Utf8ToCp1251("ok \xF0\x9F\x98\x80 never");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(Cp1251ToUtf8(e.what()), "Символ U+1F600 нельзя сохранить: его нет в кодировке Windows-1251");
  }
  EXPECT_EQ(FirstCharOutsideCp1251("ok \xF0\x9F\x98\x80"), U'\U0001F600');
  EXPECT_EQ(FirstCharOutsideCp1251("Ђ ѓ ‚ € ™ Ґ"), std::nullopt);
  EXPECT_EQ(FirstCharOutsideCp1251("日本"), U'日');
}

TEST(Cp1251, InvalidUtf8IsRefused) {
  const char* const bad[] = {
      "\xFF",              // not a UTF-8 byte
      "\x80",              // continuation without a lead
      "\xC3",              // truncated
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong "/"
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
  };
  for (const char* text : bad) {
    // The leading letter places each bad sequence after valid text, so the scan must reach it
    // mid-string; the first-outside query reports malformed input as U+FFFD.
    const std::string input = std::string("a") + text;
    EXPECT_THROW(Utf8ToCp1251(input), Error) << input;
    EXPECT_EQ(FirstCharOutsideCp1251(input), U'\uFFFD') << input;
  }
}

TEST(Cp1251, UpperCaseCoversLatinAndEveryCyrillicLetter) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t code = Cp1251ToUnicode(byte);
    // Unicode's own case pairs of the letters the code page holds.
    char32_t upper = code;
    // Shifts across Unicode's letter blocks: a–z by 0x20, а–я by 0x20, ѐ–џ by 0x50 onto Ѐ–Џ, and ґ
    // onto Ґ; every other byte must map to itself.
    if (code >= U'a' && code <= U'z') upper = code - 0x20;
    if (code >= 0x0430 && code <= 0x044F) upper = code - 0x20;
    if (code >= 0x0450 && code <= 0x045F) upper = code - 0x50;
    if (code == 0x0491) upper = 0x0490;
    EXPECT_EQ(Cp1251ToUnicode(Cp1251Upper(byte)), upper) << std::hex << b;
  }
}

TEST(Cp1251, EqualNoCase) {
  EXPECT_TRUE(Cp1251EqualNoCase(W1251("ёЖиК Іван ЎЇЄҐ"), W1251("ЁжИк іВАН ўїєґ")));
  EXPECT_TRUE(Cp1251EqualNoCase("UsersName", "USERSNAME"));
  // е and ё are separate letters, so folding case must not merge them.
  EXPECT_FALSE(Cp1251EqualNoCase(W1251("е"), W1251("ё")));
  EXPECT_FALSE(Cp1251EqualNoCase("ab", "abc"));
  // These two codes differ by 0x20 like a case pair, yet neither is a letter.
  EXPECT_FALSE(Cp1251EqualNoCase("[", "{"));  // no case outside letters
}

}  // namespace
}  // namespace zlv
