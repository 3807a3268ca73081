/*
 * Holds the process-wide state and turns a record list into file text and back. Saving checks
 * every record with CheckStorable, builds the CR LF text in one buffer, optionally enciphers it
 * and writes it atomically. Loading hands the deciphered text piece by piece to TRecordTextParser,
 * which splits lines, carries a partial line or a CR across pieces and gathers TAB-led field lines
 * under the last Number line. Both file routines store the path under MyUnit.CurrentUser.Name in
 * the settings file, so the user must be set first.
 */
#include "core/MyUnit.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <type_traits>

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/TextLines.h"

namespace zlv {

TMyUnitState MyUnit;

namespace {

const std::string EmptyText;

// The cast matters: with a signed char, Windows-1251 letters at 0x80 and above would be negative
// and count as control bytes.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

void CheckStorable(const PasswordRecord& record) {
  const auto refuse = [&](std::string_view why) {
    throw Error(FormatMessage(W1251("Запись «%s» нельзя сохранить: "), record.Number) + std::string(why));
  };
  if (!IsStorableText(record.Number)) refuse(W1251("её номер содержит перевод строки или управляющий символ"));
  // A Number starting with TAB would read back as a field line of the record before it, or as
  // damage if it came first.
  if (!record.Number.empty() && record.Number.front() == '\t') {
    refuse(W1251("её номер начинается с символа табуляции"));
  }
  for (const std::string& field : record.Fields) {
    if (!IsStorableText(field)) refuse(W1251("поле содержит перевод строки или управляющий символ"));
  }
}

// The plain text of the list into out, built in one reserved buffer.
template <typename Bytes>
void AppendRecordText(const RecordList& records, Bytes& out) {
  // A Number line costs its length plus CR LF (2), a field line its length plus TAB and CR LF (3):
  // Number "7" with fields "ab" and "" needs 3 + 5 + 3 = 11 bytes. Every record is checked before
  // anything is appended, so a refusal leaves out unchanged.
  std::size_t size = 0;
  for (const PasswordRecord& record : records) {
    CheckStorable(record);
    size += record.Number.size() + 2;
    for (const std::string& field : record.Fields) size += field.size() + 3;
  }
  out.reserve(out.size() + size);
  const auto append = [&out](std::string_view text) {
    if constexpr (std::is_same_v<Bytes, std::string>) {
      out.append(text);
    } else {
      out.insert(out.end(), text.begin(), text.end());
    }
  };
  for (const PasswordRecord& record : records) {
    append(record.Number);
    append("\r\n");
    for (const std::string& field : record.Fields) {
      append("\t");
      append(field);
      append("\r\n");
    }
  }
}

std::string TitleFor(const std::string& path) { return "Zelvane - " + path; }

}  // namespace

bool IsStorableText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return IsControl(c) && c != '\t'; });
}

bool LooksLikeRecordText(std::string_view text) {
  // Only the part before the first NUL is checked for stray control bytes, and every byte after it
  // must be NUL: "ab\r\n\0\0" passes, "ab\0x" does not.
  const std::size_t nul = text.find('\0');
  const std::string_view body = text.substr(0, nul);
  return std::none_of(body.begin(), body.end(),
                      [](char c) { return IsControl(c) && c != '\t' && c != '\r' && c != '\n'; }) &&
         (nul == std::string_view::npos || text.find_first_not_of('\0', nul) == std::string_view::npos);
}

std::string WrongKeyMessage() {
  return W1251("Файл не похож на файл записей: неверный пароль или файл повреждён");
}

const std::string& PasswordRecord::Field(std::size_t index) const {
  return index < Fields.size() ? Fields[index] : EmptyText;
}

const std::string& PasswordRecord::Column(std::size_t column) const {
  return column == 0 ? Number : Field(column - 1);
}

std::string TRecordStore::SettingsFile() const {
  return SettingsPath.empty() ? SettingsFilePath() : SettingsPath;
}

std::string BuildRecordText(const RecordList& records) {
  std::string text;
  AppendRecordText(records, text);
  return text;
}

void ParseRecordText(std::string_view text, RecordList& out) {
  TRecordTextParser parser(out);
  parser.Feed(text);
  parser.Finish();
}

void TRecordTextParser::Feed(std::string_view chunk) {
  if (FStopped) return;
  if (const std::size_t nul = chunk.find('\0'); nul != std::string_view::npos) {
    chunk = chunk.substr(0, nul);  // reading stops at the first NUL
    FStopped = true;
  }
  // An empty piece returns before FSkipLF is cleared, so a pending CR still absorbs the LF of the
  // next non-empty piece.
  if (chunk.empty()) return;
  // Pieces "A\r" and "\nB": the first ends line "A" with a lone CR and sets FSkipLF, so this drops
  // the LF instead of yielding an empty line; "B" then waits in FPartLine.
  if (FSkipLF && chunk.front() == '\n') chunk.remove_prefix(1);
  FSkipLF = false;

  for (std::size_t pos = 0; pos < chunk.size();) {
    const TextLine line = LineAt(chunk, pos);
    pos += line.Length();
    if (line.EndLength == 0) {  // the line goes on in the next piece
      FPartLine.append(line.Body);
      break;
    }
    // Only the last line of a piece can end at its final byte, and a CR there is always a lone CR,
    // since LineAt would have taken a following LF into the end.
    FSkipLF = pos == chunk.size() && chunk.back() == '\r';
    if (FPartLine.empty()) {
      TakeLine(line.Body);
    } else {
      FPartLine.append(line.Body);
      TakeLine(FPartLine);
      FPartLine.clear();
    }
  }
}

void TRecordTextParser::Finish() {
  if (!FPartLine.empty()) {  // a last line without a line end counts
    TakeLine(FPartLine);
    FPartLine.clear();
  }
  CompleteRecord();
  FStopped = true;
}

void TRecordTextParser::TakeLine(std::string_view line) {
  // Trimming bytes 0..32 also removes the leading TAB itself; Number lines are kept whole,
  // trailing blanks included.
  if (!line.empty() && line.front() == '\t') {
    if (!FHaveRecord) {
      // Stopping makes every later Feed a no-op, so the records already in FOut remain the result.
      FStopped = true;
      FPartLine.clear();
      throw Error(W1251("Файл повреждён: строка поля стоит перед первым номером записи"));
    }
    FFields.emplace_back(TrimControls(line));
  } else {
    CompleteRecord();
    FOut.push_back(PasswordRecord{std::string(line), {}});
    FHaveRecord = true;
  }
}

// The field lines are gathered first, so the record's field vector is
// allocated once at its final size.
void TRecordTextParser::CompleteRecord() {
  // A record without field lines keeps an empty Fields. FHaveRecord guarantees FOut.back() is the
  // record these fields belong to, even when out held records before.
  if (FFields.empty()) return;
  FOut.back().Fields.assign(std::make_move_iterator(FFields.begin()), std::make_move_iterator(FFields.end()));
  FFields.clear();
}

void SaveRecordFile(TRecordStore& store, const std::string& path, bool encrypt) {
  std::vector<std::uint8_t> bytes;
  AppendRecordText(store.Records, bytes);
  TMemoryStream stream;
  stream.Assign(std::move(bytes));
  if (encrypt) store.CryptLib.EncryptStream(stream);
  WriteFileAtomically(path, stream.View());
  stream.Clear();

  // LoginUser reads this entry back, so the saved path becomes the file loaded at this user's next
  // login.
  WriteIniString(SectionUsersFiles, MyUnit.CurrentUser.Name, path, store.SettingsFile());
  if (store.Services) store.Services->SetTitle(TitleFor(path));
}

void LoadRecordFile(TRecordStore& store, const std::string& path, bool decrypt) {
  // Modified is cleared whether or not a path was chosen, and also without services; a failing
  // save throws out of here before the load begins.
  if (MyUnit.Modified) {
    if (store.Services) {
      store.Services->ShowInfoMessage(W1251("Текущий файл не сохранен."));
      if (const std::optional<std::string> chosen = store.Services->RunSaveDialog()) {
        SaveRecordFile(store, *chosen, true);
      }
    }
    MyUnit.Modified = false;
  }

  // The text is parsed as the codec expands it, so the whole plain text is
  // never held at once. The damaged-file error is kept until the closing
  // steps are done; any other failure leaves the list as it was.
  RecordList parsed;
  std::exception_ptr damaged;
  {
    TRecordTextParser parser(parsed);
    // Text this program cannot have written means a wrong password or a
    // foreign file: refused before anything changes, so a Save cannot
    // overwrite the file with what was misread. Once a NUL has come, only
    // NUL padding may follow.
    bool afterNul = false;
    const auto take = [&](std::string_view piece) {
      const bool plausible =
          afterNul ? piece.find_first_not_of('\0') == std::string_view::npos : LooksLikeRecordText(piece);
      // Thrown from inside the decipher callback, this leaves the function with parsed discarded
      // and the store untouched.
      if (!plausible) throw Error(WrongKeyMessage());
      afterNul = afterNul || piece.find('\0') != std::string_view::npos;
      try {
        parser.Feed(piece);
      } catch (const Error&) {
        // The parser stops after this, so later pieces are still checked for plausibility but no
        // longer parsed.
        damaged = std::current_exception();  // the records before the damage are kept
      }
    };
    TMemoryStream stream;
    stream.Assign(ReadWholeFile(path));
    if (decrypt) {
      store.CryptLib.DecryptStream(stream, [&](const std::uint8_t* bytes, std::uint32_t count) {
        take({reinterpret_cast<const char*>(bytes), count});
        return count;
      });
    } else {
      take(stream.View());
    }
    try {
      parser.Finish();
    } catch (const Error&) {
      damaged = std::current_exception();
    }
  }
  // Reached only when reading, deciphering and every plausibility check succeeded, so the list
  // changes in one move.
  store.Records = std::move(parsed);

  WriteIniString(SectionUsersFiles, MyUnit.CurrentUser.Name, path, store.SettingsFile());
  MyUnit.CurrentFileName = path;
  if (store.Services) store.Services->SetTitle(TitleFor(path));
  // The damage error comes last, after list, settings entry, current file and title already
  // reflect the partial load.
  if (damaged) std::rethrow_exception(damaged);
}

std::optional<std::int32_t> StrToIntOpt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  }
  if (pos == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // The bound is 2147483648 so that "-2147483648" survives until its sign is applied, while
    // "2147483648" passes here but fails after it; checking each digit keeps the 64-bit value far
    // from overflow.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string NextRecordNumber(const RecordList& records) {
  // Starting at 0 makes an empty list, or one with only negative or non-numeric Numbers, give "1";
  // the 64-bit sum turns 2147483647 into "2147483648".
  std::int64_t largest = 0;
  for (const PasswordRecord& record : records) {
    if (const auto number = StrToIntOpt(record.Number); number && *number > largest) largest = *number;
  }
  return std::to_string(largest + 1);
}

int CompareText1251(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char, which is the byte order wanted.
  const int result = a.compare(b);
  return (result > 0) - (result < 0);
}

void SortRecords(RecordList& records, std::size_t column) {
  std::stable_sort(records.begin(), records.end(), [column](const PasswordRecord& a, const PasswordRecord& b) {
    return CompareText1251(a.Column(column), b.Column(column)) < 0;
  });
}

}  // namespace zlv
