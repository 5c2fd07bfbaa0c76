#pragma once

#include "ui/history/history_cell_delegate.h"

namespace ui {

// Edits a sample label in its cell, bounded as the record bounds labels; a
// label cut short shows whole in its tooltip, as other cells do. A label
// whose row then leaves the filter leaves the keys in the table.
class LabelDelegate : public HistoryCellDelegate {
  Q_OBJECT

 public:
  using HistoryCellDelegate::HistoryCellDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
};

}  // namespace ui
