// Pictures of the record editor, About, licence and wizard windows, written
// into $ZLV_SHOTS_DIR for a person to look at: text fits, nothing is cut off
// or overlaps, Cyrillic renders.
#include <QComboBox>
#include <QDir>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "core/Cp1251.h"
#include "ui/About.h"
#include "ui/DateEdit.h"
#include "ui/EULA.h"
#include "ui/RecordEdit.h"
#include "ui/RecordModel.h"
#include "ui/SystemInfo.h"
#include "ui/Wizard.h"

using namespace zlv;
using namespace zlv::ui;

namespace {

// Answers with fixed values, so the About window's system part shows the same content on every
// machine that takes the shot, and the shot says nothing about offline detection or the real
// memory.
class TFixedSystem final : public ISystemInfo {
 public:
  MemoryStatus Memory() override { return {17179869184ULL, 37}; }
  bool InternetConnected() override { return false; }
};

// With ZLV_SHOTS_DIR unset, the pictures go to a zlv-shots folder under the system temporary
// folder; mkpath also creates missing parent folders and succeeds when the folder already exists.
QString ShotsDir() {
  const QString dir =
      qEnvironmentVariable("ZLV_SHOTS_DIR", QDir::temp().filePath(QStringLiteral("zlv-shots")));
  QDir().mkpath(dir);
  return dir;
}

void Shoot(QWidget& window, const QString& name) {
  window.show();
  // The window must be exposed before grab, or the picture may be blank or half laid out; QVERIFY
  // here returns only from this helper, so a failed shot is recorded and the calling test goes on.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QString path = QDir(ShotsDir()).filePath(name + QStringLiteral(".png"));
  QVERIFY2(window.grab().save(path), qPrintable(path));
  // The written path is printed so the person looking at the pictures can find each file.
  qInfo("%s", qPrintable(path));
}

}  // namespace

class EditorShotsTest : public QObject {
  Q_OBJECT

 private slots:
  // Russian is made the default locale once for all shots, so locale-formatted text in every
  // window follows Russian rules.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

  void recordEditor() {
    TRecordStore store;
    store.Records.push_back({"7",
                             {W1251("Иван Петров"), "z8#kQ2", W1251("почта"), "01.01.26",
                              "31.12.26", W1251("рабочий ящик")}});
    TRecordModel model(store);
    // The global edit flag is set before the editor is built, the same state the main window
    // leaves when it opens an existing record rather than a new one.
    MyUnit.EditMode = true;
    TfmRecordEdit editor(model, 0);
    editor.setWindowTitle(QStringLiteral("Редактирование записи 7"));
    editor.SetFields(store.Records[0]);
    editor.show();
    // The copy-name button's status tip is put in the status bar so the first picture shows
    // whether a long hint fits there.
    editor.sbMain->showMessage(editor.btCopyName->statusTip());
    Shoot(editor, QStringLiteral("record_edit_main"));
    // The second picture shows the generator page; the status message is cleared first so the main
    // page's hint does not appear on it.
    editor.PageControl->setCurrentWidget(editor.tsGenSettings);
    editor.sbMain->clearMessage();
    Shoot(editor, QStringLiteral("record_edit_generator"));
  }

  void about() {
    TFixedSystem system;
    TfmAbout about(system);
    Shoot(about, QStringLiteral("about"));
  }

  void licence() {
    TfmEULA eula;
    Shoot(eula, QStringLiteral("eula"));
  }

  void wizard() {
    TfmWizard wizard;
    // A stored date gives the start-date field text to draw, so the shot shows whether a date fits
    // the field.
    wizard.ceStartDate->SetStoredText(QStringLiteral("07.03.26"));
    Shoot(wizard, QStringLiteral("wizard"));
  }
};

QTEST_MAIN(EditorShotsTest)
#include "editor_shots_test.moc"
