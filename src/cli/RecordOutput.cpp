/*
 * Formats parsed records as UTF-8 for output: an aligned table, a caption list for one record, and
 * a JSON array. Each row has seven columns: column 0 is the record number and column k is field
 * k-1. They are read through PasswordRecord::Column and converted from Windows-1251, and Cell
 * hides the password column unless asked. Widths are counted in UTF-8 characters, not bytes, so
 * Cyrillic text lines up.
 */
#include "cli/RecordOutput.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/Cp1251.h"

namespace zlv::cli {
namespace {

constexpr std::array<std::string_view, 7> ShortCaptions{
    "№", "Имя", "Пароль", "Ресурс", "Начало", "Окончание", "Описание"};
constexpr std::array<std::string_view, 7> FullCaptions{
    "№", "Имя", "Пароль", "Ресурс", "Начало действия", "Окончание действия", "Описание"};
// Column 0 holds the number, so the password field sits one column further right than its field
// index.
constexpr std::size_t PasswordColumn = FieldPassword + 1;

// Column 0 = Number, column k = field k - 1, in UTF-8.
std::string Cell(const PasswordRecord& record, std::size_t column, bool showPasswords) {
  if (column == PasswordColumn && !showPasswords) return std::string(HiddenPassword);
  return Cp1251ToUtf8(record.Column(column));
}

// Characters on the screen: UTF-8 sequences, not bytes.
std::size_t Width(std::string_view utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Имя" is six bytes and has
  // width 3.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string TableLine(const std::array<std::string, 7>& cells,
                      const std::array<std::size_t, 7>& widths) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += "  ";
    line += cells[i];
    // widths[i] is the maximum over all rows, this one included, so the subtraction cannot go
    // below zero. The last column gets no padding.
    if (i + 1 < cells.size()) line.append(widths[i] - Width(cells[i]), ' ');
  }
  while (line.ends_with(' ')) line.pop_back();
  return line + "\n";
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string RecordTable(const RecordList& records, bool showPasswords) {
  std::vector<std::array<std::string, 7>> rows;
  // One extra slot for the header row, which counts toward the column widths like any record.
  rows.reserve(records.size() + 1);
  rows.emplace_back();
  std::copy(ShortCaptions.begin(), ShortCaptions.end(), rows.back().begin());
  for (const PasswordRecord& record : records) {
    rows.emplace_back();
    for (std::size_t column = 0; column < 7; ++column)
      rows.back()[column] = Cell(record, column, showPasswords);
  }
  std::array<std::size_t, 7> widths{};
  for (const auto& row : rows)
    for (std::size_t column = 0; column < 7; ++column)
      widths[column] = std::max(widths[column], Width(row[column]));

  std::string table;
  for (const auto& row : rows) table += TableLine(row, widths);
  return table;
}

std::string RecordDetails(const PasswordRecord& record, bool showPasswords) {
  std::string text;
  for (std::size_t column = 0; column < FullCaptions.size(); ++column) {
    text += FullCaptions[column];
    text += ": " + Cell(record, column, showPasswords) + "\n";
  }
  // A record from a foreign file may carry more fields than the six.
  for (std::size_t field = RecordFieldCount; field < record.Fields.size(); ++field)
    text += "Поле " + std::to_string(field + 1) + ": " + Cp1251ToUtf8(record.Fields[field]) + "\n";
  return text;
}

// Passwords are always written in clear here; unlike the table, there is no hiding flag.
std::string RecordsJson(const RecordList& records) {
  static constexpr std::array<std::string_view, 7> Keys{
      "number", "name", "password", "resource", "start", "end", "note"};
  std::string json = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    json += i == 0 ? "\n  {" : ",\n  {";
    for (std::size_t column = 0; column < Keys.size(); ++column) {
      if (column > 0) json += ", ";
      AppendJsonString(json, Keys[column]);
      json += ": ";
      AppendJsonString(json, Cp1251ToUtf8(records[i].Column(column)));
    }
    // A record from a foreign file may carry more fields than the six.
    const std::vector<std::string>& fields = records[i].Fields;
    // Fields beyond RecordFieldCount go into a "more" array instead of being dropped.
    if (fields.size() > RecordFieldCount) {
      json += ", \"more\": [";
      for (std::size_t field = RecordFieldCount; field < fields.size(); ++field) {
        if (field > RecordFieldCount) json += ", ";
        AppendJsonString(json, Cp1251ToUtf8(fields[field]));
      }
      json += "]";
    }
    json += "}";
  }
  // An empty list gives "[]" and a newline; otherwise the closing bracket gets a line of its own.
  json += records.empty() ? "]\n" : "\n]\n";
  return json;
}

}  // namespace zlv::cli
