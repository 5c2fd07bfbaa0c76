#include "ui/history/history_cell_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "ui/history/shown_values.h"

namespace ui {

bool HistoryCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QStyle* style = view->style();
  const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
  // The text is drawn with a margin on either side inside its rectangle.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  if (cell.fontMetrics.horizontalAdvance(cell.text) <= room.width() - 2 * margin) {
    QToolTip::hideText();
    return true;
  }
  // As plain text: a label or field is never read as markup.
  QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(TooltipLines(cell.text)),
                     view->viewport(), option.rect);
  return true;
}

}  // namespace ui
