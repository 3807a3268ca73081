// TfmUserPwd: the login window. Lives for the whole run; hidden after a login.
#pragma once

#include <QWidget>

#include "core/MyUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace zlv::ui {

class TfmUserPwd : public QWidget {
  Q_OBJECT

 public:
  // store: the main window's list and cipher instance, which a login keys.
  explicit TfmUserPwd(TRecordStore& store, QWidget* parent = nullptr);

  // The window's own cipher instance, used only to verify a password.
  TCryptLib& CryptLib() { return FCryptLib; }

 signals:
  // A login or user creation succeeded: the store's list may have changed.
  void LoggedIn();

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool event(QEvent* event) override;

 private:
  void btEnterClick();
  void CreateUser();
  void btNewUserClick();
  void edPwdKeyPress();
  void cbShowPwdClick();
  void btExitClick();
  void btAboutClick();

  TRecordStore& FStore;
  TCryptLib FCryptLib;

  QLabel* lbName;
  QLineEdit* cbUserName;  // the name box: a plain text field, its list never filled
  QLabel* lbPwd;
  QLineEdit* edPwd;
  QCheckBox* cbShowPwd;
  QPushButton* btEnter;
  QPushButton* btNewUser;
  QPushButton* btExit;
  QPushButton* btAbout;
  QStatusBar* sbHint;
};

}  // namespace zlv::ui
