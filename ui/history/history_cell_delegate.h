#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Draws the History table's cells as Qt does, a text too wide for its
// column cut short with "…"; hovering such a cell shows its whole text as
// a tooltip, folded into lines.
class HistoryCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace ui
