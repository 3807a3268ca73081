// The record list, the plain-text layout of record files and the save and
// load routines with their order of steps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "TestUtil.h"
#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/KeySettings.h"
#include "core/MyUnit.h"
#include "core/TextLines.h"
#include "lzh/LZH.h"

namespace zlv {
namespace {

PasswordRecord Rec(std::string number, std::vector<std::string> fields) {
  return PasswordRecord{std::move(number), std::move(fields)};
}

PasswordRecord Full(const std::string& number, const std::string& name) {
  // Six fields, the last two blank-ish, so a load gives them back trimmed to ".  ." and "".
  return Rec(number, {name, "pw" + number, "site", "01.02.2024", "  .  .  ", " "});
}

// ---------------------------------------------------------------- layout

TEST(RecordText, LayoutIsNumberLineThenTabLedFieldLinesWithCrLf) {
  EXPECT_EQ(BuildRecordText({}), "");
  // A record without fields is just its number line, and an empty number is an empty line.
  const RecordList records = {Rec("1", {"ann", "", "site", "01.02.2024", "  .  .  ", " "}),
                              Rec(" 7 ", {}), Rec("", {"x"})};
  EXPECT_EQ(BuildRecordText(records),
            "1\r\n\tann\r\n\t\r\n\tsite\r\n\t01.02.2024\r\n\t  .  .  \r\n\t \r\n"
            " 7 \r\n"
            "\r\n\tx\r\n");
}

TEST(RecordText, ParsingFollowsTheLineRules) {
  const struct {
    const char* what;
    std::string text;
    RecordList expected;
  } cases[] = {
      {"empty text", "", {}},
      {"CR LF", "1\r\n\ta\r\n\tb\r\n", {Rec("1", {"a", "b"})}},
      {"LF only", "1\n\ta\n2\n\tb\n", {Rec("1", {"a"}), Rec("2", {"b"})}},
      {"CR only", "1\r\ta\r2\r\tb\r", {Rec("1", {"a"}), Rec("2", {"b"})}},
      {"mixed ends, last line unended", "1\r\ta\n\tb\r\n2", {Rec("1", {"a", "b"}), Rec("2", {})}},
      {"number lines taken whole", "  12 x \r\n\r\n", {Rec("  12 x ", {}), Rec("", {})}},
      {"field ends trimmed of bytes 0..32",
       "1\r\n\t\r\n\t \r\n\t  .  .  \r\n\t\t\x01 a b \x1f\r\n\t\x7f\xA0",
       {Rec("1", {"", "", ".  .", "a b", "\x7f\xA0"})}},
      {"number lines may begin with a blank", " \tx\r\n", {Rec(" \tx", {})}},
      {"NUL ends the text", std::string("1\r\n\ta\0\r\n2\r\n", 11), {Rec("1", {"a"})}},
      {"NUL in a number line", std::string("1\r\n\ta\r\n3\0junk", 13), {Rec("1", {"a"}), Rec("3", {})}},
      {"an empty line is a number line", "1\n\n\ta", {Rec("1", {}), Rec("", {"a"})}},
  };
  for (const auto& c : cases) {
    RecordList out;
    ParseRecordText(c.text, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(RecordText, FieldLineBeforeTheFirstNumberIsADamagedFile) {
  for (const char* text : {"\tname\r\n1\r\n", "\t\r\n", "\t\x98"}) {
    // The error comes before any record is complete, so out keeps only what it had.
    RecordList out = {Rec("kept", {})};  // parsing appends; it never clears
    try {
      ParseRecordText(text, out);
      ADD_FAILURE() << "no error for " << text;
    } catch (const Error& e) {
      EXPECT_EQ(Cp1251ToUtf8(e.what()), "Файл повреждён: строка поля стоит перед первым номером записи");
    }
    EXPECT_EQ(out, RecordList{Rec("kept", {})});
  }
}

// What a parse gives: the records, and whether it ended with the damage error.
struct ParseOutcome {
  RecordList records;
  // True when Feed or Finish threw the damage error; records parsed before it stay.
  bool damaged = false;
  // Outcomes compare by records and damage flag together.
  bool operator==(const ParseOutcome&) const = default;
};

// cuts must be ascending and no larger than the text; the text size is appended as the last cut so
// the tail is fed too.
ParseOutcome ParseInPieces(std::string_view text, std::vector<std::size_t> cuts) {
  ParseOutcome outcome;
  TRecordTextParser parser(outcome.records);
  try {
    std::size_t from = 0;
    cuts.push_back(text.size());
    for (const std::size_t cut : cuts) {
      parser.Feed(text.substr(from, cut - from));
      from = cut;
    }
    // A last line without an end can only be known complete when Finish is called.
    parser.Finish();
  } catch (const Error&) {
    outcome.damaged = true;
  }
  return outcome;
}

TEST(RecordText, PiecesGiveTheSameRecordsWhereverTheTextIsSplit) {
  const std::string texts[] = {
      "1\r\n\tann\r\n\t pw \r\n2\r\n\t\r\n",
      "1\r\ta\n\tb\r\n2\r\r\n\n\t x",      // CR, LF and CR LF mixed; CR CR LF; last line unended
      "\r\n\r\r\n\n\n\t\r",                 // empty Number lines
      " 7 \r\n\t\x01 x \x1f\r\nlast",
      std::string("1\r\n\ta\r\0\n2\r\n", 11),  // NUL between CR and LF
      std::string("1\r\n\tab\0cd\r\n\te", 14),  // NUL inside a line
      std::string("1\r\n\tab\0\0", 9),
      std::string("\0\tx", 3),
      "\tfield\r\n1\r\n",                        // damaged
      "\t",
      "1\r\n\t\x98",
  };
  for (const std::string& text : texts) {
    // The unsplit parse is the expected outcome for every split.
    const ParseOutcome whole = ParseInPieces(text, {});
    {
      ParseOutcome viaFunction;
      try {
        ParseRecordText(text, viaFunction.records);
      } catch (const Error&) {
        viaFunction.damaged = true;
      }
      // ASSERT ends the test if the function and the parser ever disagree, since every later check
      // compares against the parser.
      ASSERT_EQ(viaFunction, whole);
    }
    std::vector<std::size_t> everyByte;
    // Cuts 1..size-1 make each piece one byte long, so a CR and its LF always arrive apart.
    for (std::size_t i = 1; i < text.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(ParseInPieces(text, everyByte), whole) << testing::PrintToString(text) << " byte by byte";
    // i runs from 0 to the size, so an empty first or last piece is fed as well.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      EXPECT_EQ(ParseInPieces(text, {i}), whole) << testing::PrintToString(text) << " cut at " << i;
      // j starts at i, so an empty middle piece is fed too.
      for (std::size_t j = i; j <= text.size(); ++j) {
        EXPECT_EQ(ParseInPieces(text, {i, j}), whole) << testing::PrintToString(text) << " cut at " << i << ", " << j;
      }
    }
  }
}

TEST(RecordText, MissingFieldsReadAsEmpty) {
  const PasswordRecord r = Rec("5", {"n"});
  // Column 0 is the number and column k is field k-1; any column beyond the fields reads empty.
  EXPECT_EQ(r.Column(0), "5");
  EXPECT_EQ(r.Column(1), "n");
  EXPECT_EQ(r.Field(FieldNote), "");
  EXPECT_EQ(r.Column(7), "");
}

// ---------------------------------------------------------------- save and load

struct FakeWindow : IMainWindowServices {
  std::vector<std::string> Log;
  // Returned by RunSaveDialog; nullopt by default, which the load treats as a cancelled save.
  std::optional<std::string> DialogAnswer;
  // The settings file whose UsersFiles entry each title line captures.
  std::string SettingsPath;

  void ShowInfoMessage(const std::string& text) override { Log.push_back("info " + Cp1251ToUtf8(text)); }
  std::optional<std::string> RunSaveDialog() override {
    Log.push_back("dialog");
    return DialogAnswer;
  }
  // The title records what the steps before it have already done.
  void SetTitle(const std::string& title) override {
    // Captures the current file name and the user's last-file entry at the very moment SetTitle is
    // called, so the log shows whether those steps ran before the title.
    Log.push_back("title " + title + " | current=" + MyUnit.CurrentFileName +
                  " | ini=" + ReadIniString(SectionUsersFiles, MyUnit.CurrentUser.Name, SettingsPath));
  }
};

class RecordFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  TRecordStore store;
  FakeWindow window;
  std::string ini = dir.File("ZLV.ini");

  void SetUp() override {
    // MyUnit is global state; it is reset here and in TearDown so no test sees another's current
    // file or modified flag.
    MyUnit = TMyUnitState{};
    // bob is the key under which the last file is stored in UsersFiles.
    MyUnit.CurrentUser.Name = "bob";
    store.SettingsPath = ini;
    store.Services = &window;
    window.SettingsPath = ini;
    store.CryptLib.SetPassword("secret");
    // The ini does not exist yet, so this applies the built-in key pair.
    ApplyKeyPair(store.CryptLib, ReadKeyPair(ini));
  }
  void TearDown() override { MyUnit = TMyUnitState{}; }

  // IniReadErrorText when no save or load has recorded a file.
  std::string LastFile() { return ReadIniString(SectionUsersFiles, "bob", ini); }

  // Saves records to path and loads the file into the store's list.
  void SaveThenLoad(const RecordList& records, const std::string& path) {
    store.Records = records;
    SaveRecordFile(store, path, true);
    store.Records.clear();
    LoadRecordFile(store, path, true);
  }

  // records as a load gives them back: fields trimmed of bytes 0..32.
  static RecordList WithTrimmedFields(RecordList records) {
    for (PasswordRecord& r : records) {
      // Only fields are trimmed; number lines are taken whole, as the parser does.
      for (std::string& f : r.Fields) f = std::string(TrimControls(f));
    }
    return records;
  }

  // A file saved under the test's password holding records.
  std::string SavedFile(const std::string& name, const RecordList& records) {
    TRecordStore other;
    // A settings file of its own, and no link to the fixture's window, so making the file leaves
    // the test's ini and log untouched.
    other.SettingsPath = dir.File("other.ini");
    other.CryptLib.SetPassword("secret");
    // The same password and key pair as the fixture's store, so the test's store can read the
    // file.
    ApplyKeyPair(other.CryptLib, ReadKeyPair(ini));
    other.Records = records;
    const std::string path = dir.File(name);
    SaveRecordFile(other, path, true);
    return path;
  }
};

TEST_F(RecordFileTest, SaveThenLoadGivesTheSameList) {
  // Every byte a field can hold in its inside, blanks kept inside, numbers
  // with blanks, an empty number, records with no, some and all fields.
  std::string inside = "x\t";
  // Every byte from blank to 0xFF; lower control bytes other than tab are refused by a save.
  for (int b = 0x20; b < 256; ++b) inside += static_cast<char>(b);
  // The x at each end keeps the tab and other bytes off a field's edge, where a load would trim
  // them.
  inside += "x";
  RecordList records = {Full("1", "ann"), Rec(" 2 ", {inside, "a  b"}), Rec("", {}),
                        Rec(W1251("№3"), {W1251("Ёлка"), "", "", "", "", W1251("заметка"), "extra"})};
  for (int i = 4; i < 3000; ++i) records.push_back(Full(std::to_string(i), "user" + std::to_string(i)));
  const std::string path = dir.File("a.zlv");
  SaveThenLoad(records, path);

  // The editor's blank note and the blank date box come back trimmed.
  EXPECT_EQ(store.Records, WithTrimmedFields(records));
  EXPECT_EQ(store.Records[0].Field(FieldNote), "");
  // The outer blanks of the date mask are trimmed, the inner ones kept.
  EXPECT_EQ(store.Records[0].Field(FieldEndDate), ".  .");

  // Saved again, the loaded list gives the very same bytes.
  const std::string again = dir.File("again.zlv");
  SaveRecordFile(store, again, true);
  const std::string loadedAgain = test::ReadFileText(again);
  store.Records.clear();
  LoadRecordFile(store, again, true);
  // Once loaded and saved again, the data gives the same bytes each time, so saving is
  // deterministic for a given password and key pair.
  SaveRecordFile(store, path, true);
  EXPECT_EQ(test::ReadFileText(path), loadedAgain);
}

TEST_F(RecordFileTest, LoadReadsLinesThatTheCodecsPiecesSplit) {
  // The codec hands its output on in LZHChunkSize pieces: the first piece
  // ends between the CR and the LF of the long field's line.
  const std::size_t crOffset = LZHChunkSize - 1;
  // Minus the 4 bytes "1\r\n\t", so the filler ends just before index crOffset and the CR is the
  // last byte of the first chunk.
  const std::size_t fillerLength = crOffset - std::string_view("1\r\n\t").size();
  RecordList records = {Rec("1", {std::string(fillerLength, 'x')}), Rec("2", {"y"})};
  for (int i = 3; i < 20000; ++i) records.push_back(Full(std::to_string(i), std::to_string(i * 7919)));
  // Checks the layout before the load relies on it.
  ASSERT_EQ(BuildRecordText(records).substr(crOffset, 3), "\r\n2");

  SaveThenLoad(records, dir.File("long.zlv"));
  EXPECT_EQ(store.Records, WithTrimmedFields(records));
}

TEST_F(RecordFileTest, EmptyListIsAnEmptyFile) {
  const std::string path = dir.File("empty.zlv");
  SaveRecordFile(store, path, true);
  // An empty list gives a file of zero bytes, even encrypted.
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  store.Records = {Full("1", "old")};
  // Loading an empty file empties the list.
  LoadRecordFile(store, path, true);
  EXPECT_TRUE(store.Records.empty());
}

TEST_F(RecordFileTest, UnencryptedSaveWritesThePlainText) {
  store.Records = {Rec("1", {"a"})};
  const std::string path = dir.File("plain.txt");
  SaveRecordFile(store, path, false);
  EXPECT_EQ(test::ReadFileText(path), "1\r\n\ta\r\n");
  // A plain load also takes LF-only line ends.
  test::WriteFileText(path, "9\n\tb\n");
  LoadRecordFile(store, path, false);
  EXPECT_EQ(store.Records, RecordList{Rec("9", {"b"})});
}

TEST_F(RecordFileTest, SaveWritesFileThenSettingsThenTitle) {
  store.Records = {Full("1", "ann")};
  MyUnit.Modified = true;
  MyUnit.CurrentFileName = "/elsewhere.zlv";
  const std::string path = dir.File("a.zlv");
  SaveRecordFile(store, path, true);
  EXPECT_TRUE(std::filesystem::exists(path));
  ASSERT_EQ(window.Log.size(), 1u);
  // The title shows the ini already holding the new path, while the current file name is still the
  // old one.
  EXPECT_EQ(window.Log[0], "title Zelvane - " + path + " | current=/elsewhere.zlv | ini=" + path);
  // The callers look after these.
  EXPECT_TRUE(MyUnit.Modified);
  EXPECT_EQ(MyUnit.CurrentFileName, "/elsewhere.zlv");
}

TEST_F(RecordFileTest, FailedSaveKeepsThePreviousFileSettingsAndTitle) {
  const std::string path = SavedFile("a.zlv", {Full("1", "old")});
  const std::string before = test::ReadFileText(path);
  store.Records = {Full("1", "new")};

  const std::string folderAsTarget = dir.File("folder");
  std::filesystem::create_directory(folderAsTarget);
  const std::string unstorable[] = {"\n", "\r", std::string(1, '\0'), "\x01", "\x1F"};
  // A folder as the target and a path in a missing folder both fail at creation.
  for (const std::string& target : {folderAsTarget, dir.File("missing/a.zlv")}) {
    try {
      SaveRecordFile(store, target, true);
      ADD_FAILURE() << "no error for " << target;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + target);
    }
  }
  EXPECT_TRUE(window.Log.empty());
  // Nothing was written to the settings file, and no title was set.
  EXPECT_EQ(LastFile(), IniReadErrorText());

  // Texts that a line cannot hold, or that a load would take for a wrong
  // password, are refused before anything is written.
  for (const std::string& bad : unstorable) {
    // Each bad byte is tried inside a field and in a number, and a number that starts with a tab
    // is refused because it would read back as a field line.
    for (RecordList list : {RecordList{Rec("1", {"a" + bad + "b"})}, RecordList{Rec("1" + bad, {})},
                            RecordList{Rec("\t1", {})}}) {
      store.Records = list;
      EXPECT_THROW(SaveRecordFile(store, path, true), Error);
    }
  }
  EXPECT_EQ(test::ReadFileText(path), before);
  EXPECT_TRUE(window.Log.empty());
  // ZLV.ini was never created, and nothing else was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);  // a.zlv, other.ini, folder
}

TEST_F(RecordFileTest, WriteThatFailsPartWayLeavesTheOldFile) {
  // A file-size limit makes the write fail after part of the data, even for
  // root; SIGXFSZ is ignored so the write returns EFBIG instead.
  const std::string path = SavedFile("a.zlv", {Full("1", "old")});
  const std::string before = test::ReadFileText(path);
  // 20000 records make the output far larger than the 4096-byte limit.
  for (int i = 0; i < 20000; ++i) store.Records.push_back(Full(std::to_string(i), std::to_string(i * 7919)));

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(SaveRecordFile(store, path, true), Error);
  // The limit and the handler are restored before the checks, so the rest of the process is not
  // limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(test::ReadFileText(path), before);
  // Only a.zlv and other.ini remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // no temporary left
  EXPECT_EQ(LastFile(), IniReadErrorText());
  EXPECT_TRUE(window.Log.empty());
}

TEST_F(RecordFileTest, FailedSettingsWriteAfterSaveKeepsTheFileAndTheTitle) {
  store.SettingsPath = dir.File("missing/ZLV.ini");
  store.Records = {Full("1", "a")};
  const std::string path = dir.File("a.zlv");
  // The file is written first; then the settings write throws, so the title is never set.
  EXPECT_THROW(SaveRecordFile(store, path, true), Error);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(window.Log.empty());
}

TEST_F(RecordFileTest, LoadReplacesTheListThenSettingsCurrentFileAndTitle) {
  const std::string path = SavedFile("a.zlv", {Full("1", "ann"), Full("2", "bob")});
  store.Records = {Full("9", "old")};
  LoadRecordFile(store, path, true);
  ASSERT_EQ(store.Records.size(), 2u);
  EXPECT_EQ(store.Records[1].Field(FieldName), "bob");
  EXPECT_EQ(MyUnit.CurrentFileName, path);
  EXPECT_FALSE(MyUnit.Modified);
  // Both captured values are already the loaded path when the title is set, so the list, settings
  // and current file come before the title.
  EXPECT_EQ(window.Log, std::vector<std::string>{"title Zelvane - " + path + " | current=" + path + " | ini=" + path});
}

TEST_F(RecordFileTest, FailedLoadLeavesEverythingAsItWas) {
  const RecordList before = {Full("9", "old")};
  store.Records = before;
  MyUnit.CurrentFileName = "/current.zlv";
  const std::string missing = dir.File("missing.zlv");
  try {
    LoadRecordFile(store, missing, true);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message holds the path exactly as given.
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  // Opening a folder fails like a missing file.
  EXPECT_THROW(LoadRecordFile(store, dir.Path().string(), true), Error);  // a folder
  EXPECT_EQ(store.Records, before);
  EXPECT_EQ(MyUnit.CurrentFileName, "/current.zlv");
  EXPECT_EQ(LastFile(), IniReadErrorText());
  EXPECT_TRUE(window.Log.empty());
}

TEST(RecordText, LooksLikeRecordTextAllowsOnlyWhatTheProgramWrites) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"1\r\n\ta b\r\n\t\xFF\x98\r\n", true},
      {std::string("1\r\n\ta\0\0", 7), true},  // NUL padding
      {std::string("1\r\n\ta\0b", 7), false},   // other bytes after a NUL
      {std::string("\0\x01", 2), false},
      {"1\x01\r\n", false},
      {"1\x1F", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(LooksLikeRecordText(text), expected) << text;
}

// A wrong password (or a foreign file) deciphers to bytes this program never
// writes: the load refuses them before anything changes, so a Save cannot
// overwrite the file with what was misread.
TEST_F(RecordFileTest, WrongPasswordIsRefusedAndChangesNothing) {
  const std::string path = SavedFile("theirs.zlv", {Full("1", "secret record")});
  const RecordList before = {Full("9", "mine")};
  store.Records = before;
  MyUnit.CurrentFileName = "/current.zlv";
  // An empty and a longer password are refused just as a wrong one is.
  for (const char* otherPassword : {"wrong", "", "123456789012"}) {
    store.CryptLib.SetPassword(otherPassword);
    try {
      LoadRecordFile(store, path, true);
      ADD_FAILURE() << "loaded under " << otherPassword;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), WrongKeyMessage());
    }
  }
  EXPECT_EQ(store.Records, before);
  EXPECT_EQ(MyUnit.CurrentFileName, "/current.zlv");
  EXPECT_EQ(LastFile(), IniReadErrorText());
  EXPECT_TRUE(window.Log.empty());

  // A text may end in NUL padding; anything else after a NUL is refused too.
  const std::string plain = dir.File("plain.txt");
  // The load takes the records before the NUL padding.
  test::WriteFileText(plain, std::string("1\r\n\ta\r\n\0\0\0", 10));
  LoadRecordFile(store, plain, false);
  EXPECT_EQ(store.Records, (RecordList{Rec("1", {"a"})}));
  // The list loaded just before stays through each refusal.
  for (const std::string& foreign : {std::string("1\r\n\ta\0\x01", 7), std::string("\0a", 2),
                                     std::string("1\x01\r\n")}) {
    test::WriteFileText(plain, foreign);
    EXPECT_THROW(LoadRecordFile(store, plain, false), Error);
    EXPECT_EQ(store.Records, (RecordList{Rec("1", {"a"})}));
  }
}

TEST_F(RecordFileTest, DamagedFileTakesTheClosingStepsThenReportsTheDamage) {
  const std::string text = "\tfield first\r\n1\r\n";
  for (const bool decrypt : {false, true}) {
    const std::string path = dir.File(decrypt ? "damaged.zlv" : "damaged.txt");
    TMemoryStream bytes(text);
    // Encrypted in place, so the same damaged text is tried both plain and encrypted.
    if (decrypt) store.CryptLib.EncryptStream(bytes);
    test::WriteFileText(path, bytes.View());
    store.Records = {Full("9", "old")};
    // Cleared per pass, so each check sees only this load's title.
    window.Log.clear();
    EXPECT_THROW(LoadRecordFile(store, path, decrypt), Error);
    // The list was replaced by what was parsed before the damage, which here is nothing.
    EXPECT_TRUE(store.Records.empty());  // nothing came before the damage
    EXPECT_EQ(MyUnit.CurrentFileName, path);
    // The current file, the settings and the title are set before the damage error is thrown.
    EXPECT_EQ(window.Log,
              std::vector<std::string>{"title Zelvane - " + path + " | current=" + path + " | ini=" + path});
  }
}

TEST_F(RecordFileTest, FailedSettingsWriteOnLoadStopsBeforeCurrentFileAndTitle) {
  const std::string path = SavedFile("a.zlv", {Full("1", "ann")});
  store.SettingsPath = dir.File("missing/ZLV.ini");
  EXPECT_THROW(LoadRecordFile(store, path, true), Error);
  // The list is replaced before the settings write fails.
  EXPECT_EQ(store.Records.size(), 1u);  // the list was already replaced
  // Still empty from SetUp: the current file is only set after the settings write.
  EXPECT_EQ(MyUnit.CurrentFileName, "");
  EXPECT_TRUE(window.Log.empty());
}

TEST_F(RecordFileTest, UnsavedChangesAreOfferedForSavingFirst) {
  const std::string path = SavedFile("a.zlv", {Full("1", "ann")});
  const std::string rescue = dir.File("rescue.zlv");
  store.Records = {Full("7", "unsaved")};
  MyUnit.Modified = true;
  MyUnit.CurrentFileName = "/current.zlv";
  window.DialogAnswer = rescue;

  LoadRecordFile(store, path, true);
  EXPECT_FALSE(MyUnit.Modified);
  EXPECT_EQ(MyUnit.CurrentFileName, path);
  // Info, then the dialog, then the rescue save's own title (with the current file unchanged), and
  // only then the load and its title.
  EXPECT_EQ(window.Log, (std::vector<std::string>{
                            "info Текущий файл не сохранен.", "dialog",
                            "title Zelvane - " + rescue + " | current=/current.zlv | ini=" + rescue,
                            "title Zelvane - " + path + " | current=" + path + " | ini=" + path}));
  // The rescued list is in its file.
  store.Records.clear();
  LoadRecordFile(store, rescue, true);
  // The rescued fields come back trimmed.
  EXPECT_EQ(store.Records, RecordList{Rec("7", {"unsaved", "pw7", "site", "01.02.2024", ".  .", ""})});
}

TEST_F(RecordFileTest, CancelledPromptDropsTheChangesEvenIfTheLoadFails) {
  store.Records = {Full("7", "unsaved")};
  MyUnit.Modified = true;
  // DialogAnswer is nullopt, so the save is cancelled, and the modified flag is still cleared
  // before the load fails.
  EXPECT_THROW(LoadRecordFile(store, dir.File("missing.zlv"), true), Error);
  EXPECT_FALSE(MyUnit.Modified);
  EXPECT_EQ(window.Log, (std::vector<std::string>{"info Текущий файл не сохранен.", "dialog"}));
  // The failed load keeps the unsaved list.
  EXPECT_EQ(store.Records.size(), 1u);
}

TEST_F(RecordFileTest, WithoutWindowServicesNothingIsAsked) {
  store.Services = nullptr;
  store.Records = {Full("1", "a")};
  const std::string path = dir.File("a.zlv");
  SaveRecordFile(store, path, true);
  LoadRecordFile(store, path, true);
  EXPECT_EQ(store.Records.size(), 1u);
  // Save and load still run, with no message, dialog or title.
  EXPECT_TRUE(window.Log.empty());
}

TEST(RecordStore, SettingsFileIsBesideTheProgramUnlessNamed) {
  MyUnit.ProgramDir = "/opt/zlv/";
  TRecordStore store;
  // With no SettingsPath, ProgramDir (which ends in a slash here) is joined with ZLV.ini.
  EXPECT_EQ(store.SettingsFile(), "/opt/zlv/ZLV.ini");
  store.SettingsPath = "/tmp/x.ini";
  EXPECT_EQ(store.SettingsFile(), "/tmp/x.ini");
  // This test has no fixture, so it resets MyUnit itself.
  MyUnit = TMyUnitState{};
}

// ---------------------------------------------------------------- numbering and sorting

TEST(Numbering, StrToIntFollowsThePlatformConversion) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},           {"42", 42},          {"  42", 42},         {"+7", 7},
      {"-7", -7},         {"  -12", -12},      {"$1F", 31},          {"$ff", 255},
      {"-$10", -16},      {"007", 7},          {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},        {"$7FFFFFFF", 2147483647},
      {"2147483648", std::nullopt},            {"99999999999999999999", std::nullopt},
      {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt},
      {"12 ", std::nullopt}, {"1a", std::nullopt}, {"1F", std::nullopt}, {"\t1", std::nullopt},
      {"--1", std::nullopt}, {"1.0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntOpt(c.text), c.value) << "'" << c.text << "'";
}

TEST(Numbering, NextNumberIsTheLargestIntegerPlusOne) {
  const struct {
    std::vector<std::string> numbers;
    std::string next;
  } cases[] = {
      {{}, "1"},
      {{"1", "2", "7"}, "8"},
      {{"5", "abc", "", " 3"}, "6"},
      {{"x", "-4"}, "1"},
      {{"$10"}, "17"},
      {{"2147483647"}, "2147483648"},
  };
  for (const auto& c : cases) {
    RecordList list;
    for (const std::string& n : c.numbers) list.push_back(Rec(n, {}));
    EXPECT_EQ(NextRecordNumber(list), c.next);
  }
}

TEST(Sorting, CompareIsByteWiseUnsigned) {
  // 'B' is 0x42 and 'b' is 0x62; Cyrillic bytes in CP1251 lie above 0x7F, so they sort after Latin
  // letters.
  EXPECT_LT(CompareText1251("B", "b"), 0);
  EXPECT_LT(CompareText1251("b", W1251("а")), 0);  // Latin before Cyrillic
  EXPECT_LT(CompareText1251("10", "9"), 0);
  EXPECT_LT(CompareText1251("ab", "abc"), 0);
  EXPECT_EQ(CompareText1251("abc", "abc"), 0);
  // Bytes compare unsigned, so 0xFF is above 0x7F.
  EXPECT_GT(CompareText1251("\xFF", "\x7F"), 0);
}

std::vector<std::string> Column(const RecordList& list, std::size_t column) {
  std::vector<std::string> values;
  for (const PasswordRecord& r : list) values.push_back(r.Column(column));
  return values;
}

TEST(Sorting, SortsByNumberAsTextAndByFieldsStably) {
  RecordList list;
  for (int i = 12; i >= 1; --i) list.push_back(Rec(std::to_string(i), {}));
  SortRecords(list, 0);
  // Numbers are compared as text, so "10" comes before "2".
  EXPECT_EQ(Column(list, 0),
            (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));

  list = {Rec("1", {W1251("Борис")}), Rec("2", {"bob"}), Rec("3", {"Bob"}), Rec("4", {}),
          Rec("5", {""}), Rec("6", {"bob"})};
  SortRecords(list, 1);
  // A missing field sorts as empty; equal rows keep their order.
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"4", "5", "3", "2", "6", "1"}));
  // Column 6 is the note field, empty in every record, so the sort only proves it keeps the order.
  SortRecords(list, 6);  // no record has a note: the order stays
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"4", "5", "3", "2", "6", "1"}));
}

}  // namespace
}  // namespace zlv
