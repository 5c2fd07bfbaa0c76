#include "ui/history/label_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <limits>

namespace ui {

QWidget* LabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QWidget* editor = HistoryCellDelegate::createEditor(parent, option, index);
  // A paste goes in whole, so that a label over the record's bound is
  // refused whole, with its true length, instead of cut at the line's own.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setMaxLength(std::numeric_limits<int>::max());
  }
  return editor;
}

void LabelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
  const QPointer<QWidget> view = qobject_cast<QWidget*>(parent());
  const bool had_keys = editor->hasFocus();
  HistoryCellDelegate::setModelData(editor, model, index);
  // A row that left the filter took its editor, and the keys went on to the
  // next control.
  if (had_keys && view && !view->isAncestorOf(QApplication::focusWidget())) {
    view->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace ui
