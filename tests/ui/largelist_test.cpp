// A list of 100,000 records through the main window: opening it and sorting
// it by a header click. The times are printed for the reader (the machine
// decides them, so nothing is asserted about them).
#include <QAction>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "support/UiTest.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/Text.h"

using namespace zlv;
using namespace zlv::uitest;

class LargeListTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareUiTests(); }

  void OpenAndSortHundredThousandRecords() {
    constexpr int count = 100000;
    TProgramDir dir;
    dir.AddUser("big", "secret");
    const std::string file = dir.File(QStringLiteral("большой.zlv"));
    dir.WriteRecordFile(file, SampleRecords(count), "secret");

    TProgramWindows windows(dir);
    windows.LogIn(QStringLiteral("big"), QStringLiteral("secret"));
    ui::Dialogs::TakeShown();
    QVERIFY(windows.Main().LoggedIn());
    QTableView* list = windows.Main().List();

    QElapsedTimer timer;
    timer.start();
    ui::Dialogs::QueueFileName(ui::FromCp(file));
    windows.Main().findChild<QAction*>("FileOpenCmd")->trigger();
    list->grab();  // the list drawn as it appears
    const qint64 openMs = timer.elapsed();
    QCOMPARE(list->verticalHeader()->count(), count);

    QHeaderView* header = list->horizontalHeader();
    const auto clickHeader = [&](int column) {
      timer.restart();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
      list->grab();
      return timer.elapsed();
    };
    const qint64 sortNameMs = clickHeader(1);
    const qint64 sortNumberMs = clickHeader(0);
    QCOMPARE(windows.Main().Store().Records.front().Number, std::string("1"));
    QCOMPARE(windows.Main().Store().Records[1].Number, std::string("10"));

    qInfo("%d records: open and show %lld ms; sort by name %lld ms; sort by number %lld ms", count,
          openMs, sortNameMs, sortNumberMs);
  }
};

QTEST_MAIN(LargeListTest)
#include "largelist_test.moc"
