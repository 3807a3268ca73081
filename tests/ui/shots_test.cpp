// Pictures of the main and login windows with sample records, written to
// $ZLV_SHOTS_DIR for a reviewer to look at.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include "support/UiTest.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/UserPwd.h"

using namespace zlv;
using namespace zlv::uitest;

// Test object that writes PNG pictures of the windows into the folder held by shots; initTestCase
// must run first so that shots points at a folder that exists.
class ShotsTest : public QObject {
  Q_OBJECT

  QDir shots;

  // Waits briefly, grabs the widget's current rendering and saves it as name.png; a failed save
  // fails the test with the path as its message.
  void Save(QWidget* widget, const QString& name) {
    QTest::qWait(50);  // let pending layout and paint events run
    const QString path = shots.filePath(name + QStringLiteral(".png"));
    QVERIFY2(widget->grab().save(path), qPrintable(path));
  }

 private slots:
  void initTestCase() {
    PrepareUiTests();
    // ZLV_SHOTS_DIR is used when set, otherwise a "shots" folder under the working directory;
    // mkpath also succeeds when the folder already exists.
    const QString dir = qEnvironmentVariable("ZLV_SHOTS_DIR", QDir::currentPath() + "/shots");
    QVERIFY(QDir().mkpath(dir));
    shots.setPath(dir);
  }

  void Windows() {
    TProgramDir dir;
    dir.AddUser(Cp(QStringLiteral("Анна")), "secret");
    const std::string file = dir.File(QStringLiteral("пароли.zlv"));
    RecordList records = SampleRecords(12);
    // The 13th record has a long user name, and its note has ё and guillemets, so the pictures
    // show how the table lays out such text.
    records.push_back(MakeRecord(QStringLiteral("13"), QStringLiteral("очень_длинное_имя_пользователя"),
                                 QStringLiteral("Zx9!Zx9!Zx9!"), QStringLiteral("Портал госуслуг"),
                                 QStringLiteral("Примечание с ёлкой и «кавычками»")));
    dir.WriteRecordFile(file, records, "secret");
    // Making the file Анна's last file lets logging in open it, so the table is filled for the
    // pictures after login.
    dir.SetLastFile(Cp(QStringLiteral("Анна")), file);

    TProgramWindows windows(dir);
    QTRY_VERIFY(windows.Login().isVisible());
    Save(&windows.Main(), QStringLiteral("main-before-login"));
    // This text only serves the login picture; LogIn clears both fields before typing again.
    TypeText(windows.LoginControl<QLineEdit>("cbUserName"), QStringLiteral("Анна"));
    TypeText(windows.LoginControl<QLineEdit>("edPwd"), QStringLiteral("secret"));
    Save(&windows.Login(), QStringLiteral("login"));

    windows.LogIn(QStringLiteral("Анна"), QStringLiteral("secret"));
    QVERIFY(windows.Main().LoggedIn());
    windows.Main().List()->selectRow(2);
    Save(&windows.Main(), QStringLiteral("main"));

    // The password column is switched on and the window widened before the next picture.
    windows.Main().findChild<QAction*>("ShowPasswords")->trigger();
    windows.Main().resize(900, 420);
    Save(&windows.Main(), QStringLiteral("main-wide-passwords-shown"));

    for (const char* name : {"nFile", "NRecord", "nHelp"}) {
      auto* menu = windows.Main().findChild<QMenu*>(QString::fromLatin1(name));
      // Each menu pops up at the main window's top-left corner in screen coordinates and is hidden
      // after its picture, so the next menu opens alone.
      menu->popup(windows.Main().mapToGlobal(QPoint(0, 0)));
      QTRY_VERIFY(menu->isVisible());
      Save(menu, QStringLiteral("menu-") + QString::fromLatin1(name));
      menu->hide();
    }
  }
};

QTEST_MAIN(ShotsTest)
#include "shots_test.moc"
