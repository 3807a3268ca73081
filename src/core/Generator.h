// Random names and passwords from selectable character sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zlv {

inline constexpr std::string_view SignChars = "#%&()=@{[]}+#;-~.,";
inline constexpr std::string_view UpperChars = "ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr std::string_view DigitChars = "23456789";
inline constexpr std::string_view LowerChars = "abcdefghijkmnpqrstuvwxyz";
inline constexpr std::string_view ExtraSigns = "\\/:*?\"<>|`_$";
inline constexpr std::string_view SimilarUpper = "OI";
inline constexpr std::string_view SimilarDigits = "01";
inline constexpr std::string_view SimilarLower = "olgq";
inline constexpr std::string_view DefaultCharset =
    "#%&()=@{[]}+#;-~.,ABCDEFGHJKLMNPQRSTUVWXYZ23456789abcdefhijkmnprstuvwxyz";

// Where the generator's draws come from: Below(n) is 0 .. n-1 (0 for n = 0).
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual std::uint32_t Below(std::uint32_t range) = 0;
};

// The process-wide clock-seeded generator (RandomBelow on GeneratorSeed).
class TSeedRandomSource final : public IRandomSource {
 public:
  std::uint32_t Below(std::uint32_t range) override;
};

// The operating system's cryptographic random source, without bias. This is
// what every name and password handed to a user is drawn from.
class TSystemRandomSource final : public IRandomSource {
 public:
  std::uint32_t Below(std::uint32_t range) override;
};

// A string of min..max characters drawn from set ("default" exactly selects
// DefaultCharset). Draws: the length (only when min < max), then one per
// attempt. Without repeats the length is limited to the number of distinct
// characters of the set, so the fill always ends.
std::string GenerateString(std::int32_t min, std::int32_t max, bool allowRepeats,
                           std::string_view set, IRandomSource& random);

// The generator tab of the record editor.
struct GeneratorSettings {
  bool BigChar = false;    // UpperChars
  bool SmallChar = true;   // LowerChars
  bool Digit = true;       // DigitChars
  bool Sign = false;       // SignChars
  bool Right = true;       // do not use similar characters
  bool Double = false;     // allow repeats
  std::int32_t Min = 6;
  std::int32_t Max = 10;
};

// The set the settings select, in the fixed order Upper, Lower, Digit, Sign
// (then the similar characters and ExtraSigns when Right is off).
std::string ComposeCharset(const GeneratorSettings& settings);

// nullopt when no set is selected (the caller shows
// NoCharsetMessage()); otherwise the generated string.
std::optional<std::string> GenerateFromSettings(const GeneratorSettings& settings,
                                                IRandomSource& random);

// "Необходимо выбрать хотя бы один набор символов" (Windows-1251).
std::string NoCharsetMessage();

}  // namespace zlv
