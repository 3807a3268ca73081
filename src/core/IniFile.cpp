#include "core/IniFile.h"

#include <filesystem>
#include <vector>

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/MyUnit.h"
#include "core/TextLines.h"
#include "crypt/Error.h"

namespace zlv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One line of the settings file as the profile functions see it.
struct IniLine {
  enum Kind { Other, Section, Key } Kind = Other;
  std::size_t Begin = 0;    // offset of the line in the file
  std::size_t BodyEnd = 0;  // offset of its line end
  std::size_t End = 0;      // offset after its line end
  std::string_view Name;    // section or key name, trimmed
  std::string_view Value;   // key value, trimmed
};

IniLine ClassifyLine(std::string_view text, std::size_t pos) {
  const TextLine line = LineAt(text, pos);
  IniLine result;
  result.Begin = pos;
  result.BodyEnd = pos + line.Body.size();
  result.End = pos + line.Length();
  const std::string_view body = TrimBlanks(line.Body);
  if (body.empty() || body.front() == ';') return result;
  if (body.front() == '[') {
    const auto close = body.find(']');
    result.Kind = IniLine::Section;
    result.Name = TrimBlanks(body.substr(1, close == std::string_view::npos ? close : close - 1));
    return result;
  }
  const auto equals = body.find('=');
  if (equals == std::string_view::npos) return result;
  result.Kind = IniLine::Key;
  result.Name = TrimBlanks(body.substr(0, equals));
  result.Value = TrimBlanks(body.substr(equals + 1));
  return result;
}

// Where a section and a key stand in the file. Only the first section of a
// name counts, and the first key of a name in it, as with the profile
// functions.
struct IniLookup {
  bool SectionFound = false;
  std::size_t SectionContentEnd = 0;  // offset after the section's last non-blank line
  std::optional<IniLine> KeyLine;
};

IniLookup Find(std::string_view text, std::string_view section, std::string_view key) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  IniLookup lookup;
  bool inSection = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const IniLine line = ClassifyLine(text, pos);
    pos = line.End;
    if (line.Kind == IniLine::Section) {
      if (inSection) break;  // the section has ended
      inSection = Cp1251EqualNoCase(line.Name, section);
      if (inSection) {
        lookup.SectionFound = true;
        lookup.SectionContentEnd = line.End;
      }
      continue;
    }
    if (!inSection) continue;
    if (!TrimBlanks(text.substr(line.Begin, line.BodyEnd - line.Begin)).empty()) {
      lookup.SectionContentEnd = line.End;
    }
    if (line.Kind == IniLine::Key && !key.empty() && Cp1251EqualNoCase(line.Name, key)) {
      lookup.KeyLine = line;
      break;
    }
  }
  return lookup;
}

std::optional<std::string> ReadSettingsText(const std::string& fileName) {
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    return std::string(bytes.begin(), bytes.end());
  } catch (const Error&) {
    return std::nullopt;
  }
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses names and values the file could not give back as they were meant.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view trimmedSection = TrimBlanks(section);
  if (trimmedSection.empty() || HasLineBreakOrNul(section) ||
      trimmedSection.find(']') != std::string_view::npos) {
    throw Error(FormatMessage(W1251("Раздел «%s» нельзя записать в файл настроек"), section));
  }
  const std::string_view trimmedKey = TrimBlanks(key);
  if (trimmedKey.empty() || HasLineBreakOrNul(key) || trimmedKey.find('=') != std::string_view::npos ||
      trimmedKey.front() == '[' || trimmedKey.front() == ';') {
    throw Error(FormatMessage(
        W1251("Ключ «%s» нельзя записать в файл настроек: имя ключа не может быть пустым, "
              "содержать «=», перевод строки или символ с кодом 0 и начинаться с «[» или «;»"),
        key));
  }
  if (HasLineBreakOrNul(value)) {
    throw Error(FormatMessage(
        W1251("Значение ключа «%s» нельзя записать в файл настроек: оно содержит перевод строки "
              "или символ с кодом 0"),
        key));
  }
}

}  // namespace

std::string IniReadErrorText() { return W1251("Ошибка при считывании параметра"); }

std::string SettingsFilePath() { return MyUnit.ProgramDir + std::string(SettingsFileName); }

std::optional<std::string> ReadIniValue(std::string_view section, std::string_view key,
                                        const std::string& fileName) {
  const std::optional<std::string> text = ReadSettingsText(fileName);
  if (!text) return std::nullopt;
  const IniLookup lookup = Find(*text, section, key);
  if (!lookup.KeyLine) return std::nullopt;
  std::string_view value = lookup.KeyLine->Value;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, IniReadLimit));
}

std::string ReadIniString(std::string_view section, std::string_view key, const std::string& fileName) {
  try {
    return ReadIniValue(section, key, fileName).value_or(IniReadErrorText());
  } catch (const std::exception&) {
    return IniReadErrorText();
  }
}

void WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& fileName) {
  CheckWritable(section, key, value);
  std::optional<std::string> text = ReadSettingsText(fileName);
  if (!text) {
    // A file that exists but cannot be read must not be replaced by a new one.
    std::error_code ec;
    if (std::filesystem::exists(NativePath(fileName), ec) || ec) {
      throw Error(FormatMessage("Unable to write to %s", fileName));
    }
    text.emplace();
  }

  const IniLookup lookup = Find(*text, section, key);
  std::string updated;
  if (lookup.KeyLine) {
    // Same key spelling and line end as before; only the value changes.
    const IniLine& line = *lookup.KeyLine;
    updated.append(*text, 0, line.Begin);
    updated.append(line.Name).append("=").append(value);
    updated.append(*text, line.BodyEnd);
  } else {
    std::string added;
    std::size_t at = lookup.SectionContentEnd;
    if (!lookup.SectionFound) {
      at = text->size();
      if (!text->empty()) added = "\r\n";
      added.append("[").append(TrimBlanks(section)).append("]\r\n");
    }
    // A last line without an end gets one before anything follows it.
    if (at > 0 && at == text->size() && text->back() != '\n' && text->back() != '\r') {
      added.insert(0, "\r\n");
    }
    added.append(TrimBlanks(key)).append("=").append(value).append("\r\n");
    updated = *text;
    updated.insert(at, added);
  }
  WriteFileAtomically(fileName, updated, "Unable to write to %s");
}

}  // namespace zlv
