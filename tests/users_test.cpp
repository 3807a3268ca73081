/*
 * Tests the core's user creation, login and password checks against a settings file in a temporary
 * folder. Each test starts from reset global MyUnit state and from a store whose settings path and
 * key pair come from that file. LoginInNewRun imitates a later program start with a fresh store
 * and crypt object, and keeps the store in fresh so that assertions can look at it. The tests
 * check results, the stored check string, the crypt object's Tag and password, MyUnit's current
 * user and file, and the exact refusal texts.
 */
#include "core/Users.h"

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/KeySettings.h"

namespace zlv {
namespace {

class UsersTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // ini can be initialised from dir because dir is declared, and so constructed, first.
  std::string ini = dir.File("ZLV.ini");
  TRecordStore store;
  // A crypt object keyed like the login window's, for tests that call LoginUser or
  // CheckUserPassword directly.
  TCryptLib loginCrypt;

  void SetUp() override {
    MyUnit = TMyUnitState{};
    Prepare(store);
    ApplyKeyPair(loginCrypt, ReadKeyPair(ini));
  }
  void TearDown() override { MyUnit = TMyUnitState{}; }

  void Prepare(TRecordStore& s) {
    s.SettingsPath = ini;
    ApplyKeyPair(s.CryptLib, ReadKeyPair(ini));
  }

  // The check string stored for name under SectionUsersName.
  std::string Check(const std::string& name) { return ReadIniString(SectionUsersName, name, ini); }

  // A later run of the program: fresh instances, nobody logged in.
  LoginResult LoginInNewRun(const std::string& name, const std::string& password) {
    // Resetting MyUnit drops the current user and file, so only what this login sets can be seen
    // afterwards.
    MyUnit = TMyUnitState{};
    // Replacing fresh destroys the store of the previous call; tests read fresh only after the
    // latest call.
    fresh = std::make_unique<TRecordStore>();
    Prepare(*fresh);
    TCryptLib login;
    ApplyKeyPair(login, ReadKeyPair(ini));
    return LoginUser(*fresh, login, name, password);
  }
  std::unique_ptr<TRecordStore> fresh;
};

TEST_F(UsersTest, CreatedUserCanLogInLater) {
  store.Records = {PasswordRecord{"1", {"kept"}}};
  CreateUser(store, W1251("Борис"), "pw");
  // The stored check string is 32 characters long.
  EXPECT_EQ(Check(W1251("Борис")).size(), 32u);
  EXPECT_EQ(store.CryptLib.Tag, 1);
  EXPECT_EQ(store.CryptLib.Password(), "pw");
  EXPECT_EQ(MyUnit.CurrentUser.Name, W1251("Борис"));
  EXPECT_EQ(store.Records.size(), 1u);  // creation loads nothing

  const LoginResult result = LoginInNewRun(W1251("бОРИС"), "pw");  // names match without regard to case
  EXPECT_TRUE(result.Accepted);
  EXPECT_FALSE(result.LastFileLoaded);  // no last file yet
  EXPECT_EQ(fresh->CryptLib.Password(), "pw");
  EXPECT_EQ(fresh->CryptLib.Tag, 1);
  // The current user keeps the casing typed at login, not the casing used at creation.
  EXPECT_EQ(MyUnit.CurrentUser.Name, W1251("бОРИС"));
}

TEST_F(UsersTest, WrongPasswordOrUnknownNameChangesNothing) {
  CreateUser(store, "bob", "right");
  // The cases are a wrong password, a password differing only in case, an unknown name and an
  // empty password.
  for (const auto& [name, password] : {std::pair<std::string, std::string>{"bob", "wrong"},
                                       {"bob", "Right"},
                                       {"ann", "right"},
                                       {"bob", ""}}) {
    const LoginResult result = LoginInNewRun(name, password);
    EXPECT_FALSE(result.Accepted) << name << "/" << password;
    // A refused login leaves the new store untagged, with its default password, and nobody logged
    // in.
    EXPECT_EQ(fresh->CryptLib.Tag, 0);
    EXPECT_EQ(fresh->CryptLib.Password(), "738215");  // the component default, untouched
    EXPECT_EQ(MyUnit.CurrentUser.Name, "");
  }
}

TEST_F(UsersTest, PasswordIsUsedExactlyAsTyped) {
  // The password has a leading blank and a trailing tab, and only the exact same text is accepted.
  CreateUser(store, "bob", " pw\t");
  EXPECT_FALSE(LoginInNewRun("bob", "pw").Accepted);
  EXPECT_FALSE(LoginInNewRun("bob", " pw").Accepted);
  EXPECT_TRUE(LoginInNewRun("bob", " pw\t").Accepted);
  EXPECT_EQ(fresh->CryptLib.Password(), " pw\t");
}

TEST_F(UsersTest, CheckStringIsTrimmedOfBlanksAndControls) {
  CreateUser(store, "bob", "pw");
  const std::string check = Check("bob");
  // Wrapping the stored check string in control characters and spaces still lets the login
  // succeed, so surrounding blanks and controls are ignored when it is read.
  WriteIniString(SectionUsersName, "bob", "\x01 " + check + " \x1f", ini);
  EXPECT_TRUE(LoginInNewRun("bob", "pw").Accepted);
}

TEST_F(UsersTest, LoginLoadsTheLastFile) {
  CreateUser(store, "bob", "pw");
  store.Records = {PasswordRecord{"1", {"ann", "secret"}}};
  const std::string path = dir.File("bob.zlv");
  // The settings never name bob.zlv otherwise, so saving with true is what makes it bob's last
  // file here.
  SaveRecordFile(store, path, true);

  const LoginResult result = LoginInNewRun("bob", "pw");
  EXPECT_TRUE(result.Accepted);
  EXPECT_TRUE(result.LastFileLoaded);
  EXPECT_EQ(fresh->Records, store.Records);
  // The loaded file also becomes the current file.
  EXPECT_EQ(MyUnit.CurrentFileName, path);
}

TEST_F(UsersTest, UnreadableLastFileStillLogsIn) {
  CreateUser(store, "bob", "pw");
  // One path names a missing file and one names the folder itself; neither can be read as a record
  // file.
  for (const std::string& last : {dir.File("gone.zlv"), dir.Path().string()}) {
    WriteIniString(SectionUsersFiles, "bob", last, ini);
    const LoginResult result = LoginInNewRun("bob", "pw");
    EXPECT_TRUE(result.Accepted);
    EXPECT_FALSE(result.LastFileLoaded);
    // The password is still applied (Tag 1), though no records are loaded and no current file is
    // set.
    EXPECT_EQ(fresh->CryptLib.Tag, 1);
    EXPECT_TRUE(fresh->Records.empty());
    EXPECT_EQ(MyUnit.CurrentFileName, "");
  }
}

TEST_F(UsersTest, PasswordCheckAloneChangesNothingElse) {
  CreateUser(store, "bob", "pw");
  store.Records = {PasswordRecord{"1", {"ann"}}};
  SaveRecordFile(store, dir.File("bob.zlv"), true);
  // Reset after saving, so the checks below start with nobody logged in and no current file.
  MyUnit = TMyUnitState{};
  TRecordStore other;
  Prepare(other);

  // Names match without regard to case, and the password is set on the crypt object passed in.
  EXPECT_TRUE(CheckUserPassword(other, loginCrypt, "BOB", "pw"));
  EXPECT_EQ(loginCrypt.Password(), "pw");
  EXPECT_FALSE(CheckUserPassword(other, loginCrypt, "bob", "pw "));
  EXPECT_FALSE(CheckUserPassword(other, loginCrypt, "ann", "pw"));
  // A 13-character password throws instead of returning false.
  EXPECT_THROW(CheckUserPassword(other, loginCrypt, "bob", "1234567890123"), Error);
  // Only loginCrypt is changed: other stays untagged and empty, and nobody is logged in.
  EXPECT_EQ(other.CryptLib.Tag, 0);
  EXPECT_TRUE(other.Records.empty());
  EXPECT_EQ(MyUnit.CurrentUser.Name, "");
  EXPECT_EQ(MyUnit.CurrentFileName, "");
}

TEST_F(UsersTest, TwelveCharacterPasswordsOnly) {
  // Twelve characters is the longest password accepted; a 13th character raises Error with the
  // text below.
  CreateUser(store, "bob", "123456789012");
  EXPECT_TRUE(LoginInNewRun("bob", "123456789012").Accepted);

  try {
    LoginUser(store, loginCrypt, "bob", "1234567890123");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "TCryptLib.Password is too long");
  }

  TRecordStore other;
  Prepare(other);
  MyUnit = TMyUnitState{};
  EXPECT_THROW(CreateUser(other, "ann", "1234567890123"), Error);
  // Check equals IniReadErrorText(), so the failed creation wrote no check string for ann.
  EXPECT_EQ(Check("ann"), IniReadErrorText());
  EXPECT_EQ(other.CryptLib.Tag, 0);
  EXPECT_EQ(MyUnit.CurrentUser.Name, "");
}

TEST_F(UsersTest, CreationIsRefusedForEmptyBadOrExistingNames) {
  CreateUser(store, "bob", "pw");
  const std::string bobCheck = Check("bob");
  MyUnit = TMyUnitState{};
  // Each entry pairs a refused name or password with the exact text of the TUserRefused it raises.
  const struct {
    std::string name, password, message;
  } refused[] = {
      {"", "pw", "Использование программы пользователем без имени или пароля недопустимо."},
      {"ann", "", "Использование программы пользователем без имени или пароля недопустимо."},
      {"a=b", "pw", "Имя пользователя не может содержать символы «=», «[» и «]»."},
      {"[ann", "pw", "Имя пользователя не может содержать символы «=», «[» и «]»."},
      {"ann]", "pw", "Имя пользователя не может содержать символы «=», «[» и «]»."},
      {"an\nn", "pw", "Имя пользователя не может содержать перевод строки или символ с кодом 0."},
      {"an\rn", "pw", "Имя пользователя не может содержать перевод строки или символ с кодом 0."},
      {std::string("an\0n", 4), "pw", "Имя пользователя не может содержать перевод строки или символ с кодом 0."},
      {" ann", "pw", "Имя пользователя не может начинаться или заканчиваться пробелом или управляющим символом."},
      {"ann\t", "pw", "Имя пользователя не может начинаться или заканчиваться пробелом или управляющим символом."},
      {"\x01" "ann", "pw", "Имя пользователя не может начинаться или заканчиваться пробелом или управляющим символом."},
      {";ann", "pw", "Имя пользователя не может начинаться с «;»."},
      {"BOB", "other", "Пользователь «BOB» уже существует. Войдите под этим именем с его паролем или выберите другое имя."},
  };
  for (const auto& r : refused) {
    try {
      CreateUser(store, r.name, r.password);
      ADD_FAILURE() << "accepted " << r.name;
    } catch (const TUserRefused& e) {
      // Messages come in Windows-1251 and are converted so they can be compared with the UTF-8
      // literals.
      EXPECT_EQ(Cp1251ToUtf8(e.what()), r.message);
    }
  }
  EXPECT_EQ(Check("bob"), bobCheck);
  EXPECT_EQ(MyUnit.CurrentUser.Name, "");
  // After all refusals the settings file holds only bob's entry, with CRLF line ends.
  EXPECT_EQ(test::ReadFileText(ini), "[UsersName]\r\nbob=" + bobCheck + "\r\n");

  // Inner blanks, a ';' after the first character, Cyrillic names and one-character names are all
  // valid.
  for (const std::string& good : std::vector<std::string>{"ann", "a b", "a;b", W1251("Ёлка-2"), "x"}) {
    EXPECT_EQ(InvalidUserNameReason(good), "") << good;
  }
}

TEST_F(UsersTest, FailedSettingsWriteLeavesNobodyLoggedIn) {
  // The folder "missing" does not exist, so writing the settings file fails.
  store.SettingsPath = dir.File("missing/ZLV.ini");
  EXPECT_THROW(CreateUser(store, "bob", "pw"), Error);
  // A failed write leaves the store untagged and nobody logged in.
  EXPECT_EQ(store.CryptLib.Tag, 0);
  EXPECT_EQ(MyUnit.CurrentUser.Name, "");
}

TEST_F(UsersTest, UserExistsFollowsTheSettingsFile) {
  EXPECT_FALSE(UserExists(store, "bob"));
  CreateUser(store, "bob", "pw");
  // UserExists ignores case but needs the whole name, so "bo" is not found.
  EXPECT_TRUE(UserExists(store, "Bob"));
  EXPECT_FALSE(UserExists(store, "bo"));
}

TEST(UserMessages, Texts) {
  // The messages are kept in Windows-1251, and converting them gives these texts.
  EXPECT_EQ(Cp1251ToUtf8(LoginMismatchMessage()), "Имя пользователя и пароль не совпадают.");
  EXPECT_EQ(Cp1251ToUtf8(LastFileMissingMessage()), "Последний использовавшийся Вами файл не найден");
  EXPECT_EQ(Cp1251ToUtf8(CreateUserQuestion()),
            "Создать нового пользователя с введенным именем пользователя и паролем?");
}

}  // namespace
}  // namespace zlv
