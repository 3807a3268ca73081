// The record editor: adding and editing records, numbering, generation,
// history lists, clipboard buttons, the length coupling and refused text.
#include "ui/RecordEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <set>

#include "support/UiTest.h"
#include "core/Cp1251.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/RecordModel.h"
#include "ui/Text.h"
#include "ui/Windows.h"

using namespace zlv;
using namespace zlv::ui;

namespace {

// Draws 0, 1, 2, ... modulo the range: every character of a set in turn.
class TCountingSource final : public IRandomSource {
 public:
  // A zero range returns 0 without advancing the counter; otherwise the counter moves on at every
  // call. With a range of 10, successive calls give 0, 1, ..., 9, 0.
  std::uint32_t Below(std::uint32_t range) override { return range ? FNext++ % range : 0; }

 private:
  // Shared by every generation in the run and never reset in init(), so a later test continues the
  // sequence where an earlier one stopped. It wraps as an unsigned value after 2^32 draws.
  std::uint32_t FNext = 0;
};

// Builds a six-field record in stored order: name, password, resource, start date, end date and
// note. The dates and the note are fixed, so tests that check fields compare against "01.01.26",
// "31.12.26" and "note".
PasswordRecord Record(const std::string& number, const std::string& name,
                      const std::string& password = {}, const std::string& resource = {}) {
  return {number, {name, password, resource, "01.01.26", "31.12.26", "note"}};
}

// Reads the whole drop-down list of a history box, duplicates included, through its
// QStringListModel.
QStringList History(QComboBox* box) {
  return qobject_cast<QStringListModel*>(box->model())->stringList();
}

}  // namespace

// Each test runs on an empty store, a fresh model and a reset MyUnit, all prepared by init().
class RecordEditTest : public QObject {
  Q_OBJECT

  TRecordStore FStore;
  // Rebuilt in init() over FStore. Rows added through the model therefore land in FStore.Records,
  // which the tests then read directly.
  std::unique_ptr<TRecordModel> FModel;
  // Because this source is not reset, generation tests check only length, set membership and
  // distinctness, never an exact string.
  TCountingSource FRandom;

  // A shown editor over the store, as the main window's commands open it.
  std::unique_ptr<TfmRecordEdit> Open(bool editMode = false, int row = -1) {
    // The global edit flag is set before the editor is built. RunRecordEditor likewise leaves it
    // true only for an edit command with a selected row.
    MyUnit.EditMode = editMode;
    auto editor = std::make_unique<TfmRecordEdit>(*FModel, row, nullptr);
    // Injecting the counting source makes generation repeatable. timings() passes nullptr instead,
    // to use the system source.
    editor->SetRandomSource(&FRandom);
    // Only edit mode copies the row into the boxes. Create mode leaves them empty and ignores the
    // row, which may be -1.
    if (editMode) editor->SetFields(FModel->Record(row));
    editor->show();
    // The window is activated so that focus, Tab and mnemonic keystrokes reach the editor. A
    // failure only warns, and the test goes on.
    QApplication::setActiveWindow(editor.get());
    if (!QTest::qWaitForWindowActive(editor.get())) qWarning("editor not active");
    return editor;
  }

 private slots:
  void initTestCase() {
    // The Russian default locale is set once, before any test builds a widget.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    uitest::PrepareUiTests();
  }
  void init() {
    // Resets per test: no records, a model over the empty store, default global state, an emptied
    // Dialogs queue so each test sees only its own messages, and a cleared clipboard for the
    // empty-paste case.
    FStore.Records.clear();
    FModel = std::make_unique<TRecordModel>(FStore);
    MyUnit = TMyUnitState{};
    Dialogs::TakeShown();
    QApplication::clipboard()->clear();
  }

  void newRecordNumber_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("expected");
    // The new number is the largest numeric number plus one, with gaps left unfilled.
    // {"1","2","7"} gives 8 whatever the order.
    QTest::newRow("empty list") << QStringList{} << "1";
    QTest::newRow("gaps are not filled") << QStringList{"1", "2", "7"} << "8";
    QTest::newRow("unsorted") << QStringList{"7", "1", "2"} << "8";
    // "abc", "12x" and "" do not count as numbers, so only 3 counts and the result is 4.
    QTest::newRow("non-numeric skipped") << QStringList{"3", "abc", "12x", ""} << "4";
    // With no numeric number at all, numbering starts at 1.
    QTest::newRow("only non-numeric") << QStringList{"первый", "x"} << "1";
  }
  void newRecordNumber() {
    QFETCH(QStringList, numbers);
    QFETCH(QString, expected);
    // Numbers are stored in the record code page, so test strings go through ToCp, and results
    // come back through FromCp.
    for (const QString& number : numbers) FModel->AppendRecord(Record(ToCp(number), "n"));
    auto editor = Open();
    editor->cbName->setEditText(QStringLiteral("новое имя"));
    editor->btOk->click();
    QVERIFY(editor->result() == QDialog::Accepted);
    QCOMPARE(FModel->rowCount(), numbers.size() + 1);
    const PasswordRecord& added = FStore.Records.back();
    // The new record is appended as the last element of the store.
    QCOMPARE(FromCp(added.Number), expected);
    QCOMPARE(FromCp(added.Field(FieldName)), QStringLiteral("новое имя"));
  }

  void addStoresTheBoxesAsTheyStand() {
    auto editor = Open();
    editor->cbName->setEditText(QStringLiteral(" Иван "));
    editor->cbPwd->setEditText(QStringLiteral("секрет"));
    editor->cbresurs->setEditText(QStringLiteral("почта"));
    editor->ceEndDate->SetStoredText(QStringLiteral("31.12.27"));
    editor->btOk->click();
    QVERIFY(MyUnit.Modified);
    QCOMPARE(FStore.Records.size(), std::size_t{1});
    // Stored as Windows-1251 bytes. The name keeps its surrounding spaces (no trimming), an
    // untouched start date keeps its mask text, and an empty note is stored as a single space.
    const std::vector<std::string> expected{W1251(" Иван "), W1251("секрет"),
                                            W1251("почта"),
                                            "  .  .  ",             // untouched: its empty mask
                                            "31.12.27",      " "};  // an empty note is one blank
    QCOMPARE(FStore.Records[0].Fields, expected);
  }

  void editKeepsNumberAndPlace() {
    FModel->AppendRecord(Record("1", "a"));
    FModel->AppendRecord(Record("7", "b", "pb", "rb"));
    FModel->AppendRecord(Record("3", "c"));
    const PasswordRecord first = FStore.Records[0], last = FStore.Records[2];
    auto editor = Open(true, 1);
    // In edit mode the name box shows the record's name, not an entry chosen from the history
    // list.
    QCOMPARE(editor->cbName->currentText(), QStringLiteral("b"));  // not touched by the lists
    QCOMPARE(editor->ceStartDate->StoredText(), QStringLiteral("01.01.26"));
    editor->cbPwd->setEditText(QStringLiteral("новый"));
    // A cleared note is saved as one blank, the same as when adding.
    editor->edNote->clear();
    editor->btOk->click();
    QCOMPARE(FStore.Records.size(), std::size_t{3});
    // Editing keeps the number "7" and the position in the store; nothing is renumbered or
    // appended.
    QCOMPARE(FStore.Records[1].Number, std::string("7"));
    const std::vector<std::string> expected{"b", W1251("новый"), "rb", "01.01.26", "31.12.26", " "};
    QCOMPARE(FStore.Records[1].Fields, expected);
    // The neighbouring records stay equal field for field.
    QVERIFY(FStore.Records[0] == first && FStore.Records[2] == last);
    QVERIFY(MyUnit.Modified);
  }

  // The main window's entry point: caption, fields, modal loop.
  void runEditorPreparesCaptionAndFields_data() {
    QTest::addColumn<bool>("editCommand");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");  // after OK
    QTest::newRow("create") << false << 0 << "Новая запись"
                            << "" << 3;
    QTest::newRow("edit") << true << 1 << "Редактирование записи 7"
                          << "b" << 2;
    QTest::newRow("edit with nothing selected") << true << -1 << "Новая запись"
                                                << "" << 3;
  }
  void runEditorPreparesCaptionAndFields() {
    QFETCH(bool, editCommand);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(int, rows);
    FModel->AppendRecord(Record("1", "a"));
    // A record with fewer fields: the missing ones leave their boxes empty.
    FModel->AppendRecord(PasswordRecord{"7", {"b", "pb"}});
    // These are captured inside the modal loop, because RunRecordEditor does not return until the
    // dialog closes.
    QString seenCaption, seenName, seenDate, seenNote;
    // A zero-delay timer fires once the modal loop is running. It finds the dialog as the active
    // modal widget, records what it shows and clicks OK, without which RunRecordEditor would
    // block.
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<TfmRecordEdit*>(QApplication::activeModalWidget());
      QVERIFY(editor);
      seenCaption = editor->windowTitle();
      seenName = editor->cbName->currentText();
      seenDate = editor->ceEndDate->StoredText();
      seenNote = editor->edNote->text();
      editor->btOk->click();
    });
    // Row counts after OK: create appends a third record (3); editing row 1 replaces it (2); an
    // edit command with row -1 falls back to creating (3).
    RunRecordEditor(nullptr, *FModel, row, editCommand);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenName, name);
    // The end date shows its empty mask in all three cases: new records start blank, and record
    // "7" has no end-date field.
    QCOMPARE(seenDate, QStringLiteral("  .  .  "));
    QCOMPARE(seenNote, QString());
    QCOMPARE(FModel->rowCount(), rows);
    // The edit flag ends up true only for the "edit" row, where a row was actually selected.
    QCOMPARE(MyUnit.EditMode, editCommand && row >= 0);
  }

  void textWithoutWindows1251FormIsRefused_data() {
    QTest::addColumn<int>("box");  // 0 name, 1 note
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("emoji in the name") << 0 << QStringLiteral("имя 😀") << "«Имя»";
    QTest::newRow("CJK in the note") << 1 << QStringLiteral("注") << "«Примечание»";
    // A line break is refused too, although it is plain ASCII; stored fields hold one line each.
    QTest::newRow("line break in the note") << 1 << QStringLiteral("a\nb") << "«Примечание»";
  }
  void textWithoutWindows1251FormIsRefused() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    FModel->AppendRecord(Record("1", "a"));
    const RecordList before = FStore.Records;
    // The refusal is checked in both create and edit mode, each with a fresh editor over the same
    // one-record store.
    for (const bool editMode : {false, true}) {
      auto editor = Open(editMode, editMode ? 0 : -1);
      if (box == 0)
        editor->cbName->setEditText(text);
      else
        editor->edNote->setText(text);
      editor->btOk->click();
      const QStringList shown = Dialogs::TakeShown();
      QCOMPARE(shown.size(), 1);
      // The single message names the offending box by its caption in «».
      QVERIFY2(shown[0].contains(caption), qPrintable(shown[0]));
      QVERIFY(editor->isVisible());  // stays open for the correction
      QVERIFY(FStore.Records == before);
      QVERIFY(!MyUnit.Modified);
    }
  }

  void generatesFromTheTickedSets_data() {
    QTest::addColumn<bool>("big");
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("digit");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("set");
    QTest::newRow("initial: small and digits")
        << false << true << true << false
        << QString::fromLatin1(std::string(LowerChars) + std::string(DigitChars));
    QTest::newRow("capitals") << true << false << false << false << QString::fromLatin1(UpperChars);
    QTest::newRow("small") << false << true << false << false << QString::fromLatin1(LowerChars);
    QTest::newRow("digits") << false << false << true << false << QString::fromLatin1(DigitChars);
    QTest::newRow("signs") << false << false << false << true << QString::fromLatin1(SignChars);
  }
  void generatesFromTheTickedSets() {
    QFETCH(bool, big);
    QFETCH(bool, small);
    QFETCH(bool, digit);
    QFETCH(bool, sign);
    QFETCH(QString, set);
    auto editor = Open();
    editor->cbBigChar->setChecked(big);
    editor->cbSmallChar->setChecked(small);
    editor->cbDigit->setChecked(digit);
    editor->cbSign->setChecked(sign);
    // Both generator buttons use the same settings. Each result must be 6 to 10 characters long
    // (the default range), contain no repeated character and draw only from the ticked sets.
    for (QPushButton* button : {editor->btName, editor->btPwd}) {
      button->click();
      const QString generated =
          (button == editor->btName ? editor->cbName : editor->cbPwd)->currentText();
      const std::set<QChar> distinct(generated.begin(), generated.end());
      QVERIFY2(generated.size() >= 6 && generated.size() <= 10, qPrintable(generated));
      QCOMPARE(distinct.size(), std::size_t(generated.size()));  // repeats not allowed
      for (const QChar c : generated) QVERIFY2(set.contains(c), qPrintable(generated));
    }
    // A valid generation shows no message.
    QVERIFY(Dialogs::TakeShown().isEmpty());
  }

  void noSetTickedAsksForOne() {
    auto editor = Open();
    editor->cbName->setEditText(QStringLiteral("было"));
    editor->cbSmallChar->setChecked(false);
    editor->cbDigit->setChecked(false);
    // With every set unticked, the single message asks for a set and the settings tab is brought
    // forward.
    editor->btName->click();
    QCOMPARE(Dialogs::TakeShown(),
             QStringList{QStringLiteral("Zelvane|Необходимо выбрать хотя бы один набор символов")});
    QCOMPARE(editor->PageControl->currentWidget(), editor->tsGenSettings);
    // The name box is emptied: the earlier "было" is not kept.
    QCOMPARE(editor->cbName->currentText(), QString());
  }

  // Digits alone hold 8 distinct characters: without repeats a length of 20
  // cannot be reached, and generation must still end.
  void tooFewDistinctCharactersStillEnds() {
    auto editor = Open();
    editor->cbSmallChar->setChecked(false);
    // Max is raised first. By lengthsCarryEachOther, either order would end with both set to 20.
    editor->edMaxPwd->setValue(20);
    editor->edMinPwd->setValue(20);
    editor->btPwd->click();
    // Without repeats, generation stops once the 8 digits are used up, short of the minimum of 20.
    QCOMPARE(editor->cbPwd->currentText().size(), 8);
    // Allowing repeats lets the same settings reach the full 20.
    editor->cbDouble->setChecked(true);
    editor->btPwd->click();
    QCOMPARE(editor->cbPwd->currentText().size(), 20);
  }

  void lengthsCarryEachOther_data() {
    QTest::addColumn<int>("setMin");  // 0: leave
    QTest::addColumn<int>("setMax");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // The spin boxes push each other. Min 11 above max 10 raises max to 11, and max 5 below min 6
    // lowers min to 5. Min 10 equal to max changes nothing else, and 7..9 lies within the range.
    QTest::newRow("raise min over max") << 11 << 0 << 11 << 11;
    QTest::newRow("lower max under min") << 0 << 5 << 5 << 5;
    QTest::newRow("min to max") << 10 << 0 << 10 << 10;
    QTest::newRow("inside the range") << 7 << 9 << 7 << 9;
  }
  void lengthsCarryEachOther() {
    QFETCH(int, setMin);
    QFETCH(int, setMax);
    QFETCH(int, min);
    QFETCH(int, max);
    auto editor = Open();
    QCOMPARE(editor->edMinPwd->value(), 6);
    QCOMPARE(editor->edMaxPwd->value(), 10);
    if (setMin) editor->edMinPwd->setValue(setMin);
    if (setMax) editor->edMaxPwd->setValue(setMax);
    QCOMPARE(editor->edMinPwd->value(), min);
    QCOMPARE(editor->edMaxPwd->value(), max);
    // Settings() reports the same pair the spin boxes show.
    QCOMPARE(editor->Settings().Min, min);
    QCOMPARE(editor->Settings().Max, max);
  }

  void spinnerStepsButCannotBeTypedInto() {
    auto editor = Open();
    editor->PageControl->setCurrentWidget(editor->tsGenSettings);
    editor->edMaxPwd->setFocus();
    // One Up step moves max from 10 to 11.
    QTest::keyClick(editor->edMaxPwd, Qt::Key_Up);
    QCOMPARE(editor->edMaxPwd->value(), 11);
    // Typed digits are ignored: the value stays 11.
    QTest::keyClicks(editor->edMaxPwd, QStringLiteral("5"));
    QCOMPARE(editor->edMaxPwd->value(), 11);
    // Values above 100 are clamped to 100.
    editor->edMaxPwd->setValue(200);
    QCOMPARE(editor->edMaxPwd->value(), 100);
  }

  void historyListsKeepOrderAndDuplicates() {
    // The record with an empty name is left out of every history list, along with its password and
    // resource.
    FModel->AppendRecord(Record("1", "a", "p1", "r1"));
    FModel->AppendRecord(Record("2", "", "unnamed", "skipped"));
    FModel->AppendRecord(Record("3", "a", "", ""));
    // A one-field record still adds an entry to each list, "" for the missing password and
    // resource, so the three lists stay aligned by index.
    FModel->AppendRecord(PasswordRecord{"4", {"b"}});
    auto editor = Open();
    // The name list keeps store order and the duplicate "a".
    QCOMPARE(History(editor->cbName), (QStringList{"a", "a", "b"}));
    QCOMPARE(History(editor->cbPwd), (QStringList{"p1", "", ""}));
    QCOMPARE(History(editor->cbresurs), (QStringList{"r1", "", ""}));
    QCOMPARE(editor->cbName->currentText(), QString());  // a new record starts empty
    // Choosing from the list fills the box; Enter does not grow the list.
    editor->cbName->setCurrentIndex(2);
    QCOMPARE(editor->cbName->currentText(), QStringLiteral("b"));
    editor->cbName->setEditText(QStringLiteral("c"));
    // Enter keeps the typed "c" out of the list, which stays at 3 entries.
    QTest::keyClick(editor->cbName, Qt::Key_Return);
    QCOMPARE(editor->cbName->count(), 3);
  }

  void copyAndPasteThroughTheClipboard() {
    auto editor = Open();
    QClipboard* clipboard = QApplication::clipboard();
    editor->cbName->setEditText(QStringLiteral("имя"));
    editor->cbPwd->setEditText(QStringLiteral("старый"));
    // An empty clipboard leaves the field as it is.
    editor->btPasteName->click();
    QCOMPARE(editor->cbName->currentText(), QStringLiteral("имя"));
    editor->edNote->setFocus();
    // Copying from the name box also moves focus there from the note.
    editor->btCopyName->click();
    QCOMPARE(clipboard->text(), QStringLiteral("имя"));
    QCOMPARE(QApplication::focusWidget(), editor->cbName);
    // Paste replaces the whole text, not just at the cursor.
    editor->btnPastePwd->click();
    QCOMPARE(editor->cbPwd->currentText(), QStringLiteral("имя"));
    clipboard->setText(QStringLiteral("пароль"));
    // Copying the password, now "имя", overwrites "пароль" on the clipboard.
    editor->btCopyPwd->click();
    QCOMPARE(clipboard->text(), QStringLiteral("имя"));
    editor->btPasteName->click();
    QCOMPARE(editor->cbName->currentText(), QStringLiteral("имя"));
    // Several lines come in whole; OK then refuses them (one line per field
    // in the record file).
    clipboard->setText(QStringLiteral("первая\nвторая"));
    editor->btPasteName->click();
    QCOMPARE(editor->cbName->currentText(), QStringLiteral("первая\nвторая"));
    // The multi-line name is refused with the name caption, and nothing is added.
    editor->btOk->click();
    const QStringList shown = Dialogs::TakeShown();
    QVERIFY(shown.size() == 1 && shown[0].contains(QStringLiteral("«Имя»")));
    QCOMPARE(FModel->rowCount(), 0);
  }

  void escAndEnterDoNotClose() {
    auto editor = Open();
    editor->cbName->setEditText(QStringLiteral("имя"));
    // Neither Enter nor Escape closes the dialog, whether sent to the name box or to the dialog
    // itself.
    QTest::keyClick(editor->cbName, Qt::Key_Return);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QTest::keyClick(editor->cbName, Qt::Key_Escape);
    QVERIFY(editor->isVisible());
    QCOMPARE(FModel->rowCount(), 0);
    // Neither button is auto-default, so Enter in a field never triggers OK.
    QVERIFY(!editor->btOk->autoDefault() && !editor->btCancel->autoDefault());
    // Cancel closes without adding a record or marking the data modified.
    editor->btCancel->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(FModel->rowCount(), 0);
    QVERIFY(!MyUnit.Modified);
  }

  // Flat buttons take no focus: Tab goes from field to field.
  void tabGoesFromFieldToField() {
    auto editor = Open();
    const QList<QWidget*> order = {editor->cbName, editor->cbPwd, editor->cbresurs,
                                   editor->ceStartDate, editor->ceEndDate, editor->edNote};
    // Focus can sit in a child of a field, such as a combo's line edit or the inside of a date
    // edit, so a child of the expected widget also counts.
    for (int i = 0; i + 1 < order.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY2(focused == order[i] || order[i]->isAncestorOf(focused), qPrintable(QString::number(i)));
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QWidget* last = QApplication::focusWidget();
    QVERIFY(last == order.back() || order.back()->isAncestorOf(last));
  }

  // Create, generate and save without the mouse.
  void keyboardAlone() {
    auto editor = Open();
    QCOMPARE(QApplication::focusWidget(), editor->cbName);
    uitest::TypeText(editor->cbName->lineEdit(), QStringLiteral("логин"));
    // Alt+П: "&Пароль:"
    QTest::sendKeyEvent(QTest::Click, editor->cbName->lineEdit(), Qt::Key(0x041F),
                        QStringLiteral("п"), Qt::AltModifier);
    // A mnemonic presses its button with a short animation.
    QTRY_VERIFY(!editor->cbPwd->currentText().isEmpty());
    // Alt+O triggers OK, and the retry waits for its delayed click to append the record.
    QTest::keyClick(editor.get(), Qt::Key_O, Qt::AltModifier);  // "&Ok"
    QTRY_COMPARE(FModel->rowCount(), 1);
    // The typed name is stored in Windows-1251.
    QCOMPARE(FStore.Records[0].Field(FieldName), W1251("логин"));
  }

  void hintsHaveTwoParts() {
    auto editor = Open();
    // Copy and paste buttons carry a short tooltip and a longer status tip. The generator button
    // uses the same text for both.
    QCOMPARE(editor->btCopyName->toolTip(), QStringLiteral("Копировать"));
    QCOMPARE(editor->btnPastePwd->statusTip(), QStringLiteral("Вставить пароль из буфера"));
    QCOMPARE(editor->btName->toolTip(), QStringLiteral("Нажмите для генерации имени"));
    QCOMPARE(editor->btName->statusTip(), QStringLiteral("Нажмите для генерации имени"));
    // What the mouse over a control sends reaches the dialog's status bar.
    QStatusTipEvent tip(editor->btPasteName->statusTip());
    // A status-tip event sent to the paste button ends up shown in the dialog's own status bar.
    QApplication::sendEvent(editor->btPasteName, &tip);
    QCOMPARE(editor->sbMain->currentMessage(), QStringLiteral("Вставить имя из буфера"));
  }

  void initialStateOfTheGeneratorTab() {
    auto editor = Open();
    QCOMPARE(editor->PageControl->currentWidget(), editor->tsMain);
    QCOMPARE(editor->cbBigChar->text(), QString::fromLatin1(UpperChars));
    QCOMPARE(editor->cbSign->text(), QString::fromLatin1(SignChars));  // "&" left as it is
    QVERIFY(!editor->cbBigChar->isChecked() && editor->cbSmallChar->isChecked());
    QVERIFY(editor->cbDigit->isChecked() && !editor->cbSign->isChecked());
    // This box starts ticked and disabled, so the user cannot untick it.
    QVERIFY(editor->cbRight->isChecked() && !editor->cbRight->isEnabled());
    // Repeats start disallowed.
    QVERIFY(!editor->cbDouble->isChecked());
  }

  // Figures for the report, not assertions.
  void timings() {
    RecordList& records = FStore.Records;
    // Records go straight into the store, bypassing the model, so Reload() is needed before the
    // model and editor see them.
    for (int i = 0; i < 100000; ++i) {
      const std::string n = std::to_string(i + 1);
      records.push_back(Record(n, "user" + n, "pass" + n, W1251("ресурс ") + n));
    }
    FModel->Reload();
    QElapsedTimer timer;
    timer.start();
    // The opening time includes filling the history lists from all 100000 records.
    auto editor = Open();
    QCoreApplication::processEvents();
    const qint64 openMs = timer.elapsed();
    // All 100000 names are listed; the history keeps duplicates and these names differ anyway.
    QCOMPARE(editor->cbName->count(), 100000);
    timer.restart();
    editor->cbName->showPopup();
    QCoreApplication::processEvents();
    editor->cbName->hidePopup();
    const qint64 popupMs = timer.elapsed();
    timer.restart();
    // Adding includes choosing the next number across 100000 records.
    editor->btOk->click();
    const qint64 addMs = timer.elapsed();

    auto generator = Open();
    generator->SetRandomSource(nullptr);  // the system's cryptographic source
    for (QCheckBox* box :
         {generator->cbBigChar, generator->cbSmallChar, generator->cbDigit, generator->cbSign}) {
      box->setChecked(true);
    }
    generator->cbDouble->setChecked(true);
    // Max is set first, at the spinner's upper limit of 100, then min, so the password is exactly
    // 100 characters long.
    generator->edMaxPwd->setValue(100);
    generator->edMinPwd->setValue(100);
    timer.restart();
    generator->btPwd->click();
    // nsecsElapsed() divided by 1000 gives microseconds.
    const qint64 generateUs = timer.nsecsElapsed() / 1000;
    QCOMPARE(generator->cbPwd->currentText().size(), 100);
    // These figures are only printed; no threshold is asserted.
    qInfo(
        "editor over 100000 records: open %lld ms, name list drop-down %lld ms, add %lld ms; "
        "100-character password %lld us",
        openMs, popupMs, addMs, generateUs);
  }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(RecordEditTest)
#include "recordedit_test.moc"
