// The main window driven as a person would: its commands through menu,
// tool bar, keys and the list, with the file dialogs and questions answered.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QStatusBar>
#include <QToolButton>

#include "core/IniFile.h"
#include "core/MyUnit.h"
#include "lzh/LZH.h"
#include "support/UiTest.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/Product.h"
#include "ui/Shell.h"
#include "ui/Text.h"
#include "ui/UserPwd.h"

using namespace zlv;
using namespace zlv::uitest;
using zlv::ui::Dialogs;

namespace {

const QString NotSaved = QStringLiteral("Zelvane|Текущий файл не сохранен.");
const QString DeleteQuestion = QStringLiteral("Удаление записи|Удалить выделенную запись?");
// One password serves both to create Анна and to encrypt every record file, so her last file opens
// at login.
const std::string Password = "secret";

// Converts one column of each record through FromCp into a QString list, so expectations can be
// written as plain literals; no records give an empty list.
QStringList Column(const RecordList& records, std::size_t column) {
  QStringList texts;
  for (const auto& record : records) texts << ui::FromCp(record.Column(column));
  return texts;
}

}  // namespace

class MainTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TProgramDir> dir;
  std::unique_ptr<TProgramWindows> windows;
  // Path of Анна's last file, fixed in init; LogInWith writes the records there before each login.
  std::string listFile;

  ui::TfmMain& Main() { return windows->Main(); }
  QTableView* List() { return Main().List(); }
  QAction* Command(const char* name) { return Main().findChild<QAction*>(QString::fromLatin1(name)); }
  QStringList Names() { return Column(Main().Store().Records, 1); }
  void SelectRow(int row) { List()->selectRow(row); }
  // Clicks the middle of the column's section; sectionViewportPosition is in header viewport
  // coordinates, which is why the click goes to the viewport.
  void ClickHeader(int column) {
    QHeaderView* header = List()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  // Logs "Анна" in; her last file holds records.
  void LogInWith(const RecordList& records) {
    // The file must be written and named as last file before the login, which opens it; no box is
    // expected because the file exists.
    dir->WriteRecordFile(listFile, records, Password);
    dir->SetLastFile(Cp(QStringLiteral("Анна")), listFile);
    windows->LogIn(QStringLiteral("Анна"), QString::fromStdString(Password));
    QVERIFY(Main().LoggedIn());
    QCOMPARE(Dialogs::TakeShown(), QStringList());
  }
  // Keyboard shortcuts reach commands only in the active window, so tests that press keys wait
  // here until the main window is active.
  void ActivateMain() {
    Main().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
  }

 private slots:
  void initTestCase() { PrepareUiTests(); }

  void init() {
    dir = std::make_unique<TProgramDir>();
    dir->AddUser(Cp(QStringLiteral("Анна")), Password);
    listFile = dir->File(QStringLiteral("список.zlv"));
    windows = std::make_unique<TProgramWindows>(*dir);
    // Nobody is logged in at the start of any test; the login window is up.
    QTRY_VERIFY(windows->Login().isVisible());
  }

  void cleanup() {
    // The windows go before the folder they were built over; leftover boxes and file-dialog
    // presets are then drained so a failed test leaves nothing for the next.
    windows.reset();
    dir.reset();
    Dialogs::TakeShown();
    Dialogs::TakeFilePresets();
  }

  void FileAndRecordCommandsNeedLogin() {
    // Commands that work on a file or record stay disabled until a login; the others are enabled
    // from the start.
    const QList<const char*> needLogin = {"FileOpenCmd", "FileSaveCmd", "FileSaveAsCmd", "RcrdAdd",
                                          "RcrdEdit", "RcrdDelete", "ShowPasswords"};
    for (const char* name : needLogin) QVERIFY2(!Command(name)->isEnabled(), name);
    for (const char* name : {"Exit", "SiteEnter", "ShowEula", "ShowAbout"}) {
      QVERIFY2(Command(name)->isEnabled(), name);
    }
    LogInWith(SampleRecords(2));
    for (const char* name : needLogin) QVERIFY2(Command(name)->isEnabled(), name);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Zelvane - ") + ui::FromCp(listFile));
  }

  // Each row gives an action's object name, its caption with the & access key, shortcut, whether
  // it is shown, whether it has an icon, and its status tip; hidden actions still exist and are
  // checked.
  void Commands_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("hint");
    const QKeySequence none;
    QTest::newRow("open") << "FileOpenCmd" << "&Открыть" << QKeySequence(Qt::CTRL | Qt::Key_O) << true << true << "Открыть существующий файл";
    QTest::newRow("save") << "FileSaveCmd" << "&Сохранить" << QKeySequence(Qt::CTRL | Qt::Key_S) << true << true << "Сохранить текущий файл";
    QTest::newRow("save as") << "FileSaveAsCmd" << "Сохранить &как..." << none << true << false << "Сохранить текущий файл под новым именем";
    QTest::newRow("print") << "FilePrintCmd" << "&Печать" << QKeySequence(Qt::CTRL | Qt::Key_P) << false << false << "";
    QTest::newRow("printer") << "PrinterPrprts" << "Настройки принтера" << none << false << false << "";
    QTest::newRow("exit") << "Exit" << "В&ыход" << none << true << false << "";
    QTest::newRow("add") << "RcrdAdd" << "Соз&дать" << none << true << true << "Создать новую запись";
    QTest::newRow("edit") << "RcrdEdit" << "&Редактировать" << QKeySequence(Qt::CTRL | Qt::Key_E) << true << true << "Редактировать текущую запись";
    QTest::newRow("delete") << "RcrdDelete" << "&Удалить" << QKeySequence(Qt::Key_Delete) << true << true << "Удалить текущую запись";
    QTest::newRow("site") << "SiteEnter" << "&Посетить сайт разработчика" << QKeySequence(Qt::CTRL | Qt::Key_A) << true << false << "Посетить сайт разработчика";
    QTest::newRow("licence") << "ShowEula" << "&Лицензионное соглашение" << none << true << false << "Показать лицензионное соглашение";
    QTest::newRow("about") << "ShowAbout" << "&О программе" << none << true << false << "О программе";
    QTest::newRow("history") << "ShowVersionHistory" << "&История версий" << none << false << false << "Показать историю версий программы";
    QTest::newRow("generator") << "NGenerator" << "&Генератор" << none << false << false << "";
  }
  void Commands() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, visible);
    QFETCH(bool, icon);
    QFETCH(QString, hint);
    QAction* action = Command(name.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isVisible(), visible);
    QCOMPARE(!action->icon().isNull(), icon);
    QCOMPARE(action->statusTip(), hint);
    // The tooltip is compared only where there is a hint, since an action without its own tooltip
    // reports its caption instead.
    if (!hint.isEmpty()) QCOMPARE(action->toolTip(), hint);
  }

  void MenuAndToolBar() {
    QStringList menus;
    for (QAction* item : Main().menuBar()->actions()) {
      // Hidden menus stay in the menu bar's action list, so they are marked rather than left out.
      menus << item->text() + (item->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    }
    QCOMPARE(menus, (QStringList{"&Файл", "&Запись", "&Генератор (hidden)", "Настройки (hidden)", "&Помощь"}));
    auto* settings = Main().findChild<QMenu*>("NSettings");
    QStringList settingItems;
    for (QAction* item : settings->actions()) settingItems << item->text();
    // The empty strings are separators.
    QCOMPARE(settingItems, (QStringList{"Установить пароль", "", "Плоские кнопки на панели", "", "Шрифт в таблице"}));
    // Flat buttons are on at start, matching the autoRaise check below.
    QVERIFY(Command("NFlattbMain")->isChecked());

    auto* toolBar = Main().findChild<QToolBar*>("tbMain");
    QStringList buttons;
    for (QAction* action : toolBar->actions()) {
      // Separators are recorded as "|", and each other tool-bar action must appear as a flat
      // button with an icon.
      buttons << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
      if (action->isSeparator()) continue;
      auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
      QVERIFY(button->autoRaise());  // flat at start
      QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(buttons, (QStringList{"FileOpenCmd", "FileSaveCmd", "|", "RcrdAdd", "RcrdEdit", "RcrdDelete"}));
  }

  // Each shortcut runs its command while the main window is active.
  void Shortcuts() {
    LogInWith(SampleRecords(2));
    ActivateMain();
    List()->setFocus();

    // TakeFilePresets lists, for each file dialog shown, the name it offered; here no name is
    // queued.
    QTest::keyClick(&Main(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(Dialogs::TakeFilePresets(), QStringList{QString()});  // the open dialog, cancelled

    // Delete goes through the list's selection and asks before deleting.
    QTest::keyClick(&Main(), Qt::Key_Delete);
    QCOMPARE(Dialogs::TakeShown(), QStringList{DeleteQuestion});

    QTest::keyClick(&Main(), Qt::Key_A, Qt::ControlModifier);
    // Shell::TakeRequests returns the addresses asked for, so the site command is checked without
    // opening a browser.
    QCOMPARE(ui::Shell::TakeRequests(), QStringList{ui::DeveloperWebAddress()});

    MyUnit.Modified = true;
    QTest::keyClick(&Main(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!MyUnit.Modified);  // saved to the current file
    // With a current file, Ctrl+S shows no file dialog.
    QCOMPARE(Dialogs::TakeFilePresets(), QStringList());

    QTest::keyClick(&Main(), Qt::Key_P, Qt::ControlModifier);  // printing is not offered
    // No box appears either.
    QCOMPARE(Dialogs::TakeShown(), QStringList());
  }

  void OpenLoadsChosenFile() {
    // The login loads an empty list, so the five rows below can only come from the opened file.
    LogInWith({});
    const std::string other = dir->File(QStringLiteral("другой.zlv"));
    dir->WriteRecordFile(other, SampleRecords(5), Password);
    Dialogs::QueueFileName(ui::FromCp(other));

    Command("FileOpenCmd")->trigger();

    QCOMPARE(Main().Model().rowCount(), 5);
    QCOMPARE(List()->verticalHeader()->count(), 5);  // the view shows them
    QCOMPARE(MyUnit.CurrentFileName, other);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Zelvane - ") + ui::FromCp(other));
    // The opened file becomes the user's last file in the settings.
    QCOMPARE(dir->Setting(SectionUsersFiles, Cp(QStringLiteral("Анна"))), other);
    QCOMPARE(Dialogs::TakeShown(), QStringList());

    // The dialog offers the name it held last.
    Command("FileOpenCmd")->trigger();
    // The first dialog offered an empty name, the second the file chosen in the first.
    QCOMPARE(Dialogs::TakeFilePresets(), (QStringList{QString(), ui::FromCp(other)}));
  }

  // Unsaved changes are offered for saving first; either way they are
  // no longer pending and the chosen file is loaded.
  void OpenWithUnsavedChanges_data() {
    QTest::addColumn<bool>("saveThem");
    QTest::newRow("saved") << true;
    QTest::newRow("dialog cancelled") << false;
  }
  void OpenWithUnsavedChanges() {
    QFETCH(bool, saveThem);
    LogInWith(SampleRecords(3));
    SelectRow(0);
    // Deleting a confirmed record is what marks the list as modified here.
    Dialogs::QueueAnswer(QMessageBox::Yes);
    Command("RcrdDelete")->trigger();
    QVERIFY(MyUnit.Modified);
    Dialogs::TakeShown();
    const std::string other = dir->File(QStringLiteral("другой.zlv"));
    dir->WriteRecordFile(other, SampleRecords(5), Password);
    const std::string rescue = dir->File(QStringLiteral("спасено.zlv"));

    // Names are used in the order the dialogs come up: the open dialog first, then the save dialog
    // for the pending changes; an empty name cancels that dialog.
    Dialogs::QueueFileName(ui::FromCp(other));                            // open dialog
    Dialogs::QueueFileName(saveThem ? ui::FromCp(rescue) : QString());  // save dialog
    Command("FileOpenCmd")->trigger();

    // The not-saved box comes before the save dialog, which offers "untitled".
    QCOMPARE(Dialogs::TakeShown(), QStringList{NotSaved});
    QCOMPARE(Dialogs::TakeFilePresets(), (QStringList{QString(), QStringLiteral("untitled")}));
    // A cancelled save drops the pending changes instead of keeping them, and the chosen file is
    // loaded either way.
    QVERIFY(!MyUnit.Modified);
    QCOMPARE(Main().Model().rowCount(), 5);
    QCOMPARE(MyUnit.CurrentFileName, other);
    QCOMPARE(QFile::exists(ui::FromCp(rescue)), saveThem);
    // The rescued copy holds the three records minus the deleted one.
    if (saveThem) QCOMPARE(dir->ReadRecordFile(rescue, Password).size(), 2u);
  }

  void OpenFailureKeepsEverything() {
    LogInWith(SampleRecords(3));
    const QString title = Main().windowTitle();
    const QString missing = dir->FilePath(QStringLiteral("нет такого.zlv"));
    Dialogs::QueueFileName(missing);

    Command("FileOpenCmd")->trigger();

    // The failure is reported with the full path, and the list, title and current file name stay
    // as they were.
    QCOMPARE(Dialogs::TakeShown(), QStringList{"Zelvane|Cannot open file " + missing + "."});
    QCOMPARE(Main().Model().rowCount(), 3);
    QCOMPARE(Main().windowTitle(), title);
    QCOMPARE(MyUnit.CurrentFileName, listFile);
  }

  void PathOutsideCodePageIsRefused() {
    LogInWith(SampleRecords(1));
    // The path holds characters that Windows-1251 cannot encode; the box names the first one by
    // its code point, and the open goes no further.
    Dialogs::QueueFileName(QStringLiteral("/tmp/漢字.zlv"));
    Command("FileOpenCmd")->trigger();
    const QStringList shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(QStringLiteral("Zelvane|Имя файла или папки содержит знак U+6F22")),
             qPrintable(shown[0]));
    QCOMPARE(Main().Model().rowCount(), 1);
  }

  void SaveWritesCurrentFile() {
    LogInWith(SampleRecords(3));
    // Row 1 holds number "2", so the saved file keeps "1" and "3".
    SelectRow(1);
    Dialogs::QueueAnswer(QMessageBox::Yes);
    Command("RcrdDelete")->trigger();
    Dialogs::TakeShown();

    Command("FileSaveCmd")->trigger();

    QCOMPARE(Dialogs::TakeFilePresets(), QStringList());  // no dialog
    QVERIFY(!MyUnit.Modified);
    QCOMPARE(Column(dir->ReadRecordFile(listFile, Password), 0), (QStringList{"1", "3"}));
  }

  // A list whose text is a chunk or more is compressed by two threads, here
  // inside the program: the file reads back with every record. (The notes are
  // left out: a note of one space is how an empty note is stored.)
  void SaveOfALargeListReadsBack() {
    // 8000 sample records make the record text larger than one LZH chunk, which the next line
    // asserts.
    const RecordList records = SampleRecords(8000);
    QVERIFY(BuildRecordText(records).size() > LZHChunkSize);
    LogInWith(records);
    MyUnit.Modified = true;

    Command("FileSaveCmd")->trigger();

    QVERIFY(!MyUnit.Modified);
    QCOMPARE(Dialogs::TakeShown(), QStringList());
    const RecordList back = dir->ReadRecordFile(listFile, Password);
    for (int column = 0; column < 6; ++column) QCOMPARE(Column(back, column), Column(records, column));
  }

  void SaveWithoutCurrentFileAsksForName() {
    // With no last file, the login shows the missing-file box, which is discarded next.
    windows->LogIn(QStringLiteral("Анна"), QString::fromStdString(Password));  // no last file
    Dialogs::TakeShown();
    // A record appended directly to the model does not set the unsaved flag, so it is set by hand.
    windows->Main().Model().AppendRecord(MakeRecord("1", "x"));
    MyUnit.Modified = true;

    // Cancelling the save dialog leaves the changes pending and no current file.
    Dialogs::QueueFileName(QString());  // cancelled: nothing changes
    Command("FileSaveCmd")->trigger();
    QVERIFY(MyUnit.Modified);
    QCOMPARE(MyUnit.CurrentFileName, std::string());

    const QString chosen = dir->FilePath(QStringLiteral("новый.zlv"));
    Dialogs::QueueFileName(chosen);
    Command("FileSaveCmd")->trigger();
    QVERIFY(!MyUnit.Modified);
    QCOMPARE(MyUnit.CurrentFileName, Cp(chosen));
    QCOMPARE(Main().windowTitle(), "Zelvane - " + chosen);
    QCOMPARE(dir->Setting(SectionUsersFiles, Cp(QStringLiteral("Анна"))), Cp(chosen));
    QCOMPARE(dir->ReadRecordFile(Cp(chosen), Password).size(), 1u);
    // The save dialog offers "untitled" until first used, then the last name.
    Command("FileSaveAsCmd")->trigger();
    // One preset per dialog: the cancelled save and the chosen save both offered "untitled", and
    // Save As then offered the last chosen name.
    QCOMPARE(Dialogs::TakeFilePresets(), (QStringList{"untitled", "untitled", chosen}));
    QCOMPARE(Dialogs::TakeShown(), QStringList());
  }

  // The records reach the disk even when the settings file cannot be
  // written; the user is told, and the changes stay marked as unsaved.
  void UnwritableSettingsFileIsReported() {
    LogInWith(SampleRecords(2));
    SelectRow(0);
    Dialogs::QueueAnswer(QMessageBox::Yes);
    Command("RcrdDelete")->trigger();
    Dialogs::TakeShown();
    const QString ini = ui::FromCp(dir->SettingsFile());
    // The settings file is replaced by a folder of the same name, so writing it fails while the
    // record file can still be written.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkdir(ini));  // a folder in its place cannot be written

    Command("FileSaveCmd")->trigger();

    QCOMPARE(Dialogs::TakeShown(), QStringList{"Zelvane|Unable to write to " + ini + "."});
    QVERIFY(MyUnit.Modified);
    // The record file holds one record: the two saved minus the one deleted.
    QCOMPARE(dir->ReadRecordFile(listFile, Password).size(), 1u);
  }

  void CloseQuery_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("saveAs");  // empty: dialog cancelled
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("savedRecords");  // -1: no file written
    // "save fails" names a folder that does not exist, so the file cannot be created and closing
    // is refused.
    QTest::newRow("no changes") << false << QString() << true << -1;
    QTest::newRow("changes saved") << true << QStringLiteral("копия.zlv") << true << 2;
    QTest::newRow("changes dropped") << true << QString() << true << -1;
    QTest::newRow("save fails") << true << QStringLiteral("нет папки/копия.zlv") << false << -1;
  }
  void CloseQuery() {
    QFETCH(bool, modified);
    QFETCH(QString, saveAs);
    QFETCH(bool, closed);
    QFETCH(int, savedRecords);
    LogInWith(SampleRecords(3));
    if (modified) {
      SelectRow(2);
      Dialogs::QueueAnswer(QMessageBox::Yes);
      Command("RcrdDelete")->trigger();
      Dialogs::TakeShown();
      // A name is queued only when there are changes, since only then does the close query show a
      // save dialog.
      Dialogs::QueueFileName(saveAs.isEmpty() ? QString() : dir->FilePath(saveAs));
    }

    // close() reports whether the window accepted closing.
    QCOMPARE(Main().close(), closed);

    const QStringList shown = Dialogs::TakeShown();
    if (!modified) QCOMPARE(shown, QStringList());
    if (modified) QCOMPARE(shown.value(0), NotSaved);
    // When closing is refused, the second box is the failed file creation.
    if (!closed) QVERIFY(shown.value(1).startsWith(QStringLiteral("Zelvane|Cannot create file")));
    // In the close query the save dialog offers the current file's path, not "untitled".
    if (modified) QCOMPARE(Dialogs::TakeFilePresets(), QStringList{ui::FromCp(listFile)});
    // Changes stay pending only when closing was refused; dropped changes are cleared too.
    QCOMPARE(MyUnit.Modified, !closed);
    QCOMPARE(MyUnit.CurrentFileName, listFile);
    // The saved copy holds the three records minus the deleted one.
    if (savedRecords >= 0) QCOMPARE(dir->ReadRecordFile(dir->File(saveAs), Password).size(), std::size_t(savedRecords));
    QCOMPARE(dir->ReadRecordFile(listFile, Password).size(), 3u);  // the current file is untouched
  }

  void ExitRunsCloseQuery() {
    LogInWith(SampleRecords(1));
    MyUnit.Modified = true;
    // The save dialog is cancelled, so the changes are dropped and the window closes.
    Dialogs::QueueFileName(QString());
    Command("Exit")->trigger();
    QCOMPARE(Dialogs::TakeShown(), QStringList{NotSaved});
    QVERIFY(!Main().isVisible());
  }

  void Delete_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("yes") << 1 << int(QMessageBox::Yes) << QStringList{"1", "3"};
    QTest::newRow("no") << 1 << int(QMessageBox::No) << QStringList{"1", "2", "3"};
    // Row -1 selects nothing.
    QTest::newRow("nothing selected") << -1 << int(QMessageBox::Yes) << QStringList{"1", "2", "3"};
  }
  void Delete() {
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    LogInWith(SampleRecords(3));
    if (row >= 0) SelectRow(row);
    Dialogs::QueueAnswer(QMessageBox::StandardButton(answer));

    Command("RcrdDelete")->trigger();

    QCOMPARE(Dialogs::TakeShown(), QStringList{DeleteQuestion});  // asked even with nothing selected
    QCOMPARE(Column(Main().Store().Records, 0), left);
    QCOMPARE(List()->verticalHeader()->count(), left.size());
    // Only a completed deletion marks the list as modified.
    QCOMPARE(MyUnit.Modified, left.size() == 2);
  }

  // A header click sorts ascending by that column, byte by byte in
  // Windows-1251 order; a second click sorts the same way again.
  void Sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("sorted");
    QStringList numbers;
    // The numbers are shuffled and compared as text, so "10", "11" and "12" sort before "2".
    for (int n : {5, 12, 1, 9, 10, 3, 11, 2, 8, 4, 7, 6}) numbers << QString::number(n);
    QTest::newRow("numbers as text") << 0 << numbers
                                     << QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"};
    // By byte value, Latin letters come before all Cyrillic ones, capitals before small letters,
    // and Ё and ё before the rest of the Cyrillic alphabet.
    QTest::newRow("case and alphabet") << 1 << QStringList{"Борис", "bob", "Bob", "Ёж", "Яна", "ёлка"}
                                       << QStringList{"Bob", "bob", "Ёж", "ёлка", "Борис", "Яна"};  // Ё 0xA8, ё 0xB8, Б 0xC1
  }
  void Sorting() {
    QFETCH(int, column);
    QFETCH(QStringList, values);
    QFETCH(QStringList, sorted);
    RecordList records;
    for (const QString& value : values) {
      // Only the sorted column varies; the other field is the same in every record.
      records.push_back(column == 0 ? MakeRecord(value, "x") : MakeRecord("1", value));
    }
    LogInWith(records);

    ClickHeader(column);
    QCOMPARE(Main().SortColumn(), column);
    QCOMPARE(Column(Main().Store().Records, std::size_t(column)), sorted);
    // The view shows the sorted order too, not only the store.
    QCOMPARE(List()->model()->index(0, column).data().toString(), sorted[0]);
    // A second click keeps the ascending order rather than reversing it.
    ClickHeader(column);
    QCOMPARE(Column(Main().Store().Records, std::size_t(column)), sorted);
  }

  // A record without the field sorts as if it were empty.
  void SortingByMissingField() {
    // The middle record has only a name, so it has no Ресурс field at all; the last has the field,
    // but empty.
    LogInWith({MakeRecord("1", "a", "p", "Почта"), PasswordRecord{"2", {"b"}}, MakeRecord("3", "c", "p", "")});
    ClickHeader(3);  // "Ресурс"
    // Both the missing and the empty field sort before "Почта".
    QCOMPARE(Column(Main().Store().Records, 0), (QStringList{"2", "3", "1"}));
    // The list is written in the sorted order.
    Command("FileSaveCmd")->trigger();
    QCOMPARE(Column(dir->ReadRecordFile(listFile, Password), 0), (QStringList{"2", "3", "1"}));
  }

  // F2 edits the Number in place; that is not an unsaved change, but the
  // next save writes it.
  void NumberEditedInPlace() {
    LogInWith(SampleRecords(2));
    ActivateMain();
    List()->setFocus();
    List()->setCurrentIndex(List()->model()->index(1, 0));
    QTest::keyClick(List(), Qt::Key_F2);
    // The in-place editor is a line edit created as a child of the list.
    auto* editor = List()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    TypeText(editor, QStringLiteral("7б"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(Main().Store().Records[1].Number, Cp(QStringLiteral("7б")));  // committed when idle
    // The in-place edit is not counted as an unsaved change, but the save below writes it.
    QVERIFY(!MyUnit.Modified);
    Command("FileSaveCmd")->trigger();
    QCOMPARE(Column(dir->ReadRecordFile(listFile, Password), 0), (QStringList{"1", "7б"}));
  }

  // Passwords are masked unless asked for; copying takes the real value.
  void PasswordsMaskedUnlessShown() {
    LogInWith({MakeRecord("1", "anna", "p@ss1")});
    const QModelIndex password = List()->model()->index(0, 2);
    // The model shows the mask until passwords are shown.
    QCOMPARE(password.data().toString(), ui::TRecordModel::PasswordMask());
    QVERIFY(!Command("ShowPasswords")->isChecked());

    List()->setCurrentIndex(password);
    ActivateMain();
    List()->setFocus();
    // Ctrl+C on the masked cell copies the real password, not the mask.
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("p@ss1"));

    Command("ShowPasswords")->trigger();
    QCOMPARE(password.data().toString(), QStringLiteral("p@ss1"));
    // The command toggles, so a second trigger masks the passwords again.
    Command("ShowPasswords")->trigger();
    QCOMPARE(password.data().toString(), ui::TRecordModel::PasswordMask());
  }

  void ColumnWidths_data() {
    QTest::addColumn<int>("inner");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("widths");
    // Seven columns: at 700 the widths sum exactly, 30 + 115 + 5 × 111 = 700; at 420 some columns
    // reach their minimum, 30 + 3 × 70 + 2 × 55 + 70 = 420.
    QTest::newRow("room for all") << 700 << 1.0 << QList<int>{30, 115, 111, 111, 111, 111, 111};
    QTest::newRow("some at their minimum") << 420 << 1.0 << QList<int>{30, 70, 70, 70, 55, 55, 70};
    // At 300 the minimums no longer fit (they sum to 410); at scale 1.5 these minimums are
    // multiplied, 30 → 45, 70 → 105, 50 → 75.
    QTest::newRow("too narrow") << 300 << 1.0 << QList<int>{30, 70, 70, 70, 50, 50, 70};
    QTest::newRow("larger font") << 420 << 1.5 << QList<int>{45, 105, 105, 105, 75, 75, 105};
  }
  void ColumnWidths() {
    QFETCH(int, inner);
    QFETCH(double, scale);
    QFETCH(QList<int>, widths);
    const auto actual = ui::TfmMain::ColumnWidths(inner, scale);
    QCOMPARE(QList<int>(actual.begin(), actual.end()), widths);
  }

  // The columns share the list's width whenever the list changes size.
  void ColumnsFollowWindowSize() {
    for (int width : {700, 900}) {
      Main().resize(width, 400);
      // Polled, since the view lays itself out again on later events after the resize.
      QTRY_COMPARE(List()->horizontalHeader()->length(), List()->viewport()->width());
    }
  }

  void FlatButtonsCommandStoresSetting() {
    auto* toolBar = Main().findChild<QToolBar*>("tbMain");
    auto* open = qobject_cast<QToolButton*>(toolBar->widgetForAction(Command("FileOpenCmd")));
    // Flat buttons start on, so the first trigger turns them off and stores "False", and the
    // second restores "True".
    for (const char* expected : {"False", "True"}) {
      Command("NFlattbMain")->trigger();
      QCOMPARE(dir->Setting(SectionSettings, "FlattbMain"), std::string(expected));
      QCOMPARE(open->autoRaise(), std::string(expected) == "True");
      QCOMPARE(Command("NFlattbMain")->isChecked(), open->autoRaise());
    }
  }

  void FontCommandChangesListFont() {
    QFont font = List()->font();
    font.setPointSize(font.pointSize() + 6);
    // QueueFont answers the font dialog with a font six points larger than the list's.
    Dialogs::QueueFont(font);
    Command("NFont")->trigger();
    QCOMPARE(List()->font().pointSize(), font.pointSize());
    // Rows grow to at least the new font's height.
    QVERIFY(List()->verticalHeader()->defaultSectionSize() >= QFontMetrics(font).height());
  }

  // Edit and double click open the record editor for the selected record,
  // or for a new one when nothing is selected.
  void EditOpensEditor_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("title");
    QTest::newRow("selected") << 1 << false << QStringLiteral("Редактирование записи 2");
    QTest::newRow("none selected") << -1 << false << QStringLiteral("Новая запись");
    QTest::newRow("double click on row") << 0 << true << QStringLiteral("Редактирование записи 1");
    QTest::newRow("double click below rows") << -1 << true << QStringLiteral("Новая запись");
  }
  void EditOpensEditor() {
    QFETCH(int, row);
    QFETCH(bool, doubleClick);
    QFETCH(QString, title);
    LogInWith(SampleRecords(2));
    const QString shownTitle = RunClosingModal([&] {
      if (doubleClick) {
        // Without a row, the double click lands near the bottom of the viewport, below the two
        // rows.
        const QPoint at = row >= 0 ? List()->visualRect(List()->model()->index(row, 1)).center()
                                   : QPoint(10, List()->viewport()->height() - 5);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);  // a double click's first click
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
      } else {
        if (row >= 0) SelectRow(row);
        Command("RcrdEdit")->trigger();
      }
    });
    QCOMPARE(shownTitle, title);
    // The edit flag is set only when an existing record is edited, not for a new one.
    QCOMPARE(MyUnit.EditMode, title != QStringLiteral("Новая запись"));
    // A double click opens the record editor, not the list's in-place editor.
    QVERIFY(List()->findChild<QLineEdit*>() == nullptr || !List()->findChild<QLineEdit*>()->isVisible());
  }

  void OtherWindows_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("add") << "RcrdAdd" << QStringLiteral("Новая запись");
    // An empty title means only that some window must come up.
    QTest::newRow("licence") << "ShowEula" << QString();
    QTest::newRow("about") << "ShowAbout" << QString();
    QTest::newRow("generator") << "NGenerator" << QString();
  }
  void OtherWindows() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    LogInWith(SampleRecords(1));
    const QString shown = RunClosingModal([&] { Command(command.toLatin1().constData())->trigger(); });
    QVERIFY2(!shown.isEmpty(), "no window came up");
    if (!title.isEmpty()) QCOMPARE(shown, title);
  }

  // A key pair the settings file spoils stops the start-up; neither cipher
  // instance takes it.
  void BadKeyPairIsRefused() {
    // A spoiled AddKey value in the settings makes ApplyInstallationKeys throw zlv::Error; both
    // cipher instances, in the main window's store and in the login window, must keep their
    // earlier key.
    WriteIniString(SectionSettings, "AddKey", "0", dir->SettingsFile());
    const std::int32_t before = Main().Store().CryptLib.AddKey();
    QVERIFY_THROWS_EXCEPTION(zlv::Error, ui::ApplyInstallationKeys(Main(), windows->Login()));
    QCOMPARE(Main().Store().CryptLib.AddKey(), before);
    QCOMPARE(windows->Login().CryptLib().AddKey(), before);
  }

  void SiteCommandOpensWebAddress() {
    Command("SiteEnter")->trigger();
    QCOMPARE(ui::Shell::TakeRequests(), QStringList{ui::DeveloperWebAddress()});
  }

  void StatusBarShowsHints() {
    auto* toolBar = Main().findChild<QToolBar*>("tbMain");
    QWidget* save = toolBar->widgetForAction(Command("FileSaveCmd"));
    // An enter event over the Save tool button puts its status tip in the main window's status
    // bar.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), save->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(save, &enter);
    QCOMPARE(Main().statusBar()->currentMessage(), QStringLiteral("Сохранить текущий файл"));
  }

  void WindowSize() {
    // Before any login the title carries no file name.
    QCOMPARE(windows->Main().windowTitle(), QStringLiteral("Zelvane Lite"));
    QVERIFY(Main().minimumWidth() >= 472 && Main().minimumHeight() >= 200);
    QVERIFY(Main().width() >= 494 && Main().height() >= 346);
  }
};

QTEST_MAIN(MainTest)
#include "main_test.moc"
