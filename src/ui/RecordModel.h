// The table model behind the main window's list: a view of the store's
// record list, the only copy of the records.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "core/MyUnit.h"

namespace zlv::ui {

class TRecordModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TRecordModel(TRecordStore& store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Only the Number (column 0) is edited in place; it does not set Modified.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // Sorts the store's list itself (ascending only, byte-wise compare).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Passwords show as a mask unless this is on.
  void SetShowPasswords(bool show);

  // Changes go through the model so the view follows.
  void AppendRecord(PasswordRecord record);
  void ReplaceFields(int row, std::vector<std::string> fields);
  void RemoveRecord(int row);
  // After the list was replaced as a whole (a load).
  void Reload();

  const PasswordRecord& Record(int row) const;
  TRecordStore& Store() { return FStore; }

  static constexpr int ColumnCount = 7;
  // Text of the masked password column.
  static QString PasswordMask() { return QStringLiteral("••••••"); }

 signals:
  // A Number was edited in place (the text could not be stored otherwise).
  void EditRefused(const QString& message);

 private:
  TRecordStore& FStore;
  bool FShowPasswords = false;
};

}  // namespace zlv::ui
