#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Edits a sample label in its cell, bounded as the record bounds labels.
class LabelDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};

}  // namespace ui
