// Login and user creation, without windows: the windows ask the questions
// and show the messages, this decides and changes the state.
//
// Both cipher instances (store.CryptLib and the login's own) must carry the
// key pair of the settings file before anything here is called: the callers
// (the windows, the command-line tool) apply ReadKeyPair/ApplyKeyPair
// (core/KeySettings.h) to both at start. All settings go to
// store.SettingsFile().
#pragma once

#include <string>

#include "core/MyUnit.h"
#include "crypt/Error.h"

namespace zlv {

// A refusal the user is told about in a plain message box (not an error box).
class TUserRefused : public Error {
 public:
  using Error::Error;
};

struct LoginResult {
  bool Accepted = false;        // false: name and password do not match
  bool LastFileLoaded = false;  // false after acceptance: LastFileMissingMessage()
};

// The check of the login, without its side effects: keys crypt with password
// (throws "TCryptLib.Password is too long"), reads name's check string from
// the settings file, trims bytes 0..32 from its ends (the password is used as
// typed) and verifies the password against it. False for a wrong password or
// a name without a check string.
bool CheckUserPassword(const TRecordStore& store, TCryptLib& crypt, const std::string& name,
                       const std::string& password);

// The login: keys loginCrypt with password (throws "TCryptLib.Password is too
// long" before anything is read), verifies it against the user's check string
// in the settings file, and on success keys store.CryptLib, sets its Tag to 1,
// sets MyUnit.CurrentUser and loads the user's last record file (a failure
// there is caught and reported through LastFileLoaded).
LoginResult LoginUser(TRecordStore& store, TCryptLib& loginCrypt, const std::string& name,
                      const std::string& password);

// Creates the user name with password and logs them in with the list as it
// is. Throws TUserRefused (empty name or password, a name the settings file
// cannot hold, a name that already has a check string) before anything
// changes; a settings write that fails throws zlv::Error and the user is not
// logged in.
void CreateUser(TRecordStore& store, const std::string& name, const std::string& password);

// Throws TUserRefused when name cannot be a new user's (empty, a name the
// settings file cannot hold, or taken), so a front end can refuse it before
// asking for a password.
void CheckNewUserName(const TRecordStore& store, const std::string& name);

// Why name cannot be a user name, or empty when it can.
std::string InvalidUserNameReason(const std::string& name);

// True when the settings file has a check string for name.
bool UserExists(const TRecordStore& store, const std::string& name);

// Messages of the login (Windows-1251).
std::string LoginMismatchMessage();      // "Имя пользователя и пароль не совпадают."
std::string LastFileMissingMessage();    // "Последний использовавшийся Вами файл не найден"
std::string CreateUserQuestion();        // "Создать нового пользователя с введенным ..."
std::string EmptyNameOrPasswordMessage();  // "Использование программы пользователем ..."

}  // namespace zlv
