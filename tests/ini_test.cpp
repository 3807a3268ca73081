/*
 * Tests the INI settings reader and writer. ReadIniString gives IniReadErrorText for a missing
 * file, section or key, where ReadIniValue gives nullopt. WriteIniString changes or adds one line
 * and keeps every other byte, line ends included. Each test works on ZLV.ini in a fresh TempDir
 * through the Read and Text helpers. ReadKeyPair falls back to the built-in pair when no keys are
 * stored and parses decimal or $-hex 32-bit values, refusing zero and anything out of range with
 * an Error that names the key.
 */
#include "core/IniFile.h"

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/Cp1251.h"
#include "core/KeySettings.h"
#include "crypt/CryptLib.h"
#include "crypt/DefaultKeys.h"

namespace zlv {
namespace {

class IniTest : public ::testing::Test {
 protected:
  // Declared before ini, because members are initialised in declaration order and ini is built
  // from dir.
  test::TempDir dir;
  std::string ini = dir.File("ZLV.ini");

  std::string Read(std::string_view section, std::string_view key) { return ReadIniString(section, key, ini); }
  std::string Text() { return test::ReadFileText(ini); }
};

TEST_F(IniTest, MissingFileSectionOrKeyReadsTheDefaultText) {
  EXPECT_EQ(Cp1251ToUtf8(IniReadErrorText()), "Ошибка при считывании параметра");
  EXPECT_EQ(Read("UsersName", "bob"), IniReadErrorText());
  EXPECT_EQ(ReadIniValue("UsersName", "bob", ini), std::nullopt);
  // CR LF line ends, as the writer itself produces.
  test::WriteFileText(ini, "[UsersName]\r\nann=1\r\n");
  EXPECT_EQ(Read("UsersName", "bob"), IniReadErrorText());
  EXPECT_EQ(Read("UsersFiles", "ann"), IniReadErrorText());
  EXPECT_EQ(Read("UsersName", "ann"), "1");
  // A folder where the file should be reads like a missing file.
  EXPECT_EQ(ReadIniString("UsersName", "ann", dir.Path().string()), IniReadErrorText());
}

TEST_F(IniTest, FirstWriteCreatesTheFileWithOneSectionAndKey) {
  WriteIniString("UsersFiles", "bob", "/home/bob/a.zlv", ini);
  EXPECT_EQ(Text(), "[UsersFiles]\r\nbob=/home/bob/a.zlv\r\n");
  EXPECT_EQ(Read("UsersFiles", "bob"), "/home/bob/a.zlv");
}

TEST_F(IniTest, ReadingFollowsTheProfileRules) {
  const std::string longValue(3000, 'x');
  // One lone CR ends the section line, text after ']' is ignored, and the comment and the key
  // before any section belong to no section.
  test::WriteFileText(ini,
                      "; comment=1\n"
                      "orphan=before any section\n"
                      "  [ Users Name ]  trailing\r"
                      "  spaced   =   value with  blanks  \r\n"
                      "dq=\"quoted \"\r\n"
                      "sq='single'\r\n"
                      "half=\"open\r\n"
                      "mixed=\"a'\r\n"
                      "empty=\r\n"
                      "eq=a=b\r\n"
                      "long=" + longValue + "\r\n"
                      "dup=first\r\n"
                      "dup=second\r\n"
                      "[Other]\r\n"
                      "only=other\r\n"
                      "[users name]\r\n"
                      "only=second section\r\n" +
                      W1251("[Раздел]\r\nЁЛКА=ель\r\n"));
  const struct {
    std::string section, key, value;
  } cases[] = {
      {"Users Name", "spaced", "value with  blanks"},
      {"USERS NAME", "  SPACED ", "value with  blanks"},
      {"Users Name", "dq", "quoted "},
      {"Users Name", "sq", "single"},
      {"Users Name", "half", "\"open"},
      {"Users Name", "mixed", "\"a'"},
      {"Users Name", "empty", ""},
      {"Users Name", "eq", "a=b"},
      {"Users Name", "long", std::string(IniReadLimit, 'x')},
      {"Users Name", "dup", "first"},
      {"Other", "only", "other"},
      {W1251("раздел"), W1251("ёлка"), W1251("ель")},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(Read("Users Name", "; comment"), IniReadErrorText());
  EXPECT_EQ(Read("Users Name", "orphan"), IniReadErrorText());
  // Only the first section of a name is looked at.
  EXPECT_EQ(Read("Users Name", "only"), IniReadErrorText());
}

TEST_F(IniTest, WriteReplacesOneValueAndKeepsEveryOtherLine) {
  const std::string before =
      "; settings\n"
      "\n"
      "[UsersName]\n"
      "Ann = 111\n"
      "bob=222\n"
      "\n"
      "[ZLVSettings]\r\n"
      "FlattbMain=True";
  test::WriteFileText(ini, before);

  // The line keeps its own key spelling and LF end, loses the blanks around '=', and gets the new
  // value.
  WriteIniString("usersname", "ANN", "333", ini);  // names match without regard to case
  EXPECT_EQ(Text(),
            "; settings\n\n[UsersName]\nAnn=333\nbob=222\n\n[ZLVSettings]\r\nFlattbMain=True");

  WriteIniString("UsersName", "carl", "444", ini);  // after the section's last line, before the blank
  EXPECT_EQ(Text(),
            "; settings\n\n[UsersName]\nAnn=333\nbob=222\ncarl=444\r\n\n[ZLVSettings]\r\nFlattbMain=True");

  // The file ended without a line end, so one is added before the new key.
  WriteIniString("ZLVSettings", "AddKey", "5", ini);  // the last line gets an end first
  EXPECT_EQ(Text(),
            "; settings\n\n[UsersName]\nAnn=333\nbob=222\ncarl=444\r\n\n[ZLVSettings]\r\nFlattbMain=True\r\n"
            "AddKey=5\r\n");

  // A new section goes at the end, after an empty line.
  WriteIniString("UsersFiles", "ann", "/x", ini);
  EXPECT_TRUE(Text().ends_with("AddKey=5\r\n\r\n[UsersFiles]\r\nann=/x\r\n"));
  EXPECT_EQ(Read("UsersName", "bob"), "222");
  EXPECT_EQ(Read("UsersName", "ann"), "333");
}

TEST_F(IniTest, FlatButtonsToggleWritesFalseThenTrue) {
  WriteIniString("ZLVSettings", "FlattbMain", "False", ini);
  EXPECT_EQ(Read("ZLVSettings", "FlattbMain"), "False");
  WriteIniString("ZLVSettings", "FlattbMain", "True", ini);
  // Writing the same key twice leaves one line, not two.
  EXPECT_EQ(Text(), "[ZLVSettings]\r\nFlattbMain=True\r\n");
}

TEST_F(IniTest, WhatOneLineCannotHoldIsRefusedAndNothingWritten) {
  test::WriteFileText(ini, "[UsersName]\r\nann=1\r\n");
  const struct {
    std::string section, key, value;
  } refused[] = {
      {"UsersName", "ann", "two\r\nlines"},
      {"UsersName", "ann", "lf\n"},
      {"UsersName", "ann", std::string("nul\0", 4)},
      {"UsersName", "", "x"},
      {"UsersName", "   ", "x"},
      {"UsersName", "a=b", "x"},
      {"UsersName", "[a", "x"},
      {"UsersName", ";a", "x"},
      {"UsersName", "a\nb", "x"},
      {"Users]Name", "a", "x"},
      {"", "a", "x"},
  };
  for (const auto& r : refused) {
    EXPECT_THROW(WriteIniString(r.section, r.key, r.value, ini), Error) << r.key << "/" << r.value;
  }
  // Every refusal comes before anything is written, so the file is unchanged.
  EXPECT_EQ(Text(), "[UsersName]\r\nann=1\r\n");
}

TEST_F(IniTest, FailedWriteReportsUnableToWrite) {
  const std::string inMissingFolder = dir.File("no-such-folder/ZLV.ini");
  try {
    WriteIniString("UsersName", "a", "b", inMissingFolder);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message holds the path exactly as given.
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + inMissingFolder);
  }
  // A folder in place of the file is neither read as empty nor replaced.
  EXPECT_THROW(WriteIniString("UsersName", "a", "b", dir.Path().string()), Error);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

TEST_F(IniTest, KeyPairDefaultsToTheBuiltInPair) {
  // No file yet, so both keys come from the built-in pair.
  KeyPair pair = ReadKeyPair(ini);
  EXPECT_EQ(pair.AddKey, BuiltInAddKey);
  EXPECT_EQ(pair.MultKey, BuiltInMultKey);

  WriteIniString("ZLVSettings", "MultKey", "-2147483648", ini);
  pair = ReadKeyPair(ini);
  EXPECT_EQ(pair.AddKey, BuiltInAddKey);
  // The minimum int32 is written as -2147483647 - 1, since the literal 2147483648 does not fit in
  // int.
  EXPECT_EQ(pair.MultKey, -2147483647 - 1);

  WriteIniString("ZLVSettings", "AddKey", "$7FFFFFFF", ini);
  TCryptLib crypt;
  // ApplyKeyPair puts both keys into the cipher.
  ApplyKeyPair(crypt, ReadKeyPair(ini));
  EXPECT_EQ(crypt.AddKey(), 2147483647);
  EXPECT_EQ(crypt.MultKey(), -2147483647 - 1);
}

TEST_F(IniTest, BadKeyValuesAreRefusedWithAClearMessage) {
  // Zero, non-numbers, trailing text, values beyond int32 in both directions, more than 32 bits of
  // hex, and an empty value are all refused.
  for (const char* bad : {"0", "abc", "12x", "2147483648", "-2147483649", "$100000000", ""}) {
    WriteIniString("ZLVSettings", "AddKey", bad, ini);
    try {
      ReadKeyPair(ini);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const Error& e) {
      // The message is CP1251 and is converted before it is searched.
      const std::string message = Cp1251ToUtf8(e.what());
      EXPECT_NE(message.find("AddKey"), std::string::npos) << message;
      EXPECT_NE(message.find("не равное 0"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace zlv
