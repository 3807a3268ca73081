// The record editor: creates a new record or changes the selected one, with
// history lists, copy and paste, generated names and passwords and dates.
#pragma once

#include <QDialog>
#include <QSpinBox>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Generator.h"
#include "core/MyUnit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QStringListModel;
class QTabWidget;
class QToolButton;

namespace zlv::ui {

class TDateEdit;
class TRecordModel;

// A length field with its spinner: the spinner writes, the field cannot be
// typed into.
class TLengthBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit TLengthBox(int value, QWidget* parent = nullptr);
};

class TfmRecordEdit : public QDialog {
  Q_OBJECT

 public:
  // selectedRow: the record OK updates when EditMode is on (-1: none).
  TfmRecordEdit(TRecordModel& model, int selectedRow, QWidget* parent = nullptr);
  ~TfmRecordEdit() override;

  // The edit command: the boxes receive the record's fields; a field the
  // record lacks leaves its box as it starts.
  void SetFields(const PasswordRecord& record);

  // Tests draw from their own source; the default is the system's
  // cryptographic one.
  void SetRandomSource(IRandomSource* random);

  // The generator tab as it stands.
  GeneratorSettings Settings() const;

  // Handlers, public so that tests can drive them as a click would.
  void FormShow();
  void btOkClick();
  void btNameClick();
  void btPwdClick();
  void btCopyNameClick();
  void btPasteNameClick();
  void btCopyPwdClick();
  void btnPastePwdClick();
  void edMinPwdChange();
  void edMaxPwdChange();
  // Appends a new record / overwrites the selected one from the boxes and
  // sets Modified. False (nothing changed, a message shown) when a field
  // holds text the record file cannot store.
  bool AddRecord();
  bool UpdateRecord();

  // --- controls --------------------------------------------------------------
  QTabWidget* PageControl = nullptr;
  QWidget* tsMain = nullptr;
  QWidget* tsGenSettings = nullptr;

  QGroupBox* gbMain = nullptr;
  QPushButton* btName = nullptr;
  QComboBox* cbName = nullptr;
  QToolButton* btCopyName = nullptr;
  QToolButton* btPasteName = nullptr;
  QPushButton* btPwd = nullptr;
  QComboBox* cbPwd = nullptr;
  QToolButton* btCopyPwd = nullptr;
  QToolButton* btnPastePwd = nullptr;
  QLabel* lbResurs = nullptr;
  QComboBox* cbresurs = nullptr;
  QGroupBox* gbExpired = nullptr;
  QLabel* lbStartDate = nullptr;
  TDateEdit* ceStartDate = nullptr;
  QLabel* lbEndDate = nullptr;
  TDateEdit* ceEndDate = nullptr;
  QGroupBox* gbNote = nullptr;
  QLineEdit* edNote = nullptr;

  QGroupBox* gbCharset = nullptr;
  QCheckBox* cbBigChar = nullptr;
  QCheckBox* cbSmallChar = nullptr;
  QCheckBox* cbDigit = nullptr;
  QCheckBox* cbSign = nullptr;
  QGroupBox* gbNumber = nullptr;
  QLabel* lbMinChar = nullptr;
  TLengthBox* edMinPwd = nullptr;  // the field with its spinner udMinPwd
  QLabel* lbMaxChar = nullptr;
  TLengthBox* edMaxPwd = nullptr;  // the field with its spinner udMaxPwd
  QCheckBox* cbRight = nullptr;
  QCheckBox* cbDouble = nullptr;

  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;
  QStatusBar* sbMain = nullptr;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMainTab();
  void BuildGeneratorTab();
  void GenerateInto(QComboBox* box);
  void CopyFrom(QComboBox* box);
  void PasteInto(QComboBox* box);
  // The six fields in record order, or nothing (after a message naming the
  // field) when one cannot be stored.
  std::optional<std::vector<std::string>> RecordFields();

  TRecordModel& FModel;
  int FSelectedRow;
  bool FShown = false;
  TSystemRandomSource FSystemRandom;
  IRandomSource* FRandom = &FSystemRandom;
  QStringListModel* FNames = nullptr;
  QStringListModel* FPasswords = nullptr;
  QStringListModel* FResources = nullptr;
};

}  // namespace zlv::ui
