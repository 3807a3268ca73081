// The record store: the shared state, the record list and the record file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypt/CryptLib.h"

namespace zlv {

// Field positions of PasswordRecord::Fields. In the main window's table
// column 0 is the Number and column k (1..6) shows Fields[k - 1].
enum RecordField : std::size_t {
  FieldName = 0,
  FieldPassword = 1,
  FieldResource = 2,
  FieldStartDate = 3,
  FieldEndDate = 4,
  FieldNote = 5,
  RecordFieldCount = 6
};

struct PasswordRecord {
  std::string Number;               // held, written and compared as text
  std::vector<std::string> Fields;  // as many as the file gave (the editor: 6)

  // A field the record does not have reads as empty text.
  const std::string& Field(std::size_t index) const;
  // Column 0 = Number, column k = Fields[k - 1].
  const std::string& Column(std::size_t column) const;

  bool operator==(const PasswordRecord&) const = default;
};

using RecordList = std::vector<PasswordRecord>;

struct myUser {
  std::string Name;
  std::string Spare1;  // nothing reads or writes these two
  std::string Spare2;
};

// The process-wide state of the record store.
struct TMyUnitState {
  std::string CurrentFileName;  // empty: no current file yet
  bool Modified = false;        // unsaved changes
  bool EditMode = false;        // the editor's OK updates instead of adding
  std::string ProgramDir;       // with a trailing separator
  myUser CurrentUser;
};
extern TMyUnitState MyUnit;

// What the record-file routines ask of the main window.
class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;
  // An information message with one OK button (Windows-1251 text).
  virtual void ShowInfoMessage(const std::string& text) = 0;
  // The main window's save dialog, not preset; the chosen path or nothing.
  virtual std::optional<std::string> RunSaveDialog() = 0;
  // The main window's title.
  virtual void SetTitle(const std::string& title) = 0;
};

// The list and the cipher instance the main window owns, and its services.
struct TRecordStore {
  RecordList Records;
  TCryptLib CryptLib;
  IMainWindowServices* Services = nullptr;
  // The settings file; empty means "ZLV.ini" in MyUnit.ProgramDir (the
  // command-line tool may name another).
  std::string SettingsPath;

  std::string SettingsFile() const;
};

// Whether a text can stand in a record file and come back as it was: no
// control byte but TAB (a line break would split its line).
bool IsStorableText(std::string_view text);

// Whether a plain text is one this program could have written: no control
// byte but TAB, CR and LF, perhaps followed by NUL padding. A wrong password
// deciphers to bytes that almost never pass (most often to a NUL followed by
// other bytes, since the codec's window starts as zeros).
bool LooksLikeRecordText(std::string_view text);
// "Файл не похож на файл записей: неверный пароль или файл повреждён".
std::string WrongKeyMessage();

// The plain text of a record file: Number line, then one TAB-led line per
// field, every line ending in CR LF. Throws zlv::Error for a record that
// could not be read back (see SaveRecordFile).
std::string BuildRecordText(const RecordList& records);

// Parses plain text into records (appended to out): lines end at CR LF, CR or
// LF; reading stops at the first NUL; field lines lose every byte 0..32 at
// both ends; Number lines are taken whole. A field line before any Number
// line throws zlv::Error (damaged file) after the records before it are in out.
void ParseRecordText(std::string_view text, RecordList& out);

// The same parse for text that arrives in pieces (as the codec expands it):
// Feed every piece in order, then Finish. The pieces may split the text
// anywhere, a CR LF included; the records are those ParseRecordText gives for
// the whole text. Feed and Finish throw the damaged-file error where
// ParseRecordText would; after it (or after a NUL) further input is ignored.
class TRecordTextParser {
 public:
  explicit TRecordTextParser(RecordList& out) : FOut(out) {}
  void Feed(std::string_view chunk);
  // Takes the last line, if it has no line end, and completes the last record.
  void Finish();

 private:
  void TakeLine(std::string_view line);
  void CompleteRecord();

  RecordList& FOut;
  std::string FPartLine;       // the start of a line the previous piece did not end
  bool FSkipLF = false;        // the previous piece ended in CR: a leading LF belongs to it
  bool FStopped = false;       // NUL or damage seen: the rest of the text is ignored
  bool FHaveRecord = false;
  std::vector<std::string> FFields;  // field lines of the record begun last
};

// Writes the whole list to path (atomically: the previous file survives any
// failure), then the user's "UsersFiles" entry, then the title. A record the
// file could not give back (a control byte but TAB in a text, a Number starting
// with TAB) throws zlv::Error before anything is written.
void SaveRecordFile(TRecordStore& store, const std::string& path, bool encrypt);

// Replaces the list with the records of path. Offers to save unsaved changes
// first. A failure to read, decipher or expand the file, or a text this
// program cannot have written (WrongKeyMessage), leaves list, title, current
// file and settings untouched; a damaged file (see ParseRecordText)
// gives the records before the damage, takes the closing steps, then throws.
void LoadRecordFile(TRecordStore& store, const std::string& path, bool decrypt);

// The record editor's numbering: the largest Number that converts to an
// integer, plus 1 (Numbers that do not convert are skipped).
std::string NextRecordNumber(const RecordList& records);

// The platform's standard text-to-integer conversion: optional leading
// blanks and sign, decimal digits or "$" and hex digits; nothing else.
std::optional<std::int32_t> StrToIntOpt(std::string_view text);

// Byte-wise compare of two texts as unsigned Windows-1251 bytes, case
// significant; <0, 0, >0.
int CompareText1251(std::string_view a, std::string_view b);

// Sorts the list ascending by a column (0 = Number, 1..6 = fields) with the
// byte-wise compare; stable, so equal rows keep their order.
void SortRecords(RecordList& records, std::size_t column);

}  // namespace zlv
