#include "ui/history/label_delegate.h"

#include <QLineEdit>

#include "history/record.h"

namespace ui {

QWidget* LabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QWidget* editor = HistoryCellDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // UTF-16 units, never more characters than the record takes.
    line->setMaxLength(static_cast<int>(history::kMaxLabelLength));
  }
  return editor;
}

}  // namespace ui
