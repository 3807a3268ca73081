// The login window driven as a person would: typing, buttons, answers to
// its questions.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/IniFile.h"
#include "support/UiTest.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/UserPwd.h"

using namespace zlv;
using namespace zlv::uitest;
using zlv::ui::Dialogs;

namespace {

// Each expected box is recorded as title and message joined by '|', the form Dialogs::TakeShown
// returns; the creation question has an empty title.
const QString Mismatch = QStringLiteral("Zelvane|Имя пользователя и пароль не совпадают.");
const QString CreateQuestion =
    QStringLiteral("|Создать нового пользователя с введенным именем пользователя и паролем?");
const QString LastFileMissing = QStringLiteral("Zelvane|Последний использовавшийся Вами файл не найден");
const QString NoNameOrPassword =
    QStringLiteral("Zelvane|Использование программы пользователем без имени или пароля недопустимо.");
// The cipher's own error text, shown for a password longer than 12 characters both when a user is
// created and when one logs in (see PasswordLength).
const QString TooLong = QStringLiteral("Zelvane|TCryptLib.Password is too long.");

}  // namespace

class LoginTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TProgramDir> dir;
  // Both are rebuilt in init for every test function and every data row, and destroyed in cleanup,
  // so no window state passes between tests.
  std::unique_ptr<TProgramWindows> windows;

  ui::TfmMain& Main() { return windows->Main(); }
  ui::TfmUserPwd& Login() { return windows->Login(); }
  QPushButton* Button(const char* name) { return windows->LoginControl<QPushButton>(name); }
  QLineEdit* Field(const char* name) { return windows->LoginControl<QLineEdit>(name); }
  void Type(const QString& name, const QString& password) {
    TypeText(Field("cbUserName"), name);
    TypeText(Field("edPwd"), password);
  }
  // The user's entry in the users section counts only when it is 32 characters long; a name that
  // was never created has no entry, and the result then tests false.
  bool HasCheckString(const QString& name) {
    const auto check = dir->Setting(SectionUsersName, Cp(name));
    return check && check->size() == 32;
  }

 private slots:
  void initTestCase() { PrepareUiTests(); }

  void init() {
    // Each test starts from a fresh program folder holding one user, Анна, whose password is
    // "secret".
    dir = std::make_unique<TProgramDir>();
    dir->AddUser(Cp(QStringLiteral("Анна")), "secret");
    windows = std::make_unique<TProgramWindows>(*dir);
    // Polled rather than checked once, because the login window need not be visible yet when the
    // windows' constructor returns.
    QTRY_VERIFY(Login().isVisible());  // the main window came up while nobody is logged in
    // Any boxes recorded during start-up are discarded, so each test compares only the boxes its
    // own steps raise.
    Dialogs::TakeShown();
  }

  void cleanup() {
    // The windows go first because they were built over *dir.
    windows.reset();
    dir.reset();
  }

  void LoginReopensLastFile() {
    const std::string file = dir->File(QStringLiteral("мои пароли.zlv"));
    // The file is encrypted with the user's password, so the login can open it.
    dir->WriteRecordFile(file, SampleRecords(3), "secret");
    dir->SetLastFile(Cp(QStringLiteral("Анна")), file);

    windows->LogIn(QStringLiteral("Анна"), QStringLiteral("secret"));

    // A last file that exists opens without any box.
    QCOMPARE(Dialogs::TakeShown(), QStringList());
    QVERIFY(Main().LoggedIn());
    QVERIFY(!Login().isVisible());
    QCOMPARE(Main().Model().rowCount(), 3);
    QCOMPARE(Main().Model().Record(1).Field(FieldName), SampleRecords(3)[1].Field(FieldName));
    QCOMPARE(MyUnit.CurrentFileName, file);
    QCOMPARE(MyUnit.CurrentUser.Name, Cp(QStringLiteral("Анна")));
    QCOMPARE(Main().windowTitle(), QStringLiteral("Zelvane - ") + dir->FilePath(QStringLiteral("мои пароли.zlv")));
    // Save is enabled only once someone is logged in (see FileAndRecordCommandsNeedLogin in the
    // main window tests).
    QVERIFY(Main().findChild<QAction*>("FileSaveCmd")->isEnabled());
  }

  // The user is logged in all the same, with an empty list.
  void MissingLastFileIsReported_data() {
    QTest::addColumn<QString>("lastFile");
    QTest::newRow("no entry yet") << QString();
    QTest::newRow("file gone") << QStringLiteral("gone.zlv");
  }
  void MissingLastFileIsReported() {
    QFETCH(QString, lastFile);
    // The "no entry yet" row leaves the setting unset; the other row points it at a file that was
    // never written, and both must give the same single box.
    if (!lastFile.isEmpty()) dir->SetLastFile(Cp(QStringLiteral("Анна")), dir->File(lastFile));

    windows->LogIn(QStringLiteral("Анна"), QStringLiteral("secret"));

    QCOMPARE(Dialogs::TakeShown(), QStringList{LastFileMissing});
    QVERIFY(Main().LoggedIn());
    QVERIFY(!Login().isVisible());
    QCOMPARE(Main().Model().rowCount(), 0);
    // Without a loaded file the title carries no path.
    QCOMPARE(Main().windowTitle(), QStringLiteral("Zelvane Lite"));
  }

  // A wrong password never replaces the user's check string: creating the
  // same name again is refused.
  void WrongPasswordOffersCreation_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refusalShown");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("OK") << int(QMessageBox::Ok) << true;
  }
  void WrongPasswordOffersCreation() {
    QFETCH(int, answer);
    QFETCH(bool, refusalShown);
    // The stored check string is taken first, so the end of the test can show that the failed
    // login left it unchanged.
    const auto checkBefore = dir->Setting(SectionUsersName, Cp(QStringLiteral("Анна")));
    // Answers are used in the order the boxes come up: first the mismatch message, then the
    // creation question.
    Dialogs::QueueAnswer(QMessageBox::Ok);  // the mismatch message
    Dialogs::QueueAnswer(QMessageBox::StandardButton(answer));

    windows->LogIn(QStringLiteral("Анна"), QStringLiteral("wrong"));

    const QStringList shown = Dialogs::TakeShown();
    // With OK the program tries to create Анна again; the name already exists, so a third box with
    // the refusal follows, and the user stays logged out.
    QCOMPARE(shown.mid(0, 2), (QStringList{Mismatch, CreateQuestion}));
    QCOMPARE(shown.size(), refusalShown ? 3 : 2);
    if (refusalShown) QVERIFY(shown[2].contains(QStringLiteral("уже существует")));
    QVERIFY(!Main().LoggedIn());
    QVERIFY(Login().isVisible());
    QCOMPARE(dir->Setting(SectionUsersName, Cp(QStringLiteral("Анна"))), checkBefore);
  }

  void UnknownNameCreatesUserOnOk() {
    // Борис has no entry, so an unknown name meets the same mismatch box as a wrong password,
    // followed by the creation question.
    Dialogs::QueueAnswer(QMessageBox::Ok);  // the mismatch message
    Dialogs::QueueAnswer(QMessageBox::Ok);
    windows->LogIn(QStringLiteral("Борис"), QStringLiteral("новый"));

    QCOMPARE(Dialogs::TakeShown(), (QStringList{Mismatch, CreateQuestion}));
    QVERIFY(Main().LoggedIn());
    QVERIFY(!Login().isVisible());
    QVERIFY(HasCheckString(QStringLiteral("Борис")));
    QCOMPARE(MyUnit.CurrentUser.Name, Cp(QStringLiteral("Борис")));
    // A new user has no file loaded and no last-file entry written.
    QCOMPARE(MyUnit.CurrentFileName, std::string());  // nothing loaded
    QVERIFY(!dir->Setting(SectionUsersFiles, Cp(QStringLiteral("Борис"))));

    // The new user logs in with that password in the next run.
    windows = std::make_unique<TProgramWindows>(*dir);
    // MyUnit is global and outlives the windows object, so the previous user is cleared before the
    // second login.
    MyUnit.CurrentUser = {};
    windows->LogIn(QStringLiteral("Борис"), QStringLiteral("новый"));
    QVERIFY(Main().LoggedIn());
  }

  void NewUserButton_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("created");
    QTest::newRow("OK") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
  }
  void NewUserButton() {
    QFETCH(int, answer);
    QFETCH(bool, created);
    Type(QStringLiteral("Вера"), QStringLiteral("pw"));
    Dialogs::QueueAnswer(QMessageBox::StandardButton(answer));

    // The New user button skips the mismatch box and asks the creation question at once.
    QTest::mouseClick(Button("btNewUser"), Qt::LeftButton);

    QCOMPARE(Dialogs::TakeShown(), QStringList{CreateQuestion});
    QCOMPARE(Main().LoggedIn(), created);
    QCOMPARE(Login().isVisible(), !created);
    // A check string exists only if the user answered OK.
    QCOMPARE(HasCheckString(QStringLiteral("Вера")), created);
  }

  void EmptyNameOrPasswordIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("no name") << QString() << QStringLiteral("pw");
    QTest::newRow("no password") << QStringLiteral("Вера") << QString();
  }
  void EmptyNameOrPasswordIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    Type(name, password);
    // The emptiness check comes after the question is answered, so both boxes appear, in that
    // order, and no user is created.
    Dialogs::QueueAnswer(QMessageBox::Ok);

    QTest::mouseClick(Button("btNewUser"), Qt::LeftButton);

    QCOMPARE(Dialogs::TakeShown(), (QStringList{CreateQuestion, NoNameOrPassword}));
    QVERIFY(!Main().LoggedIn());
    QVERIFY(Login().isVisible());
  }

  // 12 characters is the longest password the cipher takes; 13 stop at the
  // error box before anything is read or written.
  void PasswordLength_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("12 characters") << QStringLiteral("абвгдеёжзийк") << true;
    QTest::newRow("13 characters") << QStringLiteral("абвгдеёжзийкл") << false;
  }
  void PasswordLength() {
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    // Creation, then a login with the same password in a new run.
    Type(QStringLiteral("Глеб"), password);
    // The creation question is answered OK in both rows; the length check then decides the
    // outcome.
    Dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Button("btNewUser"), Qt::LeftButton);
    QCOMPARE(Dialogs::TakeShown(),
             accepted ? QStringList{CreateQuestion} : (QStringList{CreateQuestion, TooLong}));
    QCOMPARE(Main().LoggedIn(), accepted);
    QCOMPARE(HasCheckString(QStringLiteral("Глеб")), accepted);

    // Second run: an accepted password logs in and meets only the missing-file box, since the new
    // user has no file; a rejected one is stopped at login by the same length error.
    windows = std::make_unique<TProgramWindows>(*dir);
    QTRY_VERIFY(Login().isVisible());
    windows->LogIn(QStringLiteral("Глеб"), password);
    QCOMPARE(Dialogs::TakeShown(), accepted ? QStringList{LastFileMissing} : QStringList{TooLong});
    QCOMPARE(Main().LoggedIn(), accepted);
    QCOMPARE(Login().isVisible(), !accepted);
  }

  void EnterInPasswordFieldLogsIn() {
    Type(QStringLiteral("Анна"), QStringLiteral("secret"));
    // The key goes to the password field itself, so this tests the field's own Return handling.
    QTest::keyClick(Field("edPwd"), Qt::Key_Return);
    QVERIFY(Main().LoggedIn());
    QCOMPARE(Dialogs::TakeShown(), QStringList{LastFileMissing});  // one login, not two
  }

  void ShowPasswordBox() {
    auto* show = windows->LoginControl<QCheckBox>("cbShowPwd");
    QVERIFY(!show->isChecked());
    QCOMPARE(Field("edPwd")->echoMode(), QLineEdit::Password);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(Field("edPwd")->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(Field("edPwd")->echoMode(), QLineEdit::Password);
  }

  // Tab goes name -> password -> show-password box and round; the flat
  // buttons take no focus.
  void TabOrder() {
    // The login window must be active before focus can be set and Tab can move it; the wait fails
    // the test if it never becomes active.
    Login().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Login()));
    Field("cbUserName")->setFocus();
    const QList<QWidget*> expected = {Field("edPwd"), windows->LoginControl<QCheckBox>("cbShowPwd"),
                                      Field("cbUserName")};
    for (QWidget* next : expected) {
      // Tab is sent to whichever widget has focus now, so each step starts where the previous one
      // ended.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // Flat buttons that take no focus are why Tab goes from the show-password box straight back to
    // the name field.
    for (const char* name : {"btEnter", "btNewUser", "btExit", "btAbout"}) {
      QCOMPARE(Button(name)->focusPolicy(), Qt::NoFocus);
    }
  }

  // Alt with the underlined letter works the control (a Russian keyboard
  // sends the Cyrillic letter's key code).
  void AccessKeys() {
    Login().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Login()));
    Field("cbUserName")->setFocus();
    // The key code is the Cyrillic capital letter's code point and the text is the small letter,
    // with Alt held.
    QTest::sendKeyEvent(QTest::Click, &Login(), Qt::Key(QChar(u'П').unicode()), QStringLiteral("п"),
                        Qt::AltModifier);
    QTRY_VERIFY(windows->LoginControl<QCheckBox>("cbShowPwd")->isChecked());  // an animated click

    // The second access key is pressed only after both fields are filled, so it logs in with valid
    // data.
    Type(QStringLiteral("Анна"), QStringLiteral("secret"));
    QTest::sendKeyEvent(QTest::Click, &Login(), Qt::Key(QChar(u'В').unicode()), QStringLiteral("в"),
                        Qt::AltModifier);
    QTRY_VERIFY(Main().LoggedIn());
    // The login's missing-file box is discarded.
    Dialogs::TakeShown();
  }

  // The hint of the control under the pointer shows in the status bar, and
  // as its tooltip.
  void Hints_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("name") << "cbUserName" << QStringLiteral("Введите имя пользователя");
    QTest::newRow("password") << "edPwd" << QStringLiteral("Введите пароль пользователя");
    QTest::newRow("show") << "cbShowPwd" << QStringLiteral("Не скрывать пароль за звездочками");
    QTest::newRow("enter") << "btEnter" << QStringLiteral("Войти в систему");
    QTest::newRow("new user") << "btNewUser" << QStringLiteral("Создать нового пользователя");
    QTest::newRow("exit") << "btExit" << QStringLiteral("Выйти из программы");
    QTest::newRow("about") << "btAbout" << QStringLiteral("О программе");
  }
  void Hints() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    auto* widget = Login().findChild<QWidget*>(control);
    QVERIFY(widget);
    // An enter event at a point inside the control is sent directly, so the test does not depend
    // on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
    // The hover message and the tooltip must be the same text for each control.
    QCOMPARE(Login().findChild<QStatusBar*>()->currentMessage(), hint);
    QCOMPARE(widget->toolTip(), hint);
  }

  void AboutButton() {
    const QString title = RunClosingModal([&] { QTest::mouseClick(Button("btAbout"), Qt::LeftButton); });
    // An empty title means no modal window came up.
    QVERIFY(!title.isEmpty());
    // The login window stays visible after About is closed.
    QVERIFY(Login().isVisible());
  }

  void WindowLook() {
    QCOMPARE(Login().windowTitle(), QStringLiteral("ZLV"));
    QVERIFY(!Login().windowIcon().isNull());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(Login().minimumSize(), Login().maximumSize());  // fixed size
    QVERIFY(Login().width() >= 201 && Login().height() >= 148);
  }

  // The main window brings the login window back whenever it becomes
  // active while nobody is logged in, and never after a login.
  void ActivatingMainWindowShowsLogin() {
    // The login window is hidden first so that its return can only come from the main window's
    // activation.
    Login().hide();
    Main().activateWindow();
    QTRY_VERIFY(Login().isVisible());

    windows->LogIn(QStringLiteral("Анна"), QStringLiteral("secret"));
    QVERIFY(!Login().isVisible());
    Main().activateWindow();
    // Waits until the main window is really active, so the check after it covers the activation
    // and not a moment before it.
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    QVERIFY(!Login().isVisible());
  }

  // Exit and the close box end the program at once: the main window's
  // close query does not run (nobody is logged in, nothing can be lost).
  void ExitEndsProgramAtOnce_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("exit button") << false;
    QTest::newRow("close box") << true;
  }
  void ExitEndsProgramAtOnce() {
    QFETCH(bool, closeBox);
    // Unsaved changes are flagged to show that even they raise no close query here; the flag is
    // reset at the end because MyUnit is global.
    MyUnit.Modified = true;
    // A zero-delay timer runs the close or click only once exec's message loop is running, so any
    // exit it causes ends that loop.
    QTimer::singleShot(0, this, [&] {
      if (closeBox) {
        Login().close();
      } else {
        QTest::mouseClick(Button("btExit"), Qt::LeftButton);
      }
    });
    // If the program does not end its loop, this timer ends it after five seconds with 99, so the
    // compare below fails instead of hanging.
    QTimer::singleShot(5000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);  // the program's message loop ended at once
    QCOMPARE(Dialogs::TakeShown(), QStringList());
    // Ending the loop leaves the main window visible; it is not closed through its own close
    // handling.
    QVERIFY(Main().isVisible());
    MyUnit.Modified = false;
  }
};

QTEST_MAIN(LoginTest)
#include "login_test.moc"
