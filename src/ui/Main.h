// TfmMain: the main window. Owns the record list and its cipher instance for
// the whole run; while nobody is logged in it brings up the login window.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/MyUnit.h"
#include "ui/RecordModel.h"

class QAction;
class QMenu;
class QTableView;
class QToolBar;

namespace zlv::ui {

class TfmUserPwd;

class TfmMain : public QMainWindow, public IMainWindowServices {
  Q_OBJECT

 public:
  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  // The login window this window shows while nobody is logged in.
  void SetLoginWindow(TfmUserPwd* login);

  TRecordStore& Store() { return FStore; }
  TRecordModel& Model() { return *FModel; }
  QTableView* List() const { return lvMain; }
  // The column whose header was clicked last (0 at start).
  int SortColumn() const { return FSortColumn; }
  bool LoggedIn() const { return FStore.CryptLib.Tag != 0; }
  // While nobody is logged in: shows the login window and brings it to the front.
  void FormActivate();

  // What the record-file routines ask of this window.
  void ShowInfoMessage(const std::string& text) override;
  std::optional<std::string> RunSaveDialog() override;
  void SetTitle(const std::string& title) override;

  // The list's column widths for an inner width: equal shares, the remainder
  // to the first column, each column held within its limits (design pixels
  // times scale) and the rest shared again among the others.
  static std::array<int, TRecordModel::ColumnCount> ColumnWidths(int innerWidth, double scale);

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  void changeEvent(QEvent* event) override;      // FormActivate
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenu();
  void CreateToolBar();
  void CreateList();
  void ConnectCommands();
  void ConnectOtherWindows();
  void UpdateCommands();
  void UserLoggedIn();
  void SizeColumns();
  int SelectedRow() const;
  // Runs a load of the store's list and shows the result, whatever happens.
  void ReloadAfter(const std::function<void()>& load);
  // The core's form of a path the user chose.
  static std::string PathText(const QString& path);

  bool FormCloseQuery();
  void FileOpenCmdExecute();
  void FileSaveCmdExecute();
  void FileSaveAsCmdExecute();
  void ExitExecute();
  void RcrdAddExecute();
  void RcrdEditExecute();
  void RcrdDeleteExecute();
  void lvMainColumnClick(int column);
  void SiteEnterExecute();
  void ShowEulaExecute();
  void ShowAboutExecute();
  void PrinterPrprtsExecute();
  void NGeneratorClick();
  void NFlattbMainClick();
  void NFontClick();
  void ShowPasswordsClick();
  // Copies the real value of the current cell.
  void CopyCell();

  TRecordStore FStore;
  TRecordModel* FModel = nullptr;
  TfmUserPwd* FLogin = nullptr;
  int FSortColumn = 0;
  // The names the open and save dialogs held last.
  QString FOpenDialogName;
  QString FSaveDialogName = QStringLiteral("untitled");

  QToolBar* tbMain = nullptr;
  QTableView* lvMain = nullptr;

  QAction* FileOpenCmd = nullptr;
  QAction* FileSaveCmd = nullptr;
  QAction* FileSaveAsCmd = nullptr;
  QAction* FilePrintCmd = nullptr;
  QAction* PrinterPrprts = nullptr;
  QAction* Exit = nullptr;
  QAction* RcrdAdd = nullptr;
  QAction* RcrdEdit = nullptr;
  QAction* RcrdDelete = nullptr;
  QAction* ShowPasswords = nullptr;
  QAction* SiteEnter = nullptr;
  QAction* ShowEula = nullptr;
  QAction* ShowAbout = nullptr;
  QAction* ShowVersionHistory = nullptr;
  QAction* NGenerator = nullptr;
  QAction* NSetPwd = nullptr;
  QAction* NFlattbMain = nullptr;
  QAction* NFont = nullptr;
};

// Reads the installation key pair from the settings file and keys both
// windows' cipher instances with it; a bad value throws zlv::Error and
// neither instance is changed.
void ApplyInstallationKeys(TfmMain& main, TfmUserPwd& login);

}  // namespace zlv::ui
