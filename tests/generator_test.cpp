/*
 * Tests the password generator. GenerateString may draw a length from an IRandomSource, then makes
 * one draw per character attempt, and the tests pin that order in two ways: with a scripted
 * source, and with a plain rewrite on the seeded linear congruential formula. The tests also check
 * the character-set constants, the exact word that selects the default set, the cut of the length
 * to the distinct characters when repeats are off, how GeneratorSettings compose a set, and the
 * range of the system source. Each seeded case assigns the global GeneratorSeed just before it
 * constructs a TSeedRandomSource.
 */
#include "core/Generator.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "core/Cp1251.h"
#include "crypt/Random.h"

namespace zlv {
namespace {

// Hands out scripted draws and records the ranges asked for.
struct ScriptedSource : IRandomSource {
  // Values handed out front first; asking for one more than was scripted throws logic_error, so a
  // test that miscounts its draws fails instead of reading garbage.
  std::deque<std::uint32_t> Draws;
  // Every range argument in call order, so a test can check both how many draws were made and
  // which bound each had.
  std::vector<std::uint32_t> Ranges;
  std::uint32_t Below(std::uint32_t range) override {
    Ranges.push_back(range);
    if (Draws.empty()) throw std::logic_error("more draws than scripted");
    const std::uint32_t value = Draws.front();
    Draws.pop_front();
    return value;
  }
};

// The generator's draw order written out plainly on the LCG formula itself.
std::string Reference(std::uint32_t seed, int min, int max, bool repeats, std::string_view set) {
  // Advances the seed as seed*134775813+1 modulo 2^32, then scales it to [0, range) through the
  // high 32 bits of range*seed; for example, range 3 and seed 0x80000000 give (3*2^31)>>32 = 1.
  const auto below = [&seed](std::uint32_t range) {
    seed = seed * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t{range} * seed) >> 32);
  };
  // The range is max-min+1 so both ends can come up; when min >= max no length draw is made and
  // the length is min, so 12 and 4 give 12.
  int length = min < max ? min + static_cast<int>(below(max - min + 1)) : min;
  // Without repeats the length is capped at the number of distinct characters, or the loop below
  // could never finish.
  if (!repeats) length = std::min<int>(length, static_cast<int>(std::set<char>(set.begin(), set.end()).size()));
  std::string result;
  // A rejected duplicate still uses a draw, so there can be more draws than characters.
  while (static_cast<int>(result.size()) < length) {
    const char c = set[below(static_cast<std::uint32_t>(set.size()))];
    if (repeats || result.find(c) == std::string::npos) result += c;
  }
  return result;
}

TEST(Generator, CharacterSets) {
  EXPECT_EQ(SignChars.size(), 18u);
  // One character of SignChars appears twice.
  EXPECT_EQ(std::set<char>(SignChars.begin(), SignChars.end()).size(), 17u);
  EXPECT_EQ(UpperChars.size(), 24u);
  EXPECT_EQ(LowerChars.size(), 24u);
  EXPECT_EQ(ExtraSigns, "\\/:*?\"<>|`_$");
  EXPECT_EQ(DefaultCharset.size(), 72u);
  // 18 signs + 24 upper + 22 written-out lower-case letters leave 8 for DigitChars to reach 72.
  EXPECT_EQ(DefaultCharset, std::string(SignChars) + std::string(UpperChars) + std::string(DigitChars) +
                                "abcdefhijkmnprstuvwxyz");
}

TEST(Generator, SeededDrawsMatchTheLcg) {
  const struct {
    std::uint32_t seed;
    int min, max;
    bool repeats;
    std::string set;
  } cases[] = {
      {0, 6, 10, false, std::string(LowerChars) + std::string(DigitChars)},
      {86399999, 1, 100, true, std::string(DefaultCharset)},
      {12345, 8, 8, false, std::string(SignChars)},
      {0xFFFFFFFF, 20, 30, false, std::string(SignChars)},  // cut to 17
      {777, 12, 4, true, "ab"},
  };
  for (const auto& c : cases) {
    // The seed is set per case before its source is built, so every case starts from its own seed.
    GeneratorSeed = c.seed;
    TSeedRandomSource source;
    EXPECT_EQ(GenerateString(c.min, c.max, c.repeats, c.set, source),
              Reference(c.seed, c.min, c.max, c.repeats, c.set))
        << c.seed;
  }
  // One result pinned, so that a change of the draw order cannot hide in
  // both the code and the reference.
  GeneratorSeed = 0;
  TSeedRandomSource source;
  // Six characters: the length draw gave the minimum of 6..10.
  EXPECT_EQ(GenerateString(6, 10, false, std::string(LowerChars) + std::string(DigitChars), source), "b5gixk");
}

TEST(Generator, DrawOrderLengthThenOnePerAttempt) {
  ScriptedSource source;
  // Range 4 (5-2+1) with draw 1 gives length 3; then 0 gives a, 0 is a duplicate, 1 gives b, 1 is
  // a duplicate, 2 gives c, which is six draws for three characters.
  source.Draws = {1, 0, 0, 1, 1, 2};  // length 2+1; a, a again (rejected), b, b again, c
  EXPECT_EQ(GenerateString(2, 5, false, "abc", source), "abc");
  EXPECT_EQ(source.Ranges, (std::vector<std::uint32_t>{4, 3, 3, 3, 3, 3}));

  ScriptedSource same;
  same.Draws = {2, 2, 0};
  // min equals max, so only the three character draws happen, and with repeats on, 2 and 2 give
  // "cc".
  EXPECT_EQ(GenerateString(3, 3, true, "abc", same), "cca");  // no length draw
  EXPECT_EQ(same.Ranges, (std::vector<std::uint32_t>{3, 3, 3}));

  ScriptedSource reversed;
  reversed.Draws = {0, 1};
  EXPECT_EQ(GenerateString(2, 1, true, "xy", reversed), "xy");  // min > max: length min
  EXPECT_EQ(reversed.Ranges.size(), 2u);

  ScriptedSource none;
  // A length of zero makes no draw at all.
  EXPECT_EQ(GenerateString(0, 0, true, "xy", none), "");
  EXPECT_TRUE(none.Ranges.empty());
}

TEST(Generator, OnlyTheExactWordSelectsTheDefaultSet) {
  const struct {
    std::string set;
    std::uint32_t range;
    char first;
  } cases[] = {
      {"default", 72, '#'}, {"Default", 7, 'D'}, {" default", 8, ' '}, {"default ", 8, 'd'},
  };
  for (const auto& c : cases) {
    ScriptedSource source;
    // Draw 0 picks the set's first character, which shows which set was used: '#' leads
    // DefaultCharset, any other text is used literally.
    source.Draws = {0};
    EXPECT_EQ(GenerateString(1, 1, true, c.set, source), std::string(1, c.first)) << c.set;
    // The single range is the size of the set chosen: 72 for the default, otherwise the literal
    // text's length, 7 or 8 here.
    EXPECT_EQ(source.Ranges, std::vector<std::uint32_t>{c.range}) << c.set;
  }
}

TEST(Generator, WithoutRepeatsTheLengthIsCutToTheDistinctCharacters) {
  ScriptedSource source;
  // Range 5 with draw 4 gives 6+4 = 10, cut to the 2 distinct letters; draws 0, 1 and 2 give a, a
  // rejected, b, and the last two draws are never taken.
  source.Draws = {4, 0, 1, 2, 0, 3};  // length draw 6+4 = 10, cut to 2 ("a", "b")
  EXPECT_EQ(GenerateString(6, 10, false, "aabb", source), "ab");
  EXPECT_EQ(source.Ranges.front(), 5u);

  TSystemRandomSource system;
  for (int i = 0; i < 50; ++i) {
    // DigitChars has 8 distinct characters, so 6..10 is cut to at most 8.
    const std::string digits = GenerateString(6, 10, false, DigitChars, system);
    EXPECT_GE(digits.size(), 6u);
    EXPECT_LE(digits.size(), 8u);
    EXPECT_EQ(std::set<char>(digits.begin(), digits.end()).size(), digits.size());
    const std::string signs = GenerateString(30, 40, false, SignChars, system);
    EXPECT_EQ(signs.size(), 17u);  // "#" at most once
  }
}

TEST(Generator, SettingsComposeTheSetInFixedOrder) {
  GeneratorSettings s;
  // Switching off only these two empties the set, so they are the only flags on by default (as the
  // check of initial below confirms).
  s.SmallChar = s.Digit = false;
  EXPECT_EQ(ComposeCharset(s), "");
  TSystemRandomSource system;
  // An empty set gives nullopt instead of a draw.
  EXPECT_EQ(GenerateFromSettings(s, system), std::nullopt);
  EXPECT_EQ(Cp1251ToUtf8(NoCharsetMessage()), "Необходимо выбрать хотя бы один набор символов");

  s = {true, true, true, true, true, false, 1, 1};
  EXPECT_EQ(ComposeCharset(s), std::string(UpperChars) + std::string(LowerChars) + std::string(DigitChars) +
                                   std::string(SignChars));
  s = {false, false, true, false, false, false, 1, 1};
  // With only the third flag on, the set is 16 characters plus the 12 of ExtraSigns, 28 in all.
  EXPECT_EQ(ComposeCharset(s), std::string("23456789OIolgq01") + std::string(ExtraSigns));
  EXPECT_EQ(ComposeCharset(s).size(), 28u);

  // The dialog's initial settings: 6 to 10 distinct small letters and digits.
  const GeneratorSettings initial;
  EXPECT_EQ(ComposeCharset(initial), std::string(LowerChars) + std::string(DigitChars));
  for (int i = 0; i < 50; ++i) {
    // The initial set is not empty, so a value is always present.
    const std::string generated = *GenerateFromSettings(initial, system);
    EXPECT_GE(generated.size(), 6u);
    EXPECT_LE(generated.size(), 10u);
    EXPECT_EQ(std::set<char>(generated.begin(), generated.end()).size(), generated.size());
    EXPECT_EQ(generated.find_first_not_of(ComposeCharset(initial)), std::string::npos);
  }
}

TEST(Generator, SystemSourceStaysInRangeWithoutBias) {
  TSystemRandomSource source;
  // Ranges 0 and 1 both give 0.
  EXPECT_EQ(source.Below(0), 0u);
  EXPECT_EQ(source.Below(1), 0u);
  EXPECT_LT(source.Below(0xFFFFFFFF), 0xFFFFFFFFu);
  int counts[3] = {};
  // 30000 draws over three values: 10000 expected in each.
  for (int i = 0; i < 30000; ++i) ++counts[source.Below(3)];
  for (int count : counts) {  // 10000 expected, the bounds are about 12 standard deviations wide
    EXPECT_GT(count, 9000);
    EXPECT_LT(count, 11000);
  }
}

}  // namespace
}  // namespace zlv
