/*
 * Helpers for the window tests: a temporary program folder that owns the global MyUnit state for
 * one test, core calls that make users and enciphered record files there, and the two windows
 * built the way start-up builds them. A TProgramDir must exist before TProgramWindows, since the
 * windows are given its folder and use the settings file it fills. Users and record files both
 * take the key pair read from that folder's ZLV.ini, so WriteRecordFile and ReadRecordFile undo
 * each other for one password. Qt text is handed to the core through ui::ToCp.
 */
#include "UiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/KeySettings.h"
#include "core/Users.h"
#include "crypt/MemoryStream.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/Shell.h"
#include "ui/Text.h"

namespace zlv::uitest {

void PrepareUiTests() {
  ui::Dialogs::SetTestMode(true);
  ui::Shell::SetRecording(true);
  // Keeps QApplication from quitting when a test closes its last visible window.
  QApplication::setQuitOnLastWindowClosed(false);
}

TProgramDir::TProgramDir() {
  // The global state is reset first, so ProgramDir and the logged-in user from an earlier test
  // cannot leak in.
  MyUnit = TMyUnitState{};
  MyUnit.ProgramDir = ui::ToCp(Path());
  ui::Dialogs::TakeShown();  // nothing left over from an earlier test
  // Queued file presets and recorded shell requests are drained the same way.
  ui::Dialogs::TakeFilePresets();
  ui::Shell::TakeRequests();
}

// Resetting at the end keeps the next test from finding ProgramDir pointing at this folder, which
// QTemporaryDir removes along with the object.
TProgramDir::~TProgramDir() { MyUnit = TMyUnitState{}; }

// The trailing '/' lets FilePath join names by plain concatenation, so a folder "/tmp/x" gives
// "/tmp/x/ZLV.ini".
QString TProgramDir::Path() const { return FDir.path() + QLatin1Char('/'); }
QString TProgramDir::FilePath(const QString& name) const { return Path() + name; }
std::string TProgramDir::File(const QString& name) const { return ui::ToCp(FilePath(name)); }
std::string TProgramDir::SettingsFile() const { return File(QStringLiteral("ZLV.ini")); }

std::optional<std::string> TProgramDir::Setting(std::string_view section,
                                                const std::string& key) const {
  return ReadIniValue(section, key, SettingsFile());
}

void TProgramDir::AddUser(const std::string& name, const std::string& password) const {
  // CreateUser logs the new user in by setting MyUnit.CurrentUser; saving and restoring it lets
  // the windows start with nobody logged in.
  const myUser saved = MyUnit.CurrentUser;
  TRecordStore store;
  store.SettingsPath = SettingsFile();
  // The store uses the key pair read from the settings file, the same file the login window works
  // against.
  ApplyKeyPair(store.CryptLib, ReadKeyPair(SettingsFile()));
  CreateUser(store, name, password);
  MyUnit.CurrentUser = saved;
}

void TProgramDir::SetLastFile(const std::string& name, const std::string& path) const {
  WriteIniString(SectionUsersFiles, name, path, SettingsFile());
}

void TProgramDir::WriteRecordFile(const std::string& path, const RecordList& records,
                                  const std::string& password) const {
  TCryptLib crypt;
  ApplyKeyPair(crypt, ReadKeyPair(SettingsFile()));
  crypt.SetPassword(password);
  // Records become text, are enciphered in place in the stream, and only then are written out in
  // one atomic write.
  TMemoryStream stream(BuildRecordText(records));
  crypt.EncryptStream(stream);
  WriteFileAtomically(path, stream.View());
}

// Reverses WriteRecordFile: it needs the same key pair and password, and parses the deciphered
// text into a new list.
RecordList TProgramDir::ReadRecordFile(const std::string& path, const std::string& password) const {
  TCryptLib crypt;
  ApplyKeyPair(crypt, ReadKeyPair(SettingsFile()));
  crypt.SetPassword(password);
  TMemoryStream stream;
  stream.Assign(ReadWholeFile(path));
  crypt.DecryptStream(stream);
  RecordList records;
  ParseRecordText(stream.View(), records);
  return records;
}

TProgramWindows::TProgramWindows(const TProgramDir& dir) {
  FMain = std::make_unique<ui::TfmMain>();
  FLogin = new ui::TfmUserPwd(FMain->Store(), FMain.get());
  FMain->SetLoginWindow(FLogin);
  MyUnit.ProgramDir = ui::ToCp(dir.Path());  // the main window set it to the test program's folder
  // Keys are applied only after ProgramDir has been pointed back at the test folder.
  ui::ApplyInstallationKeys(*FMain, *FLogin);
  FMain->show();
}

TProgramWindows::~TProgramWindows() = default;

void TProgramWindows::LogIn(const QString& name, const QString& password) {
  auto* userName = LoginControl<QLineEdit>("cbUserName");
  auto* pwd = LoginControl<QLineEdit>("edPwd");
  // Clearing first matters when text was typed earlier, as the shots test does before calling
  // LogIn; otherwise the new text would be added to the old.
  userName->clear();
  pwd->clear();
  TypeText(userName, name);
  TypeText(pwd, password);
  QTest::mouseClick(LoginControl<QPushButton>("btEnter"), Qt::LeftButton);
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    // Each character goes as one key click with no key code but with its text, so the widget
    // inserts exactly that character.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

QString RunClosingModal(const std::function<void()>& action) {
  QString title;
  QTimer poll;
  // The timer fires inside the event loop of the modal window that action opens; each tick closes
  // the active modal widget and keeps its title, so after several modals the last one's title is
  // returned.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      title = modal->windowTitle();
      modal->close();
    }
  });
  // Polls every 10 ms; the timer stops when poll is destroyed on return.
  poll.start(10);
  action();
  return title;
}

std::string Cp(const QString& text) { return ui::ToCp(text); }

PasswordRecord MakeRecord(const QString& number, const QString& name, const QString& password,
                          const QString& resource, const QString& note) {
  // The number goes first, then the fields in the order name, password, resource, two fixed date
  // strings and note.
  return PasswordRecord{Cp(number),
                        {Cp(name), Cp(password), Cp(resource), "01.02.2024", "31.12.2025", Cp(note)}};
}

RecordList SampleRecords(int count) {
  static const QStringList names = {QStringLiteral("ivanov"), QStringLiteral("Петров"),
                                    QStringLiteral("admin"), QStringLiteral("Сидорова")};
  static const QStringList resources = {QStringLiteral("почта mail.example"),
                                        QStringLiteral("https://bank.example/"),
                                        QStringLiteral("Сервер 1С"), QStringLiteral("Wi-Fi дома")};
  RecordList records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    // Names and resources cycle by i modulo four: record 3 gets "Сидорова", "Wi-Fi дома", password
    // "pw3x!Q" and note "рабочий", and record 4 gets "ivanov". Every third record has that note;
    // the others get a single space.
    records.push_back(MakeRecord(QString::number(i), names[i % names.size()],
                                 QStringLiteral("pw%1x!Q").arg(i), resources[i % resources.size()],
                                 i % 3 == 0 ? QStringLiteral("рабочий") : QStringLiteral(" ")));
  }
  return records;
}

}  // namespace zlv::uitest
