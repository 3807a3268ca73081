// The licence window.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTextEdit;
class QWidget;

namespace zlv::ui {

class TfmEULA : public QDialog {
  Q_OBJECT

 public:
  explicit TfmEULA(QWidget* parent = nullptr);

  // The wording of the licence.
  static QString LicenceText();

  QGroupBox* gbEULA = nullptr;
  QTextEdit* reMain = nullptr;
  QWidget* pnForButton = nullptr;
  QPushButton* btOK = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace zlv::ui
