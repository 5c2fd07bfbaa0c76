#include "ui/history/label_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <limits>

#include "history/result_row.h"
#include "ui/history/history_model.h"
#include "ui/history/reason_dialog.h"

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
  const auto* line = qobject_cast<QLineEdit*>(editor);
  const QString before = index.data(Qt::EditRole).toString();
  // A label over the record's bound is refused for its length, never asked about.
  if (line != nullptr && !before.isEmpty() && line->text() != before &&
      static_cast<std::size_t>(line->text().toUcs4().size()) <= history::kMaxLabelLength) {
    const QString label = line->text();
    const std::optional<QString> reason =
        AskReason(view, view ? view->window()->windowTitle() : QString(),
                  QStringLiteral("Change the sample label \u201c%1\u201d to \u201c%2\u201d?")
                      .arg(before, label),
                  QStringLiteral("&Change"));
    // The question's window took the keys: the table's window has them again.
    if (view) view->activateWindow();
    if (!reason) return;
    model->setData(index, QVariant::fromValue(LabelChange{label, *reason}), Qt::EditRole);
  } else {
    HistoryCellDelegate::setModelData(editor, model, index);
  }
  // A row that left the filter took its editor, and the keys went on to the
  // next control.
  if (had_keys && view && !view->isAncestorOf(QApplication::focusWidget())) {
    view->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace ui
