/*
 * Runs the modal editor for one record; RunRecordEditor builds it, fills it and runs it. The first
 * show centres the window and runs FormShow, which fills the name, password and resource history
 * lists from the store's records and sets the generator check boxes' texts. The generator tab's
 * settings and FRandom feed GenerateFromSettings for the Name and Password buttons. On Ok,
 * MyUnit.EditMode chooses whether to add a record or replace one. Either way, RecordFields first
 * converts every field to Windows-1251 and rejects text that cannot be stored. Esc is swallowed,
 * so only Cancel, Ok or the close button end the dialog.
 */
#include "ui/RecordEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "crypt/Random.h"
#include "core/Cp1251.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/FormUtil.h"
#include "ui/Hints.h"
#include "ui/PictureIcons.h"
#include "ui/RecordModel.h"
#include "ui/Text.h"
#include "ui/Windows.h"

namespace zlv::ui {
namespace {

// An editable combo box over a history list. The list may hold the whole
// record list, so nothing is measured item by item.
QComboBox* HistoryBox(QWidget* parent, QStringListModel* history) {
  // Each history box is editable; its list is a string model that the dialog owns.
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);  // Enter must not grow the list
  // The box's width comes from the minimum length of 12 characters, not from its items, so a long
  // history costs no measuring.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  box->setMaxVisibleItems(12);
  // Uniform item sizes let the popup list skip measuring each row.
  if (auto* view = qobject_cast<QListView*>(box->view())) view->setUniformItemSizes(true);
  box->setModel(history);
  // Without this the box would show the first history item and not start empty.
  box->setCurrentIndex(-1);
  return box;
}

// A flat picture button with a two-part hint. Like every flat button it takes
// no focus, so Tab goes from field to field.
QToolButton* PictureButton(QWidget* parent, const QIcon& icon, const QString& hint) {
  // A picture button's hint text holds two parts split by "|": a short one and a status-bar one.
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  SetHint(button, hint);
  return button;
}

QPushButton* PanelButton(QWidget* parent, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  // The button is neither auto-default nor default, so Enter in a field does not press Ok.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Replaces a history list, keeping the text in the box.
void FillHistory(QComboBox* box, QStringListModel* history, QStringList items) {
  // Replacing the list resets the current item and so the edit text; the typed text is saved here
  // and put back afterwards.
  const QString text = box->currentText();
  history->setStringList(std::move(items));
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

}  // namespace

// The length runs from 1 to 100 and does not wrap. The text field is read-only, so only the arrows
// and keys change the value.
TLengthBox::TLengthBox(int value, QWidget* parent) : QSpinBox(parent) {
  setRange(1, 100);
  setSingleStep(1);
  setWrapping(false);
  setValue(value);
  lineEdit()->setReadOnly(true);
}

// The row index counts only in edit mode; RunRecordEditor passes -1 otherwise.
TfmRecordEdit::TfmRecordEdit(TRecordModel& model, int selectedRow, QWidget* parent)
    : QDialog(parent), FModel(model), FSelectedRow(selectedRow) {
  // The dialog has a fixed size, a title and a close button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The three history models are children of the dialog and live as long as it does.
  FNames = new QStringListModel(this);
  FPasswords = new QStringListModel(this);
  FResources = new QStringListModel(this);

  PageControl = new QTabWidget(this);
  tsMain = new QWidget;
  tsGenSettings = new QWidget;
  PageControl->addTab(tsMain, QStringLiteral("Основное"));
  PageControl->addTab(tsGenSettings, QStringLiteral("Настройки генератора"));
  // Both tabs must be built before NameControls, which names their widgets.
  BuildMainTab();
  BuildGeneratorTab();

  // The button panel.
  auto* panel = new QWidget(this);
  btOk = PanelButton(panel, QStringLiteral("&Ok"));
  btCancel = PanelButton(panel, QStringLiteral("&Отмена"));
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(8, 8, 8, 8);
  panelLayout->addStretch(1);
  panelLayout->addWidget(btOk);
  panelLayout->addWidget(btCancel);

  // The status bar shows the second part of the picture buttons' hints, which event() routes here.
  sbMain = new QStatusBar(this);
  sbMain->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* pageFrame = new QVBoxLayout;
  pageFrame->setContentsMargins(4, 4, 4, 0);
  pageFrame->addWidget(PageControl);
  layout->addLayout(pageFrame, 1);
  layout->addWidget(panel);
  layout->addWidget(sbMain);

  // Ok closes the dialog only once the record is stored; Cancel rejects it directly.
  connect(btOk, &QPushButton::clicked, this, &TfmRecordEdit::btOkClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  NameControls({{PageControl, "PageControl"},
                {tsMain, "tsMain"},
                {tsGenSettings, "tsGenSettings"},
                {gbMain, "gbMain"},
                {btName, "btName"},
                {cbName, "cbName"},
                {btCopyName, "btCopyName"},
                {btPasteName, "btPasteName"},
                {btPwd, "btPwd"},
                {cbPwd, "cbPwd"},
                {btCopyPwd, "btCopyPwd"},
                {btnPastePwd, "btnPastePwd"},
                {lbResurs, "lbResurs"},
                {cbresurs, "cbresurs"},
                {gbExpired, "gbExpired"},
                {lbStartDate, "lbStartDate"},
                {ceStartDate, "ceStartDate"},
                {lbEndDate, "lbEndDate"},
                {ceEndDate, "ceEndDate"},
                {gbNote, "gbNote"},
                {edNote, "edNote"},
                {gbCharset, "gbCharset"},
                {cbBigChar, "cbBigChar"},
                {cbSmallChar, "cbSmallChar"},
                {cbDigit, "cbDigit"},
                {cbSign, "cbSign"},
                {gbNumber, "gbNumber"},
                {lbMinChar, "lbMinChar"},
                {edMinPwd, "edMinPwd"},
                {lbMaxChar, "lbMaxChar"},
                {edMaxPwd, "edMaxPwd"},
                {cbRight, "cbRight"},
                {cbDouble, "cbDouble"},
                {btOk, "btOk"},
                {btCancel, "btCancel"},
                {sbMain, "sbMain"}});
  FixSize(this, 258, 308);
}

TfmRecordEdit::~TfmRecordEdit() = default;

void TfmRecordEdit::BuildMainTab() {
  gbMain = new QGroupBox(QStringLiteral("Основные параметры"), tsMain);
  btName =
      FlatButton(gbMain, QStringLiteral("&Имя:"), QStringLiteral("Нажмите для генерации имени"));
  cbName = HistoryBox(gbMain, FNames);
  btCopyName =
      PictureButton(gbMain, CopyIcon(), QStringLiteral("Копировать|Копировать имя в буфер"));
  btPasteName =
      PictureButton(gbMain, PasteIcon(), QStringLiteral("Вставить|Вставить имя из буфера"));
  btPwd = FlatButton(gbMain, QStringLiteral("&Пароль:"),
                     QStringLiteral("Нажмите для генерации пароля"));
  cbPwd = HistoryBox(gbMain, FPasswords);
  btCopyPwd =
      PictureButton(gbMain, CopyIcon(), QStringLiteral("Копировать|Копировать пароль в буфер"));
  btnPastePwd =
      PictureButton(gbMain, PasteIcon(), QStringLiteral("Вставить|Вставить пароль из буфера"));
  lbResurs = new QLabel(QStringLiteral("&Ресурс:"), gbMain);
  cbresurs = HistoryBox(gbMain, FResources);
  lbResurs->setBuddy(cbresurs);

  auto* mainGrid = new QGridLayout(gbMain);
  mainGrid->setHorizontalSpacing(2);
  mainGrid->addWidget(btName, 0, 0);
  mainGrid->addWidget(cbName, 0, 1);
  mainGrid->addWidget(btCopyName, 0, 2);
  mainGrid->addWidget(btPasteName, 0, 3);
  mainGrid->addWidget(btPwd, 1, 0);
  mainGrid->addWidget(cbPwd, 1, 1);
  mainGrid->addWidget(btCopyPwd, 1, 2);
  mainGrid->addWidget(btnPastePwd, 1, 3);
  mainGrid->addWidget(lbResurs, 2, 0);
  mainGrid->addWidget(cbresurs, 2, 1, 1, 3);
  mainGrid->setColumnStretch(1, 1);

  gbExpired = new QGroupBox(QStringLiteral("Срок действия"), tsMain);
  lbStartDate = new QLabel(QStringLiteral("&с"), gbExpired);
  ceStartDate = new TDateEdit(gbExpired);
  lbStartDate->setBuddy(ceStartDate);
  lbEndDate = new QLabel(QStringLiteral("п&о"), gbExpired);
  ceEndDate = new TDateEdit(gbExpired);
  lbEndDate->setBuddy(ceEndDate);
  auto* dates = new QHBoxLayout(gbExpired);
  dates->addWidget(lbStartDate);
  dates->addWidget(ceStartDate, 1);
  dates->addSpacing(6);
  dates->addWidget(lbEndDate);
  dates->addWidget(ceEndDate, 1);

  gbNote = new QGroupBox(QStringLiteral("Приме&чание"), tsMain);
  edNote = new QLineEdit(gbNote);
  auto* note = new QHBoxLayout(gbNote);
  note->addWidget(edNote);

  auto* page = new QVBoxLayout(tsMain);
  page->setContentsMargins(4, 4, 4, 4);
  page->addWidget(gbMain);
  page->addWidget(gbExpired);
  page->addWidget(gbNote);
  page->addStretch(1);

  // The flat Name and Password buttons generate text, and the picture buttons copy or paste it.
  connect(btName, &QPushButton::clicked, this, &TfmRecordEdit::btNameClick);
  connect(btPwd, &QPushButton::clicked, this, &TfmRecordEdit::btPwdClick);
  connect(btCopyName, &QToolButton::clicked, this, &TfmRecordEdit::btCopyNameClick);
  connect(btPasteName, &QToolButton::clicked, this, &TfmRecordEdit::btPasteNameClick);
  connect(btCopyPwd, &QToolButton::clicked, this, &TfmRecordEdit::btCopyPwdClick);
  connect(btnPastePwd, &QToolButton::clicked, this, &TfmRecordEdit::btnPastePwdClick);
}

void TfmRecordEdit::BuildGeneratorTab() {
  gbCharset = new QGroupBox(QStringLiteral("Используемые символы"), tsGenSettings);
  cbBigChar = new QCheckBox(gbCharset);
  cbSmallChar = new QCheckBox(gbCharset);
  // The lowercase and digit sets start checked; the uppercase and sign sets start unchecked.
  cbSmallChar->setChecked(true);
  cbDigit = new QCheckBox(gbCharset);
  cbDigit->setChecked(true);
  cbSign = new QCheckBox(gbCharset);
  auto* sets = new QVBoxLayout(gbCharset);
  for (QCheckBox* box : {cbBigChar, cbSmallChar, cbDigit, cbSign}) sets->addWidget(box);

  gbNumber = new QGroupBox(QStringLiteral("Количество символов"), tsGenSettings);
  lbMinChar = new QLabel(QStringLiteral("&от"), gbNumber);
  // The lengths start at 6 to 10.
  edMinPwd = new TLengthBox(6, gbNumber);
  lbMinChar->setBuddy(edMinPwd);
  lbMaxChar = new QLabel(QStringLiteral("&до"), gbNumber);
  edMaxPwd = new TLengthBox(10, gbNumber);
  lbMaxChar->setBuddy(edMaxPwd);
  auto* lengths = new QHBoxLayout(gbNumber);
  lengths->addWidget(lbMinChar);
  lengths->addWidget(edMinPwd);
  lengths->addSpacing(12);
  lengths->addWidget(lbMaxChar);
  lengths->addWidget(edMaxPwd);
  lengths->addStretch(1);

  cbRight = new QCheckBox(QStringLiteral("Не использовать похожие символы"), tsGenSettings);
  cbRight->setChecked(true);
  // The similar-characters option is always on, because the user cannot clear it.
  cbRight->setEnabled(false);
  cbDouble = new QCheckBox(QStringLiteral("Разрешить &повтор символов в строке"), tsGenSettings);

  auto* page = new QVBoxLayout(tsGenSettings);
  page->setContentsMargins(4, 4, 4, 4);
  page->addWidget(gbCharset);
  page->addWidget(gbNumber);
  page->addWidget(cbRight);
  page->addWidget(cbDouble);
  page->addStretch(1);

  // Each box adjusts the other on every change, so the minimum never exceeds the maximum.
  connect(edMinPwd, &QSpinBox::valueChanged, this, &TfmRecordEdit::edMinPwdChange);
  connect(edMaxPwd, &QSpinBox::valueChanged, this, &TfmRecordEdit::edMaxPwdChange);
}

void TfmRecordEdit::SetFields(const PasswordRecord& record) {
  // Every field is read through Field, and the texts go into the boxes' edit text without changing
  // the history lists.
  cbName->setEditText(FromCp(record.Field(FieldName)));
  cbPwd->setEditText(FromCp(record.Field(FieldPassword)));
  cbresurs->setEditText(FromCp(record.Field(FieldResource)));
  // Dates are set only when the record has those fields, so a shorter record leaves the date edits
  // as they were created.
  if (record.Fields.size() > FieldStartDate)
    ceStartDate->SetStoredText(FromCp(record.Field(FieldStartDate)));
  if (record.Fields.size() > FieldEndDate)
    ceEndDate->SetStoredText(FromCp(record.Field(FieldEndDate)));
  edNote->setText(FromCp(record.Field(FieldNote)));
}

void TfmRecordEdit::SetRandomSource(IRandomSource* random) {
  // Null selects FSystemRandom, so FRandom is never null.
  FRandom = random ? random : &FSystemRandom;
}

// The settings are read from the controls at the moment of each generation.
GeneratorSettings TfmRecordEdit::Settings() const {
  GeneratorSettings settings;
  settings.BigChar = cbBigChar->isChecked();
  settings.SmallChar = cbSmallChar->isChecked();
  settings.Digit = cbDigit->isChecked();
  settings.Sign = cbSign->isChecked();
  settings.Right = cbRight->isChecked();
  settings.Double = cbDouble->isChecked();
  settings.Min = edMinPwd->value();
  settings.Max = edMaxPwd->value();
  return settings;
}

void TfmRecordEdit::FormShow() {
  // The generator's own sequence is still reseeded on every opening; names
  // and passwords are drawn from the system's cryptographic source.
  SeedFromClock();
  // The editor always opens on the first tab, with the name box focused.
  PageControl->setCurrentWidget(tsMain);
  cbName->setFocus();
  // The set texts as they stand ("&" in the signs included).
  cbBigChar->setText(FromCp(std::string(UpperChars)));
  cbSmallChar->setText(FromCp(std::string(LowerChars)));
  cbDigit->setText(FromCp(std::string(DigitChars)));
  cbSign->setText(FromCp(std::string(SignChars)));

  // History lists: every named record, in list order, duplicates kept.
  const RecordList& records = FModel.Store().Records;
  QStringList names, passwords, resources;
  names.reserve(static_cast<qsizetype>(records.size()));
  passwords.reserve(static_cast<qsizetype>(records.size()));
  resources.reserve(static_cast<qsizetype>(records.size()));
  // A record with an empty name adds nothing to any of the three lists, so entry i of each list
  // comes from the same record.
  for (const PasswordRecord& record : records) {
    if (record.Field(FieldName).empty()) continue;
    names << FromCp(record.Field(FieldName));
    passwords << FromCp(record.Field(FieldPassword));
    resources << FromCp(record.Field(FieldResource));
  }
  FillHistory(cbName, FNames, std::move(names));
  FillHistory(cbPwd, FPasswords, std::move(passwords));
  FillHistory(cbresurs, FResources, std::move(resources));
}

void TfmRecordEdit::btOkClick() {
  // EditMode was set by RunRecordEditor before this dialog was built.
  const bool stored = MyUnit.EditMode ? UpdateRecord() : AddRecord();
  // When a field is refused, the dialog stays open with everything that was typed.
  if (stored) accept();
}

void TfmRecordEdit::btNameClick() { GenerateInto(cbName); }
void TfmRecordEdit::btPwdClick() { GenerateInto(cbPwd); }
void TfmRecordEdit::btCopyNameClick() { CopyFrom(cbName); }
void TfmRecordEdit::btPasteNameClick() { PasteInto(cbName); }
void TfmRecordEdit::btCopyPwdClick() { CopyFrom(cbPwd); }
void TfmRecordEdit::btnPastePwdClick() { PasteInto(cbPwd); }

// The shortest length never exceeds the longest: each carries the other.
void TfmRecordEdit::edMinPwdChange() {
  // Raising the minimum from 10 to 11 with the maximum at 10 sets the maximum to 11.
  // edMaxPwdChange then sets the minimum to 11, which changes nothing, so the exchange stops.
  if (edMinPwd->value() >= edMaxPwd->value()) edMaxPwd->setValue(edMinPwd->value());
}

void TfmRecordEdit::edMaxPwdChange() {
  // The same rule, taken from the maximum's side.
  if (edMaxPwd->value() <= edMinPwd->value()) edMinPwd->setValue(edMaxPwd->value());
}

void TfmRecordEdit::GenerateInto(QComboBox* box) {
  // Nullopt comes back when the settings leave no characters to draw from.
  const std::optional<std::string> generated = GenerateFromSettings(Settings(), *FRandom);
  if (!generated) {
    Dialogs::Information(this, FromCp(NoCharsetMessage()));
    // The user is taken to the generator tab to fix the sets, and the box is cleared.
    PageControl->setCurrentWidget(tsGenSettings);
    box->setEditText(QString());
    return;
  }
  box->setEditText(FromCp(*generated));
}

void TfmRecordEdit::CopyFrom(QComboBox* box) {
  // The whole text is selected and copied, and it stays selected afterwards.
  box->setFocus();
  box->lineEdit()->selectAll();
  box->lineEdit()->copy();
}

void TfmRecordEdit::PasteInto(QComboBox* box) {
  // Selecting everything first makes the paste replace the whole text.
  box->lineEdit()->selectAll();
  // The line edit would delete the selection on an empty clipboard.
  if (QApplication::clipboard()->text().isEmpty()) return;
  box->lineEdit()->paste();
}

std::optional<std::vector<std::string>> TfmRecordEdit::RecordFields() {
  struct Box {
    QString Caption;
    QString Text;
  };
  // The fields are stored in the array's order, and each caption names its field in the messages
  // below.
  const std::array<Box, RecordFieldCount> boxes{{
      {QStringLiteral("Имя"), cbName->currentText()},
      {QStringLiteral("Пароль"), cbPwd->currentText()},
      {QStringLiteral("Ресурс"), cbresurs->currentText()},
      {QStringLiteral("Срок действия: с"), ceStartDate->StoredText()},
      {QStringLiteral("Срок действия: по"), ceEndDate->StoredText()},
      {QStringLiteral("Примечание"), edNote->text()},
  }};
  std::vector<std::string> fields;
  for (const Box& box : boxes) {
    // The record file holds one field per line, in Windows-1251.
    const QString bad = FirstCharOutsideCp(box.Text);
    // The message names the field, the character and its code, and asks the user to remove it.
    if (!bad.isEmpty()) {
      Dialogs::Information(
          this, QStringLiteral("Поле «%1» содержит символ «%2» (%3), который нельзя "
                               "сохранить в файле записей. Уберите его из поля.")
                    .arg(box.Caption, bad, FromCp(CodePointText(bad.toUcs4().value(0)))));
      return std::nullopt;
    }
    std::string text = ToCp(box.Text);
    // Text that converts can still hold a line break or a control character, which would break the
    // file's one-line-per-field layout.
    if (!IsStorableText(text)) {
      Dialogs::Information(this,
                           QStringLiteral("Поле «%1» содержит перевод строки или управляющий символ, "
                                          "а в файле записей поле занимает одну строку. Уберите его из поля.")
                               .arg(box.Caption));
      return std::nullopt;
    }
    // The fields are kept only after every check on a field has passed, so a refusal stores
    // nothing.
    fields.push_back(std::move(text));
  }
  // An empty note is stored as one blank.
  if (fields[FieldNote].empty()) fields[FieldNote].assign(1, ' ');
  return fields;
}

bool TfmRecordEdit::AddRecord() {
  auto fields = RecordFields();
  if (!fields) return false;
  PasswordRecord record;
  // The number is computed from the records as they stand before the append.
  record.Number = NextRecordNumber(FModel.Store().Records);
  record.Fields = std::move(*fields);
  // The append goes through the model, so the list shows the new row.
  FModel.AppendRecord(std::move(record));
  MyUnit.Modified = true;
  return true;
}

bool TfmRecordEdit::UpdateRecord() {
  // A row that is no longer in the list turns the update into an add.
  if (FSelectedRow < 0 || FSelectedRow >= FModel.rowCount()) return AddRecord();
  auto fields = RecordFields();
  if (!fields) return false;
  // The fields are replaced, but the record keeps its number.
  FModel.ReplaceFields(FSelectedRow, std::move(*fields));
  MyUnit.Modified = true;
  return true;
}

bool TfmRecordEdit::event(QEvent* event) {
  // Second part of a hint goes to the window's own status bar.
  if (ShowStatusTip(event, sbMain)) return true;
  // Every other event goes to the base dialog.
  return QDialog::event(event);
}

void TfmRecordEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs only on the first show, so showing the dialog again keeps what was typed.
  if (FShown) return;
  FShown = true;
  CentreOnScreen(this);
  FormShow();
}

void TfmRecordEdit::keyPressEvent(QKeyEvent* event) {
  // Esc does not close the dialog: neither button is its cancel button.
  if (event->key() == Qt::Key_Escape) {
    // Accepting the key keeps QDialog from rejecting the dialog on Esc.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void RunRecordEditor(QWidget* parent, TRecordModel& model, int selectedRow, bool editCommand) {
  // The edit mode needs both the Edit command and a row inside the list; otherwise the editor
  // opens a new, empty record.
  const bool edit = editCommand && selectedRow >= 0 && selectedRow < model.rowCount();
  // The global flag must be set before Ok can be pressed, since btOkClick reads it.
  MyUnit.EditMode = edit;
  TfmRecordEdit editor(model, edit ? selectedRow : -1, parent);
  if (edit) {
    const PasswordRecord& record = model.Record(selectedRow);
    editor.setWindowTitle(QStringLiteral("Редактирование записи ") + FromCp(record.Number));
    editor.SetFields(record);
  } else {
    editor.setWindowTitle(QStringLiteral("Новая запись"));
  }
  // The editor runs modally and is destroyed when this function returns; the result of exec is not
  // used, because Ok has already stored the record.
  editor.exec();
}

}  // namespace zlv::ui
