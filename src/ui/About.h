// The About window: product, version, links to the developer, the cipher
// credit and the machine's memory status.
#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

namespace zlv::ui {

class ISystemInfo;

// A label that acts as a link: blue, underlined, hand cursor; a click (or
// Enter/Space when it has the focus) emits clicked() unless it is disabled.
class TLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TfmAbout : public QDialog {
  Q_OBJECT

 public:
  // system: where memory status and connection state come from.
  explicit TfmAbout(ISystemInfo& system, QWidget* parent = nullptr);

  void ShowMemoryInfo();
  void ShowVersionInfo();
  void lbURLClick();
  void lbEMailClick();

  QFrame* Panel1 = nullptr;
  QLabel* lbNameProjekt = nullptr;
  QLabel* lbVersion = nullptr;
  QLabel* lbYear = nullptr;
  TLinkLabel* lbEMail = nullptr;
  TLinkLabel* lbURL = nullptr;
  QLabel* lbSoAuthor = nullptr;
  QLabel* lbPhMemory = nullptr;
  QLabel* lbMemLoad = nullptr;
  QPushButton* btOK = nullptr;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  ISystemInfo& FSystem;
};

}  // namespace zlv::ui
