#pragma once

#include "ui/history/history_cell_delegate.h"

namespace ui {

// Edits a sample label in its cell; a label cut short shows whole in its
// tooltip, as other cells do. A label whose row then leaves the filter
// leaves the keys in the table. The editor takes any length: a label over
// the record's bound is refused whole, with a message, never cut short.
// A label typed over one already set is kept only with a reason, asked
// then; Cancel keeps the label as it was. The first label needs none.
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
