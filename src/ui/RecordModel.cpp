/*
 * Presents the store's record vector as a seven-column table without copying it: each cell comes
 * from record.Column(column), except that the password column is masked unless SetShowPasswords
 * turned display on. Every change (append, field replacement, removal, sort) edits FStore.Records
 * directly, bracketed by the matching begin/end or layout signals so that attached views stay
 * consistent. Only column 0 accepts in-place edits, and Reload only announces a reset after the
 * list was replaced elsewhere.
 */
#include "ui/RecordModel.h"

#include <QStringList>

#include "crypt/Error.h"
#include "ui/Text.h"

namespace zlv::ui {

TRecordModel::TRecordModel(TRecordStore& store, QObject* parent)
    : QAbstractTableModel(parent), FStore(store) {}

int TRecordModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would mean a child level, and this flat table has none, so it gets no rows.
  return parent.isValid() ? 0 : static_cast<int>(FStore.Records.size());
}

int TRecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TRecordModel::data(const QModelIndex& index, int role) const {
  // Rows at or past the store's end give an empty variant instead of indexing the vector.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PasswordRecord& record = FStore.Records[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  if (role == Qt::DisplayRole) {
    // The password field sits at column FieldPassword + 1, one past its field index. An empty
    // password shows as empty text, so the mask appears only when a password exists.
    if (column == FieldPassword + 1 && !FShowPasswords) {
      return record.Field(FieldPassword).empty() ? QString() : PasswordMask();
    }
    return FromCp(record.Column(column));
  }
  if (role == Qt::EditRole || role == Qt::ToolTipRole) {
    // The tooltip is withheld for a masked password so that hovering cannot reveal it. EditRole
    // still returns the real text.
    if (role == Qt::ToolTipRole && column == FieldPassword + 1 && !FShowPasswords) return {};
    return FromCp(record.Column(column));
  }
  return {};
}

QVariant TRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The tooltip names a column whose caption does not fit its width.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  static const QStringList captions = {
      QStringLiteral("№"),      QStringLiteral("Имя"),
      QStringLiteral("Пароль"), QStringLiteral("Ресурс"),
      QStringLiteral("Начало действия"), QStringLiteral("Окончание действия"),
      QStringLiteral("Описание")};
  return section >= 0 && section < captions.size() ? captions[section] : QVariant();
}

Qt::ItemFlags TRecordModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // This matches setData, which accepts column 0 only.
  if (index.isValid() && index.column() == 0) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TRecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::EditRole) return false;
  try {
    // ToCp throws zlv::Error for text it cannot convert. The Number then stays as it was, and the
    // message goes out through EditRefused instead of dataChanged.
    FStore.Records[static_cast<std::size_t>(index.row())].Number = ToCp(value.toString());
  } catch (const zlv::Error& e) {
    emit EditRefused(FromCp(e.what()));
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

void TRecordModel::sort(int column, Qt::SortOrder) {
  if (column < 0 || column >= ColumnCount) return;
  // The order argument is ignored. The layout signals let views remap their persistent indexes
  // after SortRecords reorders the vector in place.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  SortRecords(FStore.Records, static_cast<std::size_t>(column));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRecordModel::SetShowPasswords(bool show) {
  if (show == FShowPasswords) return;
  FShowPasswords = show;
  // With no rows, index(0, …) would be invalid, so no signal is sent.
  if (rowCount() > 0) {
    emit dataChanged(index(0, FieldPassword + 1), index(rowCount() - 1, FieldPassword + 1));
  }
}

void TRecordModel::AppendRecord(PasswordRecord record) {
  const int row = rowCount();
  // beginInsertRows must come before push_back so views learn the new row while it equals the old
  // size, e.g. row 5 for a list of 5.
  beginInsertRows({}, row, row);
  FStore.Records.push_back(std::move(record));
  endInsertRows();
}

void TRecordModel::ReplaceFields(int row, std::vector<std::string> fields) {
  // The whole field vector is swapped in, and dataChanged spans every column because any of them
  // may differ.
  FStore.Records[static_cast<std::size_t>(row)].Fields = std::move(fields);
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TRecordModel::RemoveRecord(int row) {
  beginRemoveRows({}, row, row);
  FStore.Records.erase(FStore.Records.begin() + row);
  endRemoveRows();
}

void TRecordModel::Reload() {
  // The store already holds the new list; the empty begin/end pair makes views drop their state
  // and query everything again.
  beginResetModel();
  endResetModel();
}

const PasswordRecord& TRecordModel::Record(int row) const {
  return FStore.Records[static_cast<std::size_t>(row)];
}

}  // namespace zlv::ui
