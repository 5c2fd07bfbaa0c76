#include "ui/history/history_cell_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace ui {

namespace {

constexpr qsizetype kTooltipLine = 80;

// `text` folded for a tooltip, which Qt never wraps itself: lines of at most
// `width` characters, broken after the last blank that allows it, else
// within the word.
QString FoldedText(const QString& text, qsizetype width) {
  QString folded;
  qsizetype start = 0;
  while (text.size() - start > width) {
    qsizetype end = start + width;
    const qsizetype blank = text.lastIndexOf(u' ', end - 1);
    if (blank > start) end = blank + 1;
    folded += text.mid(start, end - start) + u'\n';
    start = end;
  }
  return folded + text.mid(start);
}

}  // namespace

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
  QToolTip::showText(event->globalPos(),
                     Qt::convertFromPlainText(FoldedText(cell.text, kTooltipLine)),
                     view->viewport(), option.rect);
  return true;
}

}  // namespace ui
