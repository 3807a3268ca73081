// The wizard window: four pages, not finished; reached only from the hidden
// "&Генератор" command.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zlv::ui {

class TDateEdit;

class TfmWizard : public QDialog {
  Q_OBJECT

 public:
  explicit TfmWizard(QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QGroupBox* gbExpired = nullptr;  // "Срок действия" on the first page
  TDateEdit* ceStartDate = nullptr;
  TDateEdit* ceEndDate = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* btSave = nullptr;
  QPushButton* btPrev = nullptr;
  QPushButton* btNext = nullptr;
  QPushButton* btClose = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace zlv::ui
