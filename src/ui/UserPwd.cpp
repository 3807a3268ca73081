/*
 * Builds and runs the login window: a raised panel with name and password fields, a show-password
 * box and four buttons, above the window's own status bar. The Enter button and Return in the
 * password field share one login routine. That routine passes the shared record store and this
 * window's cipher instance to the core; a refused login shows a message and then falls into the
 * create-user question. A successful login or creation emits LoggedIn and then hides the window,
 * while Exit or closing the window ends the program. Each password is screened against
 * Windows-1251 before any core call.
 */
#include "ui/UserPwd.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/KeySettings.h"
#include "core/Users.h"
#include "crypt/DefaultKeys.h"
#include "ui/Command.h"
#include "ui/Dialogs.h"
#include "ui/FormUtil.h"
#include "ui/Hints.h"
#include "ui/Icons.h"
#include "ui/Text.h"
#include "ui/Windows.h"

namespace zlv::ui {
namespace {

// The password as the core takes it. Unlike other texts, a character the
// code page lacks is not named in the message: it is part of a secret.
std::string PasswordText(const QString& password) {
  // Checked before ToCp so that the fixed message below is raised in place of ToCp's own error,
  // which would name the character.
  if (!FirstCharOutsideCp(password).isEmpty()) {
    throw zlv::Error(ToCp(QStringLiteral(
        "Пароль содержит знак, которого нет в кодировке Windows-1251. Введите пароль "
        "из русских и латинских букв, цифр и обычных знаков.")));
  }
  return ToCp(password);
}

}  // namespace

TfmUserPwd::TfmUserPwd(TRecordStore& store, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FStore(store) {
  // Replaced before it is used for anything; the key pair is the
  // installation's (start-up may apply the one the settings file names).
  FCryptLib.SetPassword(std::string(LoginWindowInitialPassword));
  ApplyKeyPair(FCryptLib, KeyPair{BuiltInAddKey, BuiltInMultKey});

  setObjectName(QStringLiteral("fmUserPwd"));
  setWindowTitle(QStringLiteral("ZLV"));
  setWindowIcon(AppIcon());

  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  lbName = new QLabel(QStringLiteral("Имя:"), panel);
  cbUserName = new QLineEdit(panel);
  cbUserName->setObjectName(QStringLiteral("cbUserName"));
  SetHint(cbUserName, QStringLiteral("Введите имя пользователя"));
  lbPwd = new QLabel(QStringLiteral("Пароль:"), panel);
  edPwd = new QLineEdit(panel);
  edPwd->setObjectName(QStringLiteral("edPwd"));
  edPwd->setEchoMode(QLineEdit::Password);
  edPwd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
  SetHint(edPwd, QStringLiteral("Введите пароль пользователя"));
  cbShowPwd = new QCheckBox(QStringLiteral("&Показать пароль"), panel);
  cbShowPwd->setObjectName(QStringLiteral("cbShowPwd"));
  SetHint(cbShowPwd, QStringLiteral("Не скрывать пароль за звездочками"));
  lbName->setBuddy(cbUserName);
  lbPwd->setBuddy(edPwd);

  btEnter = FlatButton(panel, QStringLiteral("&Вход"), QStringLiteral("Войти в систему"));
  btEnter->setObjectName(QStringLiteral("btEnter"));
  btNewUser = FlatButton(panel, QStringLiteral("Новый пользователь"), QStringLiteral("Создать нового пользователя"));
  btNewUser->setObjectName(QStringLiteral("btNewUser"));
  btExit = FlatButton(panel, QStringLiteral("В&ыход"), QStringLiteral("Выйти из программы"));
  btExit->setObjectName(QStringLiteral("btExit"));
  btAbout = FlatButton(panel, QStringLiteral("&О Программе"), QStringLiteral("О программе"));
  btAbout->setObjectName(QStringLiteral("btAbout"));

  auto* fields = new QVBoxLayout(panel);
  fields->addWidget(lbName);
  fields->addWidget(cbUserName);
  fields->addWidget(lbPwd);
  fields->addWidget(edPwd);
  fields->addWidget(cbShowPwd);
  auto* buttons = new QGridLayout;
  buttons->addWidget(btEnter, 0, 0);
  buttons->addWidget(btNewUser, 0, 1);
  buttons->addWidget(btExit, 1, 0);
  buttons->addWidget(btAbout, 1, 1);
  fields->addLayout(buttons);

  // Wide enough for the longest hint in the status bar.
  int hintWidth = 0;
  // findChildren searches recursively, so the labels, the fields, the box and every button are
  // measured; a widget with no status tip adds zero width.
  for (const QWidget* control : panel->findChildren<QWidget*>()) {
    hintWidth = std::max(hintWidth, fontMetrics().horizontalAdvance(control->statusTip()));
  }
  // Four average characters of slack beyond the widest tip: a 300-pixel tip with 7-pixel
  // characters gives a 328-pixel minimum.
  panel->setMinimumWidth(hintWidth + fontMetrics().averageCharWidth() * 4);

  sbHint = new QStatusBar(this);
  sbHint->setSizeGripEnabled(false);

  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 0);
  window->setSpacing(0);
  window->addWidget(panel);
  window->addWidget(sbHint);

  setTabOrder(cbUserName, edPwd);
  setTabOrder(edPwd, cbShowPwd);

  connect(btEnter, &QPushButton::clicked, this, &TfmUserPwd::btEnterClick);
  connect(btNewUser, &QPushButton::clicked, this, &TfmUserPwd::btNewUserClick);
  connect(btExit, &QPushButton::clicked, this, &TfmUserPwd::btExitClick);
  connect(btAbout, &QPushButton::clicked, this, &TfmUserPwd::btAboutClick);
  // Only the password field's returnPressed is connected, so Return in the name field does not log
  // in.
  connect(edPwd, &QLineEdit::returnPressed, this, &TfmUserPwd::edPwdKeyPress);
  connect(cbShowPwd, &QCheckBox::toggled, this, &TfmUserPwd::cbShowPwdClick);

  FixSize(this, 201, 148);
  CentreOnScreen(this);
}


void TfmUserPwd::btEnterClick() {
  RunCommand(this, [this] {
    // The password is screened before the name is converted, so a bad password character is
    // reported first and no login is attempted.
    const std::string password = PasswordText(edPwd->text());
    const LoginResult result = LoginUser(FStore, FCryptLib, ToCp(cbUserName->text()), password);
    // A refused name and password pair is treated as a possible new user: after the message, the
    // create-user question runs with the same field contents.
    if (!result.Accepted) {
      Dialogs::Information(this, FromCp(LoginMismatchMessage()));
      CreateUser();
      return;
    }
    // Emitted before the missing-file message, so listeners refresh from the store first; the
    // window hides only after the message call returns.
    emit LoggedIn();
    if (!result.LastFileLoaded) Dialogs::Information(this, FromCp(LastFileMissingMessage()));
    hide();
  });
}

void TfmUserPwd::CreateUser() {
  RunCommand(this, [this] {
    // Only OK continues; Cancel or dismissing the question leaves the window up with the fields as
    // typed.
    if (Dialogs::Question(this, QString(), FromCp(CreateUserQuestion()),
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok) {
      return;
    }
    // Qualified so the call reaches the core's free function rather than this member of the same
    // name.
    zlv::CreateUser(FStore, ToCp(cbUserName->text()), PasswordText(edPwd->text()));
    emit LoggedIn();
    hide();
  });
}

void TfmUserPwd::btNewUserClick() { CreateUser(); }

// Enter in the password field logs in like the button.
void TfmUserPwd::edPwdKeyPress() { btEnterClick(); }

void TfmUserPwd::cbShowPwdClick() {
  // Switches the echo both ways; in Password mode the field shows the asterisk set in the
  // constructor.
  edPwd->setEchoMode(cbShowPwd->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Nobody is logged in while this window is up, so nothing can be lost: the
// program ends at once, without the main window's close query.
void TfmUserPwd::btExitClick() { QCoreApplication::exit(0); }

void TfmUserPwd::closeEvent(QCloseEvent* event) {
  // Accepting lets the window close, and exit(0) then ends the event loop just as the Exit button
  // does, so closing the login window quits the program.
  event->accept();
  QCoreApplication::exit(0);
}

void TfmUserPwd::btAboutClick() { RunAboutWindow(this); }

bool TfmUserPwd::event(QEvent* event) {
  // Second part of a hint goes to the window's own status bar.
  if (ShowStatusTip(event, sbHint)) return true;
  // Every event the status bar does not take goes on to QWidget's normal handling.
  return QWidget::event(event);
}

}  // namespace zlv::ui
