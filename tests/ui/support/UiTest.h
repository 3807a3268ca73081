// Helpers shared by the window tests: a program folder of one's own, users
// and record files made through the core, the two windows as start-up makes
// them, and typing as a person would.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/MyUnit.h"
#include "ui/Main.h"
#include "ui/UserPwd.h"

namespace zlv::uitest {

// Once per test program: message boxes and file dialogs take queued answers
// (Dialogs::QueueAnswer/QueueFileName) and are recorded, web addresses are
// recorded instead of opened, and closing the last window ends nothing.
void PrepareUiTests();

// A fresh program folder for one test. MyUnit starts afresh with ProgramDir
// pointing here (so "ZLV.ini" lives here); MyUnit is reset again at the end.
class TProgramDir {
 public:
  TProgramDir();
  ~TProgramDir();
  TProgramDir(const TProgramDir&) = delete;
  TProgramDir& operator=(const TProgramDir&) = delete;

  // The folder, with a trailing separator.
  QString Path() const;
  // A file in the folder: as the user picks it, and as the core names it.
  QString FilePath(const QString& name) const;
  std::string File(const QString& name) const;
  // "ZLV.ini" in the folder (Windows-1251 path).
  std::string SettingsFile() const;
  // A value of the settings file; nullopt when absent.
  std::optional<std::string> Setting(std::string_view section, const std::string& key) const;

  // A user with a check string for password, made through the core as the
  // login window's user creation makes it (MyUnit is left as it was).
  void AddUser(const std::string& name, const std::string& password) const;
  // Makes path the user's last record file.
  void SetLastFile(const std::string& name, const std::string& path) const;
  // A record file enciphered with password under the installation key pair.
  void WriteRecordFile(const std::string& path, const RecordList& records,
                       const std::string& password) const;
  RecordList ReadRecordFile(const std::string& path, const std::string& password) const;

 private:
  QTemporaryDir FDir;
};

// The main window and the hidden login window, wired and keyed as start-up
// does, over a program folder. The main window is shown (not activated).
class TProgramWindows {
 public:
  explicit TProgramWindows(const TProgramDir& dir);
  ~TProgramWindows();

  ui::TfmMain& Main() { return *FMain; }
  ui::TfmUserPwd& Login() { return *FLogin; }

  // Types name and password into the login window and presses "&Вход".
  void LogIn(const QString& name, const QString& password);
  // A child of the login window by object name (its controls).
  template <typename T>
  T* LoginControl(const char* name) {
    return FLogin->findChild<T*>(QString::fromLatin1(name));
  }

 private:
  std::unique_ptr<ui::TfmMain> FMain;
  ui::TfmUserPwd* FLogin = nullptr;
};

// Sends text to widget one character at a time, as key presses (works for
// Cyrillic, unlike QTest::keyClicks).
void TypeText(QWidget* widget, const QString& text);

// Runs action, which opens a modal window; closes that window as soon as
// it is up and returns its title (empty when none came up).
QString RunClosingModal(const std::function<void()>& action);

// Core text from UTF-8 source text.
std::string Cp(const QString& text);

// A record with all six fields.
PasswordRecord MakeRecord(const QString& number, const QString& name, const QString& password = {},
                          const QString& resource = {}, const QString& note = {});
// count records numbered 1..count with sample names, passwords and resources.
RecordList SampleRecords(int count);

}  // namespace zlv::uitest

