#include "ui/history/label_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace ui {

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
