#include "ui/history/history_view_state.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <algorithm>

namespace ui {

namespace {

const QString kGeometryKey = QStringLiteral("HistoryWindow/geometry");
const QString kColumnWidthsKey = QStringLiteral("HistoryWindow/columnWidths");
const QString kSplitKey = QStringLiteral("HistoryWindow/split");
// No column sized to its contents grows past this many digits' width: one
// long text must not push the others out of view.
constexpr int kWidestColumnDigits = 32;

// The frame moved (and shortened where it must) so that its bottom, where
// the buttons are, lies on the screen it is on: a geometry kept at another
// scale, or on a screen that is gone, may put them out of reach.
QRect OntoItsScreen(QRect frame, const QRect& available) {
  if (frame.height() > available.height()) frame.setHeight(available.height());
  if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  if (frame.left() > available.right() - frame.width() / 2 || frame.right() < available.left()) {
    frame.moveLeft(available.left());
  }
  return frame;
}

}  // namespace

HistoryViewState::HistoryViewState(QMainWindow& window, QTableView& table, QSplitter& split)
    : QObject(&window), window_(window), table_(table), split_(split) {
  split_placed_ = split_.restoreState(settings_.value(kSplitKey).toByteArray());
  connect(&split_, &QSplitter::splitterMoved, this,
          [this] { settings_.setValue(kSplitKey, split_.saveState()); });
  connect(table_.horizontalHeader(), &QHeaderView::sectionResized, this,
          &HistoryViewState::KeepColumnWidth);
}

HistoryViewState::~HistoryViewState() {
  // Closing the window lays the columns out once more; nothing is kept then.
  table_.horizontalHeader()->disconnect(this);
}

void HistoryViewState::RestoreGeometry(QSize fallback) {
  if (!window_.restoreGeometry(settings_.value(kGeometryKey).toByteArray())) {
    window_.resize(fallback);
  }
}

void HistoryViewState::KeepOnScreen() {
  const QScreen* screen = QGuiApplication::screenAt(window_.frameGeometry().center());
  if (screen == nullptr) screen = window_.screen();
  if (screen == nullptr) return;
  const QRect frame = window_.frameGeometry();
  const QRect placed = OntoItsScreen(frame, screen->availableGeometry());
  if (placed == frame) return;
  // The frame's margins stay as they are; the contents take the change.
  window_.resize(window_.width(), window_.height() - (frame.height() - placed.height()));
  window_.move(window_.pos() + (placed.topLeft() - frame.topLeft()));
}

void HistoryViewState::KeepGeometry() {
  if (window_.isVisible()) settings_.setValue(kGeometryKey, window_.saveGeometry());
}

void HistoryViewState::PlaceSplit(double rows_share) {
  if (split_placed_) return;
  split_placed_ = true;
  const int height = split_.height();
  const int rows = static_cast<int>(height * rows_share);
  split_.setSizes({rows, height - rows});
}

void HistoryViewState::SizeColumns() {
  // Not the user's widths: none of these is kept.
  columns_sized_ = false;
  // Sized from the rows in view and around them, never from every row.
  table_.resizeColumnsToContents();
  QHeaderView* columns = table_.horizontalHeader();
  const int widest = table_.fontMetrics().horizontalAdvance(QString(kWidestColumnDigits, u'0'));
  const QVariantList kept = settings_.value(kColumnWidthsKey).toList();
  // The last column shown, whichever column of the model it is.
  const int last = columns->logicalIndex(columns->count() - 1);
  for (int column = 0; column < columns->count(); ++column) {
    if (column == last) continue;
    const int width = column < kept.size() ? kept[column].toInt() : 0;
    columns->resizeSection(column,
                           width > 0 ? width : std::min(columns->sectionSize(column), widest));
  }
  // The last column stretches over what the others leave; the width given
  // it is its least, so it is its heading's, never one it had in a wider
  // window, or the rows would scroll sideways to it.
  columns->resizeSection(last, columns->sectionSizeHint(last));
  columns_sized_ = true;
  columns_fit_rows_ = table_.model()->rowCount() > 0;
}

void HistoryViewState::RowsCame() {
  if (!columns_fit_rows_) SizeColumns();
}

void HistoryViewState::KeepColumnWidth(int column, int, int width) {
  // Only what the user sets is kept, and the last column only stretches.
  const QHeaderView* columns = table_.horizontalHeader();
  if (!columns_sized_ || column < 0 || column >= columns->count() ||
      column == columns->logicalIndex(columns->count() - 1)) {
    return;
  }
  QVariantList widths = settings_.value(kColumnWidthsKey).toList();
  while (widths.size() < columns->count()) widths.append(0);
  widths[column] = width;
  settings_.setValue(kColumnWidthsKey, widths);
}

}  // namespace ui
