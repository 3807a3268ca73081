/*
 * Builds random strings from character sets selected in the generator settings, taking every
 * random number from an IRandomSource. The system source draws 32-bit words from the operating
 * system and redraws the top remainder so no result is favoured; the seed source defers to
 * RandomBelow. GenerateFromSettings composes the set from the settings, then GenerateString draws
 * the length followed by one character per attempt.
 */
#include "core/Generator.h"

#include <array>
#include <cerrno>

#include "core/Cp1251.h"
#include "crypt/Error.h"
#include "crypt/Random.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace zlv {

namespace {

std::uint32_t SystemRandomWord() {
  std::uint32_t word = 0;
#ifdef _WIN32
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word,
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    throw Error("The system random source failed");
  }
#else
  for (;;) {
    const ssize_t got = ::getrandom(&word, sizeof word, 0);
    // Loops until a full word arrives; EINTR and short reads are retried.
    if (got == static_cast<ssize_t>(sizeof word)) break;
    if (got < 0 && errno != EINTR) throw Error("The system random source failed");
  }
#endif
  return word;
}

std::size_t DistinctCount(std::string_view set) {
  // Counts distinct byte values, so the '#' that appears twice in SignChars counts once.
  std::array<bool, 256> seen{};
  std::size_t count = 0;
  for (const char c : set) {
    bool& mark = seen[static_cast<unsigned char>(c)];
    if (!mark) ++count;
    mark = true;
  }
  return count;
}

}  // namespace

std::uint32_t TSeedRandomSource::Below(std::uint32_t range) { return RandomBelow(range); }

std::uint32_t TSystemRandomSource::Below(std::uint32_t range) {
  if (range == 0) return 0;
  // Words at or above the largest multiple of range would favour the low
  // results; they are drawn again.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % range;
  for (;;) {
    const std::uint32_t word = SystemRandomWord();
    if (word < limit) return word % range;
  }
}

std::string GenerateString(std::int32_t min, std::int32_t max, bool allowRepeats,
                           std::string_view set, IRandomSource& random) {
  if (set == "default") set = DefaultCharset;
  std::int64_t length = min;
  // max - min + 1 is computed in 64 bits. With min 6 and max 10, Below(5) gives 0..4 and the
  // length is 6..10. When min ≥ max, the length is simply min and nothing is drawn.
  if (min < max) length = min + std::int64_t{random.Below(static_cast<std::uint32_t>(std::int64_t{max} - min + 1))};
  if (length < 0) length = 0;
  // Without repeats a string longer than the set's distinct characters could
  // never be filled.
  if (!allowRepeats) length = std::min<std::int64_t>(length, static_cast<std::int64_t>(DistinctCount(set)));
  if (set.empty()) return {};

  const auto n = static_cast<std::uint32_t>(set.size());
  std::string result;
  result.reserve(static_cast<std::size_t>(length));
  std::array<bool, 256> placed{};
  while (static_cast<std::int64_t>(result.size()) < length) {
    // Without repeats, a character already placed is drawn and discarded, so each discarded
    // attempt still costs one draw.
    const char c = set[random.Below(n)];
    bool& seen = placed[static_cast<unsigned char>(c)];
    if (allowRepeats || !seen) {
      result += c;
      seen = true;
    }
  }
  return result;
}

std::string ComposeCharset(const GeneratorSettings& settings) {
  std::string set;
  if (settings.BigChar) set += UpperChars;
  if (settings.SmallChar) set += LowerChars;
  if (settings.Digit) set += DigitChars;
  if (settings.Sign) set += SignChars;
  // Right off adds the look-alike characters and ExtraSigns after the chosen sets.
  if (!settings.Right) {
    set += SimilarUpper;
    set += SimilarLower;
    set += SimilarDigits;
    set += ExtraSigns;
  }
  return set;
}

std::optional<std::string> GenerateFromSettings(const GeneratorSettings& settings, IRandomSource& random) {
  const std::string set = ComposeCharset(settings);
  if (set.empty()) return std::nullopt;
  return GenerateString(settings.Min, settings.Max, settings.Double, set, random);
}

std::string NoCharsetMessage() { return W1251("Необходимо выбрать хотя бы один набор символов"); }

}  // namespace zlv
