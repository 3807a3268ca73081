// The About window and its memory and connection layer; the licence and
// wizard windows.
#include "ui/About.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include "ui/DateEdit.h"
#include "ui/EULA.h"
#include "ui/Product.h"
#include "ui/Shell.h"
#include "ui/SystemInfo.h"
#include "ui/Wizard.h"

using namespace zlv::ui;

namespace {

// Stands in for the system layer, so tests set the memory figures and the connection state
// themselves and can count how often the window asks for memory.
class TFakeSystem final : public ISystemInfo {
 public:
  // Defaults of 536330240 bytes and 37 % load; tests overwrite them either before building the
  // window or after it, to see whether it reads them again.
  MemoryStatus Status{536330240, 37};
  bool Connected = true;
  // Counts each call of Memory(), so a test can check that one event causes exactly one fresh
  // read.
  int Queries = 0;
  MemoryStatus Memory() override {
    ++Queries;
    return Status;
  }
  bool InternetConnected() override { return Connected; }
};

// The Russian locale groups thousands with a no-break space, so expected figures such as "1 024"
// are built with this character and not a plain space.
const QString Nbsp = QString(QChar(0x00A0));

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  // Shell recording lets link clicks be read back through Shell::TakeRequests instead of checking
  // the desktop.
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Shell::SetRecording(true);
  }
  // Empties the recorded requests before each test, so one test's clicks never show up in
  // another's expected list.
  void init() { Shell::TakeRequests(); }

  // Each expected figure is the byte count in MiB, rounded half up, plus one. 536330240 B is
  // 511.48 MiB, which rounds to 511 and is shown as 512. 524288 B is 0.5 MiB, which rounds to 1
  // and shows 2. 0 B shows 1.
  void physicalMemoryText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("number");
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("511.48 MB") << ru << qulonglong(536330240) << "512";
    QTest::newRow("1023.49 MB, separator") << ru << qulonglong(1073201152) << "1" + Nbsp + "024";
    QTest::newRow("English separator") << us << qulonglong(1073201152) << "1,024";
    QTest::newRow("a half rounds up") << ru << qulonglong(1048576 / 2) << "2";
    QTest::newRow("nothing") << ru << qulonglong(0) << "1";
    // More than a 32-bit count can hold.
    QTest::newRow("16 GiB") << ru << qulonglong(17179869184ULL) << "16" + Nbsp + "385";
    // 2199023255552 B is exactly 2097152 MiB, so the expected 2,097,153 is that count plus one,
    // grouped with the English separator.
    QTest::newRow("2 TiB") << us << qulonglong(2199023255552ULL) << "2,097,153";
  }
  void physicalMemoryText() {
    QFETCH(QLocale, locale);
    QFETCH(qulonglong, bytes);
    QFETCH(QString, number);
    // The expected text keeps two spaces after the dash, and the unit stays "MB" whatever the
    // locale.
    QCOMPARE(PhysicalMemoryText(bytes, locale),
             QStringLiteral("Всего физической памяти -  ") + number + QStringLiteral(" MB"));
  }

  void memoryLoadText() {
    QCOMPARE(MemoryLoadText(37), QStringLiteral("Память используется на 37 %"));
    QCOMPARE(MemoryLoadText(100), QStringLiteral("Память используется на 100 %"));
  }

  void meminfo_data() {
    QTest::addColumn<QString>("text");
    // The total is given in bytes, the kB figure times 1024; 0 marks a row where no status may
    // come back.
    QTest::addColumn<qulonglong>("total");  // 0: nothing read
    QTest::addColumn<uint>("load");
    // With MemAvailable the load is the used share: 12000000 of 16000000 kB available leaves
    // 4000000 used, which is 25 %.
    QTest::newRow("MemAvailable") << "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                                     "MemAvailable:   12000000 kB\nBuffers:  1 kB\n"
                                  << qulonglong(16000000ULL * 1024) << 25u;
    // Without MemAvailable, MemFree, Buffers and Cached together count as available: 200 + 100 +
    // 300 of 1000 kB leaves 400 used, which is 40 %.
    QTest::newRow("old kernel")
        << "MemTotal: 1000 kB\nMemFree: 200 kB\nBuffers: 100 kB\nCached: 300 kB\n"
        << qulonglong(1000 * 1024) << 40u;
    // A missing or unreadable MemTotal, or no text at all, yields no status.
    QTest::newRow("no total") << "MemFree: 200 kB\n" << qulonglong(0) << 0u;
    QTest::newRow("garbage") << "MemTotal: lots\n" << qulonglong(0) << 0u;
    QTest::newRow("empty") << "" << qulonglong(0) << 0u;
  }
  void meminfo() {
    QFETCH(QString, text);
    QFETCH(qulonglong, total);
    QFETCH(uint, load);
    const auto status = MemoryStatusFromMeminfo(text.toStdString());
    QCOMPARE(status.has_value(), total != 0);
    // The fields are compared only when a status came back, since an empty optional has none to
    // read.
    if (!status) return;
    QCOMPARE(qulonglong(status->TotalPhysical), total);
    QCOMPARE(status->Load, load);
  }

  // v4 takes the tab-separated table with a header line and v6 the space-separated table without
  // one; a default route in either is enough.
  void defaultRoute_data() {
    QTest::addColumn<QString>("v4");
    QTest::addColumn<QString>("v6");
    QTest::addColumn<bool>("connected");
    const QString header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QString lan = "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // An all-zero destination and mask mark the default route; the lan line has a non-zero
    // destination, so on its own it never counts.
    const QString v4default = "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const QString zeros = QString(32, '0');
    const QString v6default = zeros + " 00 " + zeros +
                              " 00 fe800000000000000000000000000001 00000400 "
                              "00000001 00000000 00000003 wlan0\n";
    // This line also has an all-zero destination and prefix, but it goes through lo with other
    // flags, and the test expects it not to count as a route out.
    const QString v6loopback = zeros + " 00 " + zeros + " 00 " + zeros +
                               " ffffffff 00000001 00000000 "
                               "00200200 lo\n";
    QTest::newRow("IPv4 default route") << header + lan + v4default << "" << true;
    QTest::newRow("local network only") << header + lan << v6loopback << false;
    QTest::newRow("IPv6 default route") << header << v6default << true;
    // This line matches v4default except for flags 0002 instead of 0003 and metric 0, and the test
    // expects it not to count.
    QTest::newRow("default route down")
        << header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
        << "" << false;
    QTest::newRow("nothing readable") << ""
                                      << "" << false;
  }
  void defaultRoute() {
    QFETCH(QString, v4);
    QFETCH(QString, v6);
    QFETCH(bool, connected);
    QCOMPARE(HasDefaultRoute(v4.toStdString(), v6.toStdString()), connected);
  }

  // Runs against the real machine, so only ranges are checked; the connection answer depends on
  // the network and is not compared.
  void thisMachineAnswers() {
    const MemoryStatus status = SystemInfo().Memory();
    QVERIFY(status.TotalPhysical > 0);
    QVERIFY(status.Load <= 100);
    SystemInfo().InternetConnected();  // whatever it is, it answers
  }

  // The labels are checked without show(), so construction alone must fill them from the fake's
  // figures: 1073201152 bytes reads as 1 024 MB.
  void aboutShowsProductAndFigures() {
    TFakeSystem system;
    system.Status = {1073201152, 37};
    TfmAbout about(system);
    QCOMPARE(about.windowTitle(), QStringLiteral("О проекте"));
    QCOMPARE(about.lbNameProjekt->text(), QStringLiteral("Zelvane Lite"));
    QCOMPARE(about.lbVersion->text(), QStringLiteral("ver. ") + ProductVersion());
    QCOMPARE(about.lbYear->text(), ProductYear());
    QCOMPARE(about.lbURL->toolTip(), DeveloperWebAddress());
    QCOMPARE(about.lbEMail->toolTip(), DeveloperMailAddress());
    QVERIFY(about.lbSoAuthor->text().contains(QStringLiteral("TCryptLib")));
    QCOMPARE(about.lbPhMemory->text(), "Всего физической памяти -  1" + Nbsp + "024 MB");
    QCOMPARE(about.lbMemLoad->text(), QStringLiteral("Память используется на 37 %"));
  }

  // Shown, activated, deactivated: each reads the memory status again.
  void memoryIsReadAgainOnShowAndActivation() {
    TFakeSystem system;
    TfmAbout about(system);
    // The status changes after construction, so 50 % on the label proves that show() read it
    // again.
    system.Status = {2147483648ULL, 50};
    about.show();
    QCOMPARE(about.lbMemLoad->text(), QStringLiteral("Память используется на 50 %"));
    // The load goes to 51 and then 52; each event must add exactly one query and put the new load
    // on the label.
    for (const QEvent::Type type : {QEvent::WindowActivate, QEvent::WindowDeactivate}) {
      system.Status.Load += 1;
      const int before = system.Queries;
      QEvent event(type);
      QApplication::sendEvent(&about, &event);
      QCOMPARE(system.Queries, before + 1);
      QCOMPARE(about.lbMemLoad->text(),
               QStringLiteral("Память используется на %1 %").arg(system.Status.Load));
    }
  }

  void linksOpenThroughTheDesktop_data() {
    QTest::addColumn<bool>("connected");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
  }
  // Offline, the web label is disabled and its click records nothing, while the mail link is
  // recorded in both cases. Online, the mail link comes after the web address, and both are
  // compared fully encoded.
  void linksOpenThroughTheDesktop() {
    QFETCH(bool, connected);
    TFakeSystem system;
    system.Connected = connected;
    TfmAbout about(system);
    about.show();
    QCOMPARE(about.lbURL->isEnabled(), connected);
    QTest::mouseClick(about.lbURL, Qt::LeftButton);
    QTest::mouseClick(about.lbEMail, Qt::LeftButton);
    QStringList expected;
    if (connected) expected << QUrl(DeveloperWebAddress()).toString(QUrl::FullyEncoded);
    expected << Shell::MailLink(DeveloperMailDisplayName(), DeveloperMailAddress())
                    .toString(QUrl::FullyEncoded);
    // TakeRequests hands back the recorded requests in click order; init relies on it to empty
    // them.
    QCOMPARE(Shell::TakeRequests(), expected);
    // The link is grey when disabled.
    QVERIFY(about.lbURL->palette().color(QPalette::Disabled, QPalette::WindowText) !=
            QColor(Qt::blue));
  }

  void okCloses() {
    TFakeSystem system;
    TfmAbout about(system);
    about.show();
    // Alt+O reaches the button only in the active window, so the test waits for activation first;
    // QTRY_VERIFY keeps retrying, so hiding need not be immediate.
    QApplication::setActiveWindow(&about);
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QTest::keyClick(&about, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(!about.isVisible());
  }

  // OK must hide the licence window at once, since a plain QVERIFY follows the click without
  // retrying.
  void licenceWindow() {
    TfmEULA eula;
    QCOMPARE(eula.windowTitle(), QStringLiteral("Zelvane Lite - лицензионное соглашение"));
    QCOMPARE(eula.gbEULA->title(), QStringLiteral("Текст лицензионного соглашения"));
    QVERIFY(eula.reMain->isReadOnly());
    QVERIFY(eula.reMain->toPlainText().contains(QStringLiteral("лицензионное соглашение"),
                                                Qt::CaseInsensitive));
    QCOMPARE(eula.reMain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(eula.reMain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    eula.show();
    eula.btOK->click();
    QVERIFY(!eula.isVisible());
  }

  // The wizard keeps its placeholder names: four tabs named TabSheet1 to TabSheet4, both
  // navigation buttons disabled, and save and close enabled.
  void wizardWindow() {
    TfmWizard wizard;
    QCOMPARE(wizard.windowTitle(), QStringLiteral("fmWizard"));
    QCOMPARE(wizard.PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i)
      QCOMPARE(wizard.PageControl1->tabText(i), QStringLiteral("TabSheet%1").arg(i + 1));
    QCOMPARE(wizard.gbExpired->title(), QStringLiteral("Срок действия"));
    QCOMPARE(wizard.ceStartDate->StoredText(), QStringLiteral("  .  .  "));
    QCOMPARE(wizard.Memo1->toPlainText(), QStringLiteral("Memo1"));
    QVERIFY(!wizard.btPrev->isEnabled() && !wizard.btNext->isEnabled());
    QVERIFY(wizard.btSave->isEnabled() && wizard.btClose->isEnabled());
    // The date button picks a date for its own field.
    TDateEdit::SetPickerForTests([](const QDate&) { return QDate(2026, 1, 2); });
    wizard.ceEndDate->ButtonClick();
    // The picker is reset right after the click because this class has no cleanup step, so the
    // stub would otherwise answer later tests.
    TDateEdit::SetPickerForTests({});
    // The Russian short format writes 2 January 2026 as 02.01.26, and only the clicked field
    // changes; the start date keeps its empty mask.
    QCOMPARE(wizard.ceEndDate->StoredText(), QStringLiteral("02.01.26"));
    QCOMPARE(wizard.ceStartDate->StoredText(), QStringLiteral("  .  .  "));
  }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
