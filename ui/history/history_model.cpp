#include "ui/history/history_model.h"

#include "core/decimal_mark.h"
#include "history/column_headers.h"
#include "history/content_text.h"

namespace ui {

namespace {

enum Column { kTime, kElement, kMass, kEdta, kVx, kContent, kColumns };
static_assert(kColumns == history::kColumnHeaders.size());

}  // namespace

void HistoryModel::SetRows(std::vector<history::HistoryRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void HistoryModel::AppendRow(history::HistoryRow row) {
  const int row_number = static_cast<int>(rows_.size());
  beginInsertRows({}, row_number, row_number);
  rows_.push_back(std::move(row));
  endInsertRows();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole) {
    // Contents line up by their digits, as numbers do in a spreadsheet.
    return index.column() == kContent ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  const history::HistoryRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case kTime:
      return QString::fromStdString(row.time);
    case kElement:
      return QString::fromStdString(row.element);
    case kMass:
      return QString::fromStdString(row.sample_mass);
    case kEdta:
      return QString::fromStdString(row.volume_edta);
    case kVx:
      return QString::fromStdString(row.volume_x);
    default:
      return QString::fromStdString(history::ContentText(row.content, core::DecimalMark()));
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  const std::string_view header = history::kColumnHeaders[static_cast<std::size_t>(section)];
  return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

}  // namespace ui
