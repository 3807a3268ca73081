/*
 * Runs the main window: it builds the commands, menus, tool bar and record list, and links them to
 * the record store and its table model. The store is declared before the model, so it exists when
 * the model is built over it. The store also calls back into the window through its Services
 * pointer to show messages, ask for a save name and set the title. The file and record commands
 * are enabled only while LoggedIn(), meaning the cipher's Tag is non-zero; until then, each
 * activation of the window brings the login window forward. Every command body runs inside
 * RunCommand, which receives whatever the routines throw.
 */
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/KeySettings.h"
#include "crypt/DefaultKeys.h"
#include "ui/Command.h"
#include "ui/Dialogs.h"
#include "ui/FormUtil.h"
#include "ui/Hints.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/Product.h"
#include "ui/Shell.h"
#include "ui/Text.h"
#include "ui/UserPwd.h"
#include "ui/Windows.h"

namespace zlv::ui {
namespace {

// Both filters list the program's own files first; DefaultSuffix is passed to both dialogs.
const QString OpenFilter = QStringLiteral("Файлы Zelvane (*.zlv);;Все файлы (*)");
const QString SaveFilter = QStringLiteral("Файлы Zelvane (*.zlv);;все файлы (*)");
const QString DefaultSuffix = QStringLiteral("zlv");

// Width limits of the list's columns in design pixels; 0 = no maximum.
constexpr std::array<int, TRecordModel::ColumnCount> MinColumnWidth = {30, 70, 70, 70, 50, 50, 70};
// Column 0 has the same minimum and maximum, so it always stays at 30 design pixels; ColumnWidths
// passes every limit through Scaled.
constexpr std::array<int, TRecordModel::ColumnCount> MaxColumnWidth = {30, 0, 0, 0, 0, 0, 0};

// The parent becomes the Qt owner and deletes the action with itself; the object name lets the
// action be found by name.
QAction* NewAction(QObject* parent, const char* name, const QString& caption) {
  auto* action = new QAction(caption, parent);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

// FModel can take FStore here because FStore is declared before FModel in the class and so is
// constructed first.
TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), FModel(new TRecordModel(FStore, this)) {
  // FormCreate: the settings file lies beside the program.
  MyUnit.ProgramDir = ProgramDirectory();
  // Lets the record-file routines call ShowInfoMessage, RunSaveDialog and SetTitle on this window;
  // the destructor clears it again.
  FStore.Services = this;
  // Replaced at login; the key pair is the installation's (start-up may apply
  // the one the settings file names).
  FStore.CryptLib.SetPassword(std::string(MainWindowInitialPassword));
  ApplyKeyPair(FStore.CryptLib, KeyPair{BuiltInAddKey, BuiltInMultKey});

  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(ProductName());
  setWindowIcon(AppIcon());

  // The order matters: the actions must exist before the menu and tool bar add them, and the list
  // before ConnectCommands, which connects to its header. UpdateCommands runs last, so the window
  // starts with the login-only commands disabled.
  CreateActions();
  CreateMenu();
  CreateToolBar();
  CreateList();
  statusBar()->setObjectName(QStringLiteral("sbMain"));
  statusBar()->setSizeGripEnabled(true);
  ConnectCommands();
  ConnectOtherWindows();
  UpdateCommands();

  // The scale is the font height over 13, but never below 1. With a 16-pixel font it is about
  // 1.23, so the window opens at 608 by 426 and cannot shrink below 581 by 246.
  const double scale = DesignScale(this);
  setMinimumSize(Scaled(472, scale), Scaled(200, scale));
  resize(Scaled(494, scale), Scaled(346, scale));
  CentreOnScreen(this);
}

// Leaves no pointer to a destroyed window in the store, which lives on as a member until after
// this body.
TfmMain::~TfmMain() { FStore.Services = nullptr; }

void TfmMain::SetLoginWindow(TfmUserPwd* login) {
  FLogin = login;
  // A successful login reloads the list and enables the commands through UserLoggedIn.
  connect(login, &TfmUserPwd::LoggedIn, this, &TfmMain::UserLoggedIn);
}

void TfmMain::CreateActions() {
  const QStyle* style = this->style();
  FileOpenCmd = NewAction(this, "FileOpenCmd", QStringLiteral("&Открыть"));
  // The shortcuts belong to the actions, so they work from the list as well as from the menu.
  FileOpenCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  FileOpenCmd->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
  SetHint(FileOpenCmd, QStringLiteral("Открыть существующий файл"));

  FileSaveCmd = NewAction(this, "FileSaveCmd", QStringLiteral("&Сохранить"));
  FileSaveCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  FileSaveCmd->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
  SetHint(FileSaveCmd, QStringLiteral("Сохранить текущий файл"));

  FileSaveAsCmd = NewAction(this, "FileSaveAsCmd", QStringLiteral("Сохранить &как..."));
  SetHint(FileSaveAsCmd, QStringLiteral("Сохранить текущий файл под новым именем"));

  FilePrintCmd = NewAction(this, "FilePrintCmd", QStringLiteral("&Печать"));
  FilePrintCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  // PrinterPrprts and FilePrintCmd are created and put in the File menu, but CreateMenu hides
  // both; only PrinterPrprts is connected to a handler.
  PrinterPrprts = NewAction(this, "PrinterPrprts", QStringLiteral("Настройки принтера"));
  Exit = NewAction(this, "Exit", QStringLiteral("В&ыход"));

  RcrdAdd = NewAction(this, "RcrdAdd", QStringLiteral("Соз&дать"));
  RcrdAdd->setIcon(RecordIcon(RecordPicture::Add));
  SetHint(RcrdAdd, QStringLiteral("Создать новую запись"));

  RcrdEdit = NewAction(this, "RcrdEdit", QStringLiteral("&Редактировать"));
  RcrdEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  RcrdEdit->setIcon(RecordIcon(RecordPicture::Edit));
  SetHint(RcrdEdit, QStringLiteral("Редактировать текущую запись"));

  RcrdDelete = NewAction(this, "RcrdDelete", QStringLiteral("&Удалить"));
  RcrdDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  RcrdDelete->setIcon(RecordIcon(RecordPicture::Delete));
  SetHint(RcrdDelete, QStringLiteral("Удалить текущую запись"));

  // Passwords are secrets: the list masks them unless asked (off at every start).
  ShowPasswords = NewAction(this, "ShowPasswords", QStringLiteral("Показывать &пароли"));
  // The check state is the only copy of the setting: ShowPasswordsClick passes it to the model,
  // and nothing stores it.
  ShowPasswords->setCheckable(true);
  SetHint(ShowPasswords, QStringLiteral("Показывать пароли в списке открытым текстом"));

  SiteEnter = NewAction(this, "SiteEnter", QStringLiteral("&Посетить сайт разработчика"));
  SiteEnter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  SetHint(SiteEnter, QStringLiteral("Посетить сайт разработчика"));

  ShowEula = NewAction(this, "ShowEula", QStringLiteral("&Лицензионное соглашение"));
  SetHint(ShowEula, QStringLiteral("Показать лицензионное соглашение"));
  ShowAbout = NewAction(this, "ShowAbout", QStringLiteral("&О программе"));
  SetHint(ShowAbout, QStringLiteral("О программе"));
  ShowVersionHistory = NewAction(this, "ShowVersionHistory", QStringLiteral("&История версий"));
  SetHint(ShowVersionHistory, QStringLiteral("Показать историю версий программы"));

  NGenerator = NewAction(this, "NGenerator", QStringLiteral("&Генератор"));
  NSetPwd = NewAction(this, "NSetPwd", QStringLiteral("Установить пароль"));
  NFlattbMain = NewAction(this, "NFlattbMain", QStringLiteral("Плоские кнопки на панели"));
  NFlattbMain->setCheckable(true);
  // NFlattbMain starts checked to match the tool buttons' flat look. Only NFlattbMainClick applies
  // or stores a change.
  NFlattbMain->setChecked(true);
  NFont = NewAction(this, "NFont", QStringLiteral("Шрифт в таблице"));
}

void TfmMain::CreateMenu() {
  QMenuBar* mmMain = menuBar();
  mmMain->setObjectName(QStringLiteral("mmMain"));

  QMenu* nFile = mmMain->addMenu(QStringLiteral("&Файл"));
  nFile->setObjectName(QStringLiteral("nFile"));
  // The actions are added in menu order, and then the two print entries are hidden.
  nFile->addActions({FileOpenCmd, FileSaveCmd, FileSaveAsCmd, PrinterPrprts, FilePrintCmd, Exit});
  PrinterPrprts->setVisible(false);
  FilePrintCmd->setVisible(false);

  QMenu* nRecord = mmMain->addMenu(QStringLiteral("&Запись"));
  nRecord->setObjectName(QStringLiteral("NRecord"));
  nRecord->addActions({RcrdAdd, RcrdEdit, RcrdDelete});
  nRecord->addSeparator();
  nRecord->addAction(ShowPasswords);

  // NGenerator sits directly on the menu bar as a top-level item, but it is hidden there.
  mmMain->addAction(NGenerator);
  NGenerator->setVisible(false);

  QMenu* nSettings = mmMain->addMenu(QStringLiteral("Настройки"));
  nSettings->setObjectName(QStringLiteral("NSettings"));
  nSettings->addAction(NSetPwd);
  nSettings->addSeparator()->setObjectName(QStringLiteral("N1"));
  nSettings->addAction(NFlattbMain);
  nSettings->addSeparator()->setObjectName(QStringLiteral("NDivider1"));
  nSettings->addAction(NFont);
  nSettings->menuAction()->setObjectName(QStringLiteral("NSettingsMenu"));
  // The whole Settings menu is hidden through its menu action, together with the three entries
  // inside it.
  nSettings->menuAction()->setVisible(false);

  QMenu* nHelp = mmMain->addMenu(QStringLiteral("&Помощь"));
  nHelp->setObjectName(QStringLiteral("nHelp"));
  nHelp->addActions({SiteEnter, ShowVersionHistory, ShowEula, ShowAbout});
  ShowVersionHistory->setVisible(false);
}

void TfmMain::CreateToolBar() {
  tbMain = addToolBar(QStringLiteral("tbMain"));
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  tbMain->setFloatable(false);
  // With the toggle action hidden and the context menu blocked, the user has no way to hide the
  // tool bar.
  tbMain->toggleViewAction()->setVisible(false);
  tbMain->setContextMenuPolicy(Qt::PreventContextMenu);
  // The icons grow with the design scale; the record icons are drawn at 16 and 32 pixels.
  tbMain->setIconSize(QSize(16, 16) * DesignScale(this));
  tbMain->addActions({FileOpenCmd, FileSaveCmd});
  tbMain->addSeparator();  // ToolButton3
  tbMain->addActions({RcrdAdd, RcrdEdit, RcrdDelete});
}

void TfmMain::CreateList() {
  lvMain = new QTableView(this);
  lvMain->setObjectName(QStringLiteral("lvMain"));
  lvMain->setModel(FModel);
  lvMain->setShowGrid(true);
  lvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvMain->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the edit key starts an in-place edit. The model refuses what it will not take and sends
  // EditRefused, which is shown as an error.
  lvMain->setEditTriggers(QAbstractItemView::EditKeyPressed);  // F2 edits the Number
  lvMain->setWordWrap(false);
  lvMain->setCornerButtonEnabled(false);
  // The filter on the view catches the Copy key. The filter on the viewport, installed below,
  // handles resizes and double-clicks.
  lvMain->installEventFilter(this);  // copying

  // Every row has the same height, so the view never measures rows: a list of
  // any length shows at once.
  QHeaderView* rows = lvMain->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The same font-height-plus-4 rule is applied again in NFontClick after a font change.
  rows->setDefaultSectionSize(lvMain->fontMetrics().height() + 4);

  QHeaderView* columns = lvMain->horizontalHeader();
  columns->setSectionsClickable(true);
  columns->setSortIndicatorShown(false);  // no sort indicator: a click always sorts ascending
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  columns->setSectionResizeMode(QHeaderView::Interactive);
  // A minimum section size of 1 keeps the header from raising the widths that ColumnWidths
  // computes.
  columns->setMinimumSectionSize(1);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  lvMain->viewport()->installEventFilter(this);
  setCentralWidget(lvMain);
}

void TfmMain::ConnectCommands() {
  connect(FileOpenCmd, &QAction::triggered, this, &TfmMain::FileOpenCmdExecute);
  connect(FileSaveCmd, &QAction::triggered, this, &TfmMain::FileSaveCmdExecute);
  connect(FileSaveAsCmd, &QAction::triggered, this, &TfmMain::FileSaveAsCmdExecute);
  connect(PrinterPrprts, &QAction::triggered, this, &TfmMain::PrinterPrprtsExecute);
  connect(Exit, &QAction::triggered, this, &TfmMain::ExitExecute);
  connect(RcrdDelete, &QAction::triggered, this, &TfmMain::RcrdDeleteExecute);
  connect(ShowPasswords, &QAction::triggered, this, &TfmMain::ShowPasswordsClick);
  connect(SiteEnter, &QAction::triggered, this, &TfmMain::SiteEnterExecute);
  connect(NFlattbMain, &QAction::triggered, this, &TfmMain::NFlattbMainClick);
  connect(NFont, &QAction::triggered, this, &TfmMain::NFontClick);
  // A header click sorts through lvMainColumnClick.
  connect(lvMain->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TfmMain::lvMainColumnClick);
  // The message comes from the model and is shown as it stands.
  connect(FModel, &TRecordModel::EditRefused, this,
          [this](const QString& message) { Dialogs::Error(this, message); });
}

// The commands that open the record editor and the auxiliary windows.
void TfmMain::ConnectOtherWindows() {
  // These handlers open modal windows from inside RunCommand.
  connect(RcrdAdd, &QAction::triggered, this, &TfmMain::RcrdAddExecute);
  connect(RcrdEdit, &QAction::triggered, this, &TfmMain::RcrdEditExecute);
  connect(ShowEula, &QAction::triggered, this, &TfmMain::ShowEulaExecute);
  connect(ShowAbout, &QAction::triggered, this, &TfmMain::ShowAboutExecute);
  connect(NGenerator, &QAction::triggered, this, &TfmMain::NGeneratorClick);
}

// The file and record commands need a logged-in user.
void TfmMain::UpdateCommands() {
  // The file commands and ShowPasswords depend on the login state; the help and exit commands stay
  // enabled.
  const bool loggedIn = LoggedIn();
  for (QAction* action : {FileOpenCmd, FileSaveCmd, FileSaveAsCmd, RcrdAdd, RcrdEdit, RcrdDelete,
                          ShowPasswords}) {
    action->setEnabled(loggedIn);
  }
}

void TfmMain::UserLoggedIn() {
  // Reload comes first, so the list shows the store's records before the commands that act on them
  // are enabled.
  FModel->Reload();
  UpdateCommands();
}

// --- services for the record-file routines ---------------------------------

void TfmMain::ShowInfoMessage(const std::string& text) { Dialogs::Information(this, FromCp(text)); }

// An empty path means the dialog was cancelled, and the result is then nullopt. The chosen path
// becomes the dialog's starting name next time. PathText may throw for a name that Windows-1251
// cannot hold.
std::optional<std::string> TfmMain::RunSaveDialog() {
  const QString path = Dialogs::SaveFileName(this, SaveFilter, DefaultSuffix, FSaveDialogName);
  if (path.isEmpty()) return std::nullopt;
  FSaveDialogName = path;
  return PathText(path);
}

void TfmMain::SetTitle(const std::string& title) { setWindowTitle(FromCp(title)); }

// Returns the path in Windows-1251 when every character fits. Otherwise it throws zlv::Error
// naming the code of the first character that does not fit.
std::string TfmMain::PathText(const QString& path) {
  const QString bad = FirstCharOutsideCp(path);
  if (bad.isEmpty()) return ToCp(path);
  // The path itself cannot be shown in a Windows-1251 message: name the code.
  const QString code = FromCp(CodePointText(bad.toUcs4().value(0)));
  // The message says that the file or folder name has a character missing from Windows-1251 and
  // asks the user to pick another name or folder.
  throw zlv::Error(ToCp(QStringLiteral("Имя файла или папки содержит знак %1, которого нет в "
                                       "кодировке Windows-1251, и программа не может работать с "
                                       "таким файлом. Выберите другое имя или другую папку")
                            .arg(code)));
}

// --- window events -----------------------------------------------------------

void TfmMain::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window, and so the program, open.
  if (FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TfmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The base class runs first; each time this window becomes the active one, FormActivate may send
  // the user to the login window.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  // The list's own copy would take the shown text, which may be a mask.
  if (watched == lvMain && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    // Returning true keeps the view's own copy, which would copy the masked text, from running.
    CopyCell();
    return true;
  }
  if (watched == lvMain->viewport()) {
    // The resize is not consumed, so the viewport still handles it after the columns are
    // re-shared.
    if (event->type() == QEvent::Resize) SizeColumns();
    if (event->type() == QEvent::MouseButtonDblClick) {
      // The double-click goes through the action, so the edit runs only while the action is
      // enabled. With no row selected, RunRecordEditor opens a new record instead.
      RcrdEdit->trigger();  // also on an empty part of the list
      return true;
    }
  }
  // Every other event goes on to the base class.
  return QMainWindow::eventFilter(watched, event);
}

// Unsaved changes get one chance to be saved; the close goes ahead unless
// that save fails.
bool TfmMain::FormCloseQuery() {
  // With nothing changed, the close goes ahead at once.
  if (!MyUnit.Modified) return true;
  return RunCommand(this, [this] {
    Dialogs::Information(this, QStringLiteral("Текущий файл не сохранен."));
    // The save dialog opens on the current file's name.
    FSaveDialogName = FromCp(MyUnit.CurrentFileName);
    // Cancelling the dialog saves nothing. Modified is still cleared, and the close proceeds
    // unless RunCommand reports a failure.
    if (const auto path = RunSaveDialog()) SaveRecordFile(FStore, *path, true);
    MyUnit.Modified = false;
  });
}

void TfmMain::FormActivate() {
  // When a user is logged in, or no login window has been set, there is nothing to bring forward.
  if (LoggedIn() || FLogin == nullptr) return;
  FLogin->show();
  FLogin->raise();
  FLogin->activateWindow();
}

// --- commands ------------------------------------------------------------------

void TfmMain::ReloadAfter(const std::function<void()>& load) {
  // The model is reloaded both after a good load and after a failed one. The exception is then
  // rethrown, so RunCommand still reports it.
  try {
    load();
  } catch (...) {
    FModel->Reload();  // a damaged file leaves the records read before the damage
    throw;
  }
  FModel->Reload();
}

void TfmMain::FileOpenCmdExecute() {
  RunCommand(this, [this] {
    const QString path = Dialogs::OpenFileName(this, OpenFilter, DefaultSuffix, FOpenDialogName);
    // A cancelled dialog leaves the store and the list untouched.
    if (path.isEmpty()) return;
    FOpenDialogName = path;
    // The path is converted before the load, so a name outside Windows-1251 throws before the
    // store is touched.
    const std::string file = PathText(path);
    ReloadAfter([&] { LoadRecordFile(FStore, file, true); });
  });
}

// SaveRecordFile itself makes the file the user's last one in the settings,
// after the file is safely written, so an unwritable settings file cannot
// keep the records from reaching the disk.
void TfmMain::FileSaveCmdExecute() {
  // A file that has never been saved has no name, so Save becomes Save As.
  if (MyUnit.CurrentFileName.empty()) {
    FileSaveAsCmdExecute();
    return;
  }
  RunCommand(this, [this] {
    // Modified is cleared only when SaveRecordFile returns without throwing.
    SaveRecordFile(FStore, MyUnit.CurrentFileName, true);
    MyUnit.Modified = false;
  });
}

void TfmMain::FileSaveAsCmdExecute() {
  RunCommand(this, [this] {
    const auto path = RunSaveDialog();
    if (!path) return;
    // The new name becomes current before the write, so it stays current even when the write
    // throws.
    MyUnit.CurrentFileName = *path;
    SaveRecordFile(FStore, MyUnit.CurrentFileName, true);
    MyUnit.Modified = false;
  });
}

// Ends the program through the close query, so unsaved changes are offered
// for saving as when the window is closed.
void TfmMain::ExitExecute() { close(); }

void TfmMain::RcrdAddExecute() {
  // Row -1 with editCommand false always opens the editor empty, as a new record.
  RunCommand(this, [this] { RunRecordEditor(this, *FModel, -1, false); });
}

void TfmMain::RcrdEditExecute() {
  // With no selection, SelectedRow gives -1, and RunRecordEditor then opens a new record instead.
  RunCommand(this, [this] { RunRecordEditor(this, *FModel, SelectedRow(), true); });
}

void TfmMain::RcrdDeleteExecute() {
  RunCommand(this, [this] {
    // The question asks whether to delete the selected record. No is the default button, so Enter
    // keeps the record.
    if (Dialogs::Question(this, QStringLiteral("Удаление записи"),
                          QStringLiteral("Удалить выделенную запись?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    const int row = SelectedRow();
    // The selection is read after the question; with no row selected, nothing is removed.
    if (row < 0) return;
    // The removal goes through the model, so the list updates, and the file is then marked as
    // changed.
    FModel->RemoveRecord(row);
    MyUnit.Modified = true;
  });
}

void TfmMain::lvMainColumnClick(int column) {
  RunCommand(this, [this, column] {
    // The column is remembered for SortColumn even though the model sorts at once.
    FSortColumn = column;
    FModel->sort(column);  // always ascending, byte-wise
  });
}

void TfmMain::SiteEnterExecute() {
  // The address is opened by the desktop's handler for web links.
  RunCommand(this, [] { Shell::Open(QUrl(DeveloperWebAddress())); });
}

void TfmMain::ShowEulaExecute() {
  RunCommand(this, [this] { RunEulaWindow(this); });
}

void TfmMain::ShowAboutExecute() {
  RunCommand(this, [this] { RunAboutWindow(this); });
}

void TfmMain::NGeneratorClick() {
  RunCommand(this, [this] { RunWizardWindow(this); });
}

void TfmMain::PrinterPrprtsExecute() {
  RunCommand(this, [this] {
    // The page settings are made on a printer that lives only for this call, so nothing chosen in
    // the dialog is kept.
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
  });
}

void TfmMain::NFlattbMainClick() {
  RunCommand(this, [this] {
    const bool flat = NFlattbMain->isChecked();  // the check mark has just been inverted
    for (QAction* action : tbMain->actions()) {
      // Separators have no tool button, and the cast filters out anything that is not one.
      if (auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(action))) {
        button->setAutoRaise(flat);
      }
    }
    // The setting is written as the text True or False under FlattbMain in the settings file that
    // FStore names.
    WriteIniString(SectionSettings, "FlattbMain", flat ? "True" : "False", FStore.SettingsFile());
  });
}

void TfmMain::NFontClick() {
  RunCommand(this, [this] {
    // A cancelled font dialog gives nullopt, and the list keeps its font.
    const std::optional<QFont> font = Dialogs::Font(this, lvMain->font());
    if (!font) return;
    lvMain->setFont(*font);
    // The rows have a fixed height, so it must be set again or the new font would be clipped.
    lvMain->verticalHeader()->setDefaultSectionSize(QFontMetrics(*font).height() + 4);
  });
}

// The model decides what the Password column shows for each state.
void TfmMain::ShowPasswordsClick() { FModel->SetShowPasswords(ShowPasswords->isChecked()); }

void TfmMain::CopyCell() {
  const QModelIndex current = lvMain->currentIndex();
  if (!current.isValid()) return;
  // EditRole gives the stored value, so a password that is shown masked is still copied in full.
  QGuiApplication::clipboard()->setText(FModel->data(current, Qt::EditRole).toString());
}

// --- the list ------------------------------------------------------------------

int TfmMain::SelectedRow() const {
  // The list allows a single selection, so the first selected row is the only one; with none
  // selected the result is -1.
  const QModelIndexList rows = lvMain->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TfmMain::SizeColumns() {
  // Run on each resize of the viewport, so the columns always fill its current width.
  const auto widths = ColumnWidths(lvMain->viewport()->width(), DesignScale(this));
  for (int column = 0; column < TRecordModel::ColumnCount; ++column) {
    lvMain->horizontalHeader()->resizeSection(column, widths[static_cast<std::size_t>(column)]);
  }
}

// Each round shares what the held columns leave among the free ones. It then holds any column that
// falls outside its limits, and repeats until a round holds none or no column is free. Example at
// scale 1 and width 700: the first round gives 100 each, and column 0 is held at 30. The second
// round shares 670 six ways, 111 each with a remainder of 4, giving 30,115,111,111,111,111,111.
std::array<int, TRecordModel::ColumnCount> TfmMain::ColumnWidths(int innerWidth, double scale) {
  constexpr std::size_t count = TRecordModel::ColumnCount;
  std::array<int, count> widths{};
  std::array<bool, count> held{};  // kept at a limit
  for (;;) {
    int left = innerWidth;
    std::size_t free = 0;
    for (std::size_t c = 0; c < count; ++c) {
      // A held column keeps the limit it was held at and is never shared again.
      if (held[c]) {
        left -= widths[c];
      } else {
        ++free;
      }
    }
    // When every column is held, the widths may add up to more or less than innerWidth.
    if (free == 0) return widths;
    const int share = left / static_cast<int>(free);
    // The remainder is 0 to free-1, given below to the first free column.
    int remainder = left - share * static_cast<int>(free);
    bool settled = true;
    for (std::size_t c = 0; c < count; ++c) {
      if (held[c]) continue;
      // Widths from earlier rounds of the free columns are overwritten here.
      widths[c] = share + remainder;
      remainder = 0;
      const int minimum = Scaled(MinColumnWidth[c], scale);
      // A limit of 0 means no maximum, so it is not scaled.
      const int maximum = MaxColumnWidth[c] == 0 ? 0 : Scaled(MaxColumnWidth[c], scale);
      if (widths[c] < minimum || (maximum != 0 && widths[c] > maximum)) {
        // Holding a column counts as a change, so another round shares the width again without it.
        widths[c] = widths[c] < minimum ? minimum : maximum;
        held[c] = true;
        settled = false;
      }
    }
    if (settled) return widths;
  }
}

void ApplyInstallationKeys(TfmMain& main, TfmUserPwd& login) {
  // The pair is read before either instance changes, so a read that throws leaves both instances
  // as they were.
  const KeyPair pair = ReadKeyPair(main.Store().SettingsFile());
  ApplyKeyPair(main.Store().CryptLib, pair);
  ApplyKeyPair(login.CryptLib(), pair);
}

}  // namespace zlv::ui
