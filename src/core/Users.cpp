/*
 * Decides login and user creation against the settings file: a user exists when it has a check
 * string, and a password is verified by keying a cipher instance and testing it against that
 * string. A successful login keys the store's cipher, names the current user and loads that user's
 * last file; creation validates the name, writes a fresh check string and logs in without loading.
 */
#include "core/Users.h"

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/TextLines.h"

namespace zlv {

std::string LoginMismatchMessage() { return W1251("Имя пользователя и пароль не совпадают."); }
std::string LastFileMissingMessage() { return W1251("Последний использовавшийся Вами файл не найден"); }
std::string CreateUserQuestion() {
  return W1251("Создать нового пользователя с введенным именем пользователя и паролем?");
}
std::string EmptyNameOrPasswordMessage() {
  return W1251("Использование программы пользователем без имени или пароля недопустимо.");
}

std::string InvalidUserNameReason(const std::string& name) {
  if (name.empty()) return EmptyNameOrPasswordMessage();
  // The view with explicit length 3 keeps the NUL in the searched set; a plain literal would end
  // at it.
  if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return W1251("Имя пользователя не может содержать перевод строки или символ с кодом 0.");
  }
  // In INI syntax "=" separates key and value, "[" and "]" mark a section and a leading ";" marks
  // a comment line.
  if (name.find_first_of("=[]") != std::string::npos) {
    return W1251("Имя пользователя не может содержать символы «=», «[» и «]».");
  }
  if (IsControlOrBlank(name.front()) || IsControlOrBlank(name.back())) {
    return W1251("Имя пользователя не может начинаться или заканчиваться пробелом или управляющим символом.");
  }
  if (name.front() == ';') return W1251("Имя пользователя не может начинаться с «;».");
  return {};
}

bool UserExists(const TRecordStore& store, const std::string& name) {
  return ReadIniValue(SectionUsersName, name, store.SettingsFile()).has_value();
}

bool CheckUserPassword(const TRecordStore& store, TCryptLib& crypt, const std::string& name,
                       const std::string& password) {
  crypt.SetPassword(password);
  // The check string may carry blanks at its ends; the password is used as typed.
  const std::string stored = ReadIniString(SectionUsersName, name, store.SettingsFile());
  return crypt.CheckPassword(std::string(TrimControls(stored)), password);
}

LoginResult LoginUser(TRecordStore& store, TCryptLib& loginCrypt, const std::string& name,
                      const std::string& password) {
  if (!CheckUserPassword(store, loginCrypt, name, password)) return {};

  // Cannot throw here: loginCrypt already accepted the same password.
  store.CryptLib.SetPassword(password);
  store.CryptLib.Tag = 1;
  // Set before the load, which writes the user's last-file entry under this name.
  MyUnit.CurrentUser.Name = name;

  LoginResult result{true, false};
  try {
    // A user without a last-file entry has nothing to load.
    if (const auto path = ReadIniValue(SectionUsersFiles, name, store.SettingsFile())) {
      LoadRecordFile(store, *path, true);
      result.LastFileLoaded = true;
    }
  } catch (const std::exception&) {
    result.LastFileLoaded = false;
  }
  return result;
}

void CheckNewUserName(const TRecordStore& store, const std::string& name) {
  if (name.empty()) throw TUserRefused(EmptyNameOrPasswordMessage());
  if (const std::string reason = InvalidUserNameReason(name); !reason.empty()) throw TUserRefused(reason);
  if (UserExists(store, name)) {
    throw TUserRefused(FormatMessage(
        W1251("Пользователь «%s» уже существует. Войдите под этим именем с его паролем или выберите другое имя."),
        name));
  }
}

void CreateUser(TRecordStore& store, const std::string& name, const std::string& password) {
  if (name.empty() || password.empty()) throw TUserRefused(EmptyNameOrPasswordMessage());
  CheckNewUserName(store, name);
  store.CryptLib.SetPassword(password);
  const std::string check = store.CryptLib.MakePasswordCheck();
  // The check string is built from a clock-seeded salt, so each creation gives different text; a
  // failed write throws before Tag and the current user change.
  WriteIniString(SectionUsersName, name, check, store.SettingsFile());
  store.CryptLib.Tag = 1;
  MyUnit.CurrentUser.Name = name;
}

}  // namespace zlv
