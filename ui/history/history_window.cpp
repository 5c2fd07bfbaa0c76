#include "ui/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/decimal_mark.h"
#include "history/export_text.h"
#include "history/record.h"
#include "history/replicate_statistics.h"
#include "history/statistics_line.h"
#include "ui/history/history_cell_delegate.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_model.h"
#include "ui/history/history_proxy.h"
#include "ui/history/label_delegate.h"
#include "ui/history/shown_values.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");
const QString kChartHint = QStringLiteral("Select a row to chart the results of its element.");
// The chart shows an element's latest results, at most this many: a lab
// reads the recent run, and a long record opens as fast as a short one.
constexpr std::size_t kChartedResults = 10'000;
// The chart's picture in a printed report, in pixels.
constexpr QSize kReportChartSize(1000, 460);

// How often the record is asked whether another copy changed it.
constexpr int kFollowMilliseconds = 500;

const QString kGeometryKey = QStringLiteral("HistoryWindow/geometry");
const QString kColumnWidthsKey = QStringLiteral("HistoryWindow/columnWidths");
const QString kSplitKey = QStringLiteral("HistoryWindow/split");
// The rows' share of the height at first, the chart having the rest.
constexpr double kRowsShare = 0.55;
// No column sized to its contents grows past this many digits' width: one
// long text must not push the others out of view.
constexpr int kWidestColumnDigits = 32;

history::ReplicateSummary SummaryOf(const std::vector<history::HistoryRow>& rows) {
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return history::SummariseReplicates(history::ReplicatesOf(rows, all));
}

// What the statistics line says of a selection.
QString LineOf(const history::ReplicateSummary& summary) {
  const std::string line = history::StatisticsLine(summary, core::DecimalMark());
  return line.empty() ? kStatisticsHint : QString::fromStdString(line);
}

}  // namespace

HistoryWindow::HistoryWindow(history::Record& record, std::filesystem::path record_file,
                             QWidget* parent)
    : QMainWindow(parent),
      record_(record),
      record_file_(std::move(record_file)),
      data_version_(record.DataVersion()),
      model_(new HistoryModel(record, this)),
      proxy_(new HistoryProxy(this)),
      filter_(new QLineEdit(this)),
      table_(new QTableView(this)),
      statistics_(new QLineEdit(kStatisticsHint, this)),
      show_deleted_(new QCheckBox(QStringLiteral("Sho&w deleted"), this)),
      follow_(new QTimer(this)),
      chart_update_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("History"));
  QString missing;
  extension_ = LoadHistoryExtension(missing);
  QWidget* chart_part = nullptr;
  if (extension_ != nullptr) {
    chart_ = extension_->CreateChart(this);
    chart_part = chart_->Widget();
    chart_->OnPointClicked([this](qint64 id) { SelectResult(id); });
  } else {
    // The table and the statistics work on; the user learns what is amiss.
    auto* note =
        new QLabel(QStringLiteral("The control chart and the printed report are not installed: %1")
                       .arg(missing),
                   this);
    note->setObjectName(QStringLiteral("ChartMissing"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    chart_part = note;
  }
  setObjectName(QStringLiteral("HistoryWindow"));

  filter_->setObjectName(QStringLiteral("HistoryFilter"));
  filter_->setClearButtonEnabled(true);
  filter_->setPlaceholderText(QStringLiteral("Element or sample"));
  auto* filter_label = new QLabel(QStringLiteral("&Filter:"), this);
  filter_label->setBuddy(filter_);

  proxy_->setSourceModel(model_);
  table_->setObjectName(QStringLiteral("HistoryTable"));
  table_->setAccessibleName(QStringLiteral("Results"));
  table_->setModel(proxy_);
  table_->setItemDelegate(new HistoryCellDelegate(table_));
  // Tab leaves the table: the arrow keys move between its cells.
  table_->setTabKeyNavigation(false);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Only the Sample column is editable; typing on a row edits its label.
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setItemDelegateForColumn(HistoryModel::kSample, new LabelDelegate(table_));
  table_->setWordWrap(false);
  table_->setAlternatingRowColors(true);
  // Rows of one fixed height and no per-row sizing keep a long history
  // as quick to open and scroll as a short one.
  QHeaderView* rows = table_->verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  // A few rows stay in view however small the window, beside the chart.
  table_->setMinimumHeight(5 * rows->defaultSectionSize() + 2 * table_->frameWidth());
  QHeaderView* columns = table_->horizontalHeader();
  columns->setStretchLastSection(true);
  // The order pressed until a column is clicked; a third click returns to it.
  columns->setSortIndicator(-1, Qt::AscendingOrder);
  columns->setSortIndicatorClearable(true);
  table_->setSortingEnabled(true);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);

  statistics_->setObjectName(QStringLiteral("StatisticsLine"));
  statistics_->setAccessibleName(QStringLiteral("Statistics"));
  statistics_->setAccessibleDescription(kStatisticsHint);
  // Read-only text: it takes the focus, selects and copies, and a screen
  // reader reads the figures as its text.
  statistics_->setReadOnly(true);
  statistics_->setFrame(false);

  copy_ = AddCommand(QStringLiteral("Copy"), QStringLiteral("&Copy"),
                     QKeySequence::keyBindings(QKeySequence::Copy), &HistoryWindow::CopySelection);
  // Ctrl+Shift+S on every desktop, beside the desktop's own key if it has one.
  QList<QKeySequence> save_keys = QKeySequence::keyBindings(QKeySequence::SaveAs);
  const QKeySequence ctrl_shift_s(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  if (!save_keys.contains(ctrl_shift_s)) save_keys.append(ctrl_shift_s);
  save_ = AddCommand(QStringLiteral("SaveAs"), QStringLiteral("&Save As…"), save_keys,
                     &HistoryWindow::SaveAs);
  delete_ =
      AddCommand(QStringLiteral("Delete"), QStringLiteral("&Delete"),
                 QKeySequence::keyBindings(QKeySequence::Delete), &HistoryWindow::DeleteSelection);
  clear_ =
      AddCommand(QStringLiteral("Clear"), QStringLiteral("C&lear"), {}, &HistoryWindow::ClearAll);
  restore_ = AddCommand(QStringLiteral("Restore"), QStringLiteral("&Restore"), {},
                        &HistoryWindow::RestoreSelection);
  print_ = AddCommand(QStringLiteral("Print"), QStringLiteral("&Print…"),
                      QKeySequence::keyBindings(QKeySequence::Print), &HistoryWindow::Print);
  export_pdf_ = AddCommand(QStringLiteral("ExportPdf"), QStringLiteral("&Export PDF…"), {},
                           &HistoryWindow::ExportPdf);
  table_->addActions({copy_, delete_});
  show_deleted_->setObjectName(QStringLiteral("ShowDeleted"));

  auto* commands = new QHBoxLayout;
  std::vector<QWidget*> buttons;
  for (QAction* action : {copy_, save_, delete_, clear_, print_, export_pdf_, restore_}) {
    auto* button = new QToolButton(this);
    buttons.push_back(button);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    commands->addWidget(button);
  }
  commands->addStretch();
  commands->addWidget(show_deleted_);
  // A main window of its own, so that screen readers take it for a window.
  auto* surface = new QWidget(this);
  setCentralWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(filter_label);
  filter_row->addWidget(filter_, 1);
  layout->addLayout(filter_row);
  // The table with the statistics of its selection under it, then the
  // chart; the user moves the border between them.
  auto* rows_part = new QWidget(this);
  auto* rows_layout = new QVBoxLayout(rows_part);
  rows_layout->setContentsMargins(0, 0, 0, 0);
  rows_layout->addWidget(table_);
  rows_layout->addWidget(statistics_);
  split_ = new QSplitter(Qt::Vertical, this);
  split_->setObjectName(QStringLiteral("HistorySplit"));
  split_->setChildrenCollapsible(false);
  split_->addWidget(rows_part);
  split_->addWidget(chart_part);
  split_->setStretchFactor(0, 1);
  split_->setStretchFactor(1, 1);
  split_placed_ = split_->restoreState(settings_.value(kSplitKey).toByteArray());
  connect(split_, &QSplitter::splitterMoved, this,
          [this] { settings_.setValue(kSplitKey, split_->saveState()); });
  layout->addWidget(split_, 1);
  layout->addLayout(commands);
  // Tab goes down the window: filter, table, statistics, chart, then the
  // buttons.
  std::vector<QWidget*> order = {filter_, table_, statistics_, chart_part};
  order.insert(order.end(), buttons.begin(), buttons.end());
  order.push_back(show_deleted_);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  AddFocusKeys();
  // The window opens with the rows under the keys, the filter one Shift+Tab away.
  table_->setFocus();

  connect(filter_, &QLineEdit::textChanged, proxy_, &HistoryProxy::setFilterFixedString);
  connect(columns, &QHeaderView::sectionResized, this, &HistoryWindow::KeepColumnWidth);

  // The chart reads its element's rows again when rows come, go or change
  // their label (its points' notes name it); the Grubbs mark changes only
  // the content cell's font. Marked first, redrawn as the selection is.
  const auto stale = [this] { chart_stale_ = true; };
  connect(model_, &QAbstractItemModel::modelReset, this, stale);
  connect(model_, &QAbstractItemModel::rowsInserted, this, stale);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &HistoryWindow::ChartStale);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &HistoryWindow::SelectionChanged);
  // Sized while there were no rows, the columns fit the first ones that come.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (!columns_fit_rows_) SizeColumns();
  });
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& top_left, const QModelIndex& bottom_right) {
            if (top_left.column() <= HistoryModel::kSample &&
                bottom_right.column() >= HistoryModel::kSample) {
              ChartStale();
            }
          });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &HistoryWindow::UpdateChart);
  connect(model_, &HistoryModel::LabelRefused, this, [this](const QString& reason) {
    Tell(QStringLiteral("The sample label could not be kept: %1").arg(reason));
  });
  // The current cell stays in the Sample column, so that F2 and typing edit
  // the label of the row the user is on.
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid() && current.column() != HistoryModel::kSample) {
              table_->selectionModel()->setCurrentIndex(
                  proxy_->index(current.row(), HistoryModel::kSample),
                  QItemSelectionModel::NoUpdate);
            }
          });
  connect(show_deleted_, &QCheckBox::toggled, this, [this](bool show) {
    model_->SetShowDeleted(show);
    restore_->setVisible(show);
  });
  restore_->setVisible(false);
  connect(follow_, &QTimer::timeout, this, &HistoryWindow::FollowOtherCopies);
  chart_update_->setSingleShot(true);
  chart_update_->setInterval(0);
  connect(chart_update_, &QTimer::timeout, this, &HistoryWindow::UpdateChart);
  follow_->start(kFollowMilliseconds);
  SizeColumns();
  StartOnLatestRow();
  if (!restoreGeometry(settings_.value(kGeometryKey).toByteArray())) resize(780, 720);
}

HistoryWindow::~HistoryWindow() {
  // Closing the window lays the columns out once more; nothing is kept then.
  table_->horizontalHeader()->disconnect(this);
}

QAction* HistoryWindow::AddCommand(const QString& name, const QString& text,
                                   const QList<QKeySequence>& keys, void (HistoryWindow::*run)()) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  // Set apart from the text, a button keeps the "&" and so its Alt key.
  action->setIconText(text);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, run);
  addAction(action);
  return action;
}

void HistoryWindow::AddFocusKeys() {
  // Tab and Shift+Tab come with Qt; Ctrl+Tab and F6 move on as well, as
  // they do between the parts of a window on the usual desktops.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::Key_F6)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { focusNextChild(); });
  }
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this,
            [this] { focusPreviousChild(); });
  }
}

void HistoryWindow::SizeColumns() {
  // Not the user's widths: none of these is kept.
  columns_sized_ = false;
  // Sized from the rows in view and around them, never from every row.
  table_->resizeColumnsToContents();
  QHeaderView* columns = table_->horizontalHeader();
  const int widest = fontMetrics().horizontalAdvance(QString(kWidestColumnDigits, u'0'));
  const QVariantList kept = settings_.value(kColumnWidthsKey).toList();
  const int last = columns->count() - 1;
  for (int column = 0; column < last; ++column) {
    const int width = column < kept.size() ? kept[column].toInt() : 0;
    columns->resizeSection(column,
                           width > 0 ? width : std::min(columns->sectionSize(column), widest));
  }
  // The last column stretches over what the others leave; the width given
  // it is its least, so it is its heading's, never one it had in a wider
  // window, or the rows would scroll sideways to it.
  columns->resizeSection(last, columns->sectionSizeHint(last));
  columns_sized_ = true;
  columns_fit_rows_ = proxy_->rowCount() > 0;
}

void HistoryWindow::KeepColumnWidth(int column, int, int width) {
  // Only what the user sets is kept: a column sized to the rows of the
  // moment (none, say) is sized again from the next window's rows, and the
  // last column only stretches.
  const QHeaderView* columns = table_->horizontalHeader();
  if (!columns_sized_ || column < 0 || column >= columns->count() - 1) return;
  QVariantList widths = settings_.value(kColumnWidthsKey).toList();
  while (widths.size() < columns->count()) widths.append(0);
  widths[column] = width;
  settings_.setValue(kColumnWidthsKey, widths);
}

void HistoryWindow::KeepGeometry() {
  if (isVisible()) settings_.setValue(kGeometryKey, saveGeometry());
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  KeepGeometry();
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Placed once its height is known, unless the user placed it before.
  if (split_placed_) return;
  split_placed_ = true;
  const int height = split_->height();
  const int rows = static_cast<int>(height * kRowsShare);
  split_->setSizes({rows, height - rows});
}

void HistoryWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  KeepGeometry();
}

void HistoryWindow::ShowNewRows() {
  model_->AppendNewRows();
  const int last = model_->rowCount() - 1;
  if (last < 0) return;
  const QModelIndex label = proxy_->mapFromSource(model_->index(last, HistoryModel::kSample));
  // Filtered out, it is not selected behind the user's back.
  if (!label.isValid()) return;
  table_->selectionModel()->setCurrentIndex(
      label, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(label);
}

void HistoryWindow::FollowOtherCopies() {
  const std::int64_t version = record_.DataVersion();
  if (version == data_version_) return;
  data_version_ = version;
  model_->Refresh();
}

std::vector<int> HistoryWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    rows.push_back(proxy_->mapToSource(index).row());
  }
  // In the order pressed, whatever order they were selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<int> HistoryWindow::SelectedRows(bool deleted) const {
  std::vector<int> rows;
  for (int row : SelectedRows()) {
    if (model_->IsDeleted(row) == deleted) rows.push_back(row);
  }
  return rows;
}

std::vector<std::int64_t> HistoryWindow::IdsAt(const std::vector<int>& rows) const {
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (int row : rows) ids.push_back(model_->IdAt(row));
  return ids;
}

void HistoryWindow::SelectionChanged() {
  if (proxy_->RemovingRows()) {
    // Rows are leaving the selection as the proxy removes them; the Grubbs
    // mark would change the source model under it. Once it is done, the
    // selection is read again.
    if (!selection_queued_) {
      selection_queued_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            selection_queued_ = false;
            SelectionChanged();
          },
          Qt::QueuedConnection);
    }
    return;
  }
  // Deleted rows shown greyed count in no statistics.
  std::vector<int> live;
  bool any_deleted = false;
  for (int row : SelectedRows()) {
    if (model_->IsDeleted(row)) {
      any_deleted = true;
    } else {
      live.push_back(row);
    }
  }
  const std::vector<history::HistoryRow> rows = model_->RowsAt(live);
  const history::ReplicateSummary summary = SummaryOf(rows);
  const std::string note = history::GrubbsRowNote(summary);
  model_->MarkRow(
      note.empty() ? std::nullopt : std::optional(live[summary.statistics->grubbs->index]),
      QString::fromStdString(note));
  statistics_->setText(LineOf(summary));
  statistics_->setCursorPosition(0);
  // Whole where a narrow window cuts the line short.
  statistics_->setToolTip(statistics_->text());
  UpdateChart();
  if (chart_ != nullptr) {
    const std::vector<std::int64_t> ids = IdsAt(live);
    chart_->MarkSelected({ids.cbegin(), ids.cend()});
  }
  // Copy stays on without a selection: a disabled shortcut would let the
  // table's own Ctrl+C copy a lone cell without the header.
  const bool any = model_->rowCount() > 0;
  copy_->setEnabled(any);
  save_->setEnabled(any);
  clear_->setEnabled(any);
  delete_->setEnabled(!live.empty());
  print_->setEnabled(extension_ != nullptr && !live.empty());
  export_pdf_->setEnabled(extension_ != nullptr && !live.empty());
  restore_->setEnabled(any_deleted);
}

QString HistoryWindow::SaveFileName(const QString& title, const QString& name,
                                    const QString& filter) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileDialog::getSaveFileName(this, title, folder + u'/' + name, filter);
}

void HistoryWindow::StartOnLatestRow() {
  // The keys and the chart start on the latest result, in view, wherever a
  // sort puts it; filtered out, on the last row shown.
  QModelIndex latest;
  if (model_->rowCount() > 0) {
    latest = proxy_->mapFromSource(model_->index(model_->rowCount() - 1, HistoryModel::kSample));
  }
  if (!latest.isValid() && proxy_->rowCount() > 0) {
    latest = proxy_->index(proxy_->rowCount() - 1, HistoryModel::kSample);
  }
  table_->scrollToBottom();
  if (latest.isValid()) {
    table_->selectionModel()->setCurrentIndex(latest, QItemSelectionModel::NoUpdate);
    if (latest.row() != proxy_->rowCount() - 1) table_->scrollTo(latest);
  }
  SelectionChanged();
}

void HistoryWindow::Tell(const QString& message) {
  Application::Instance()->ShowMessage(message, this);
}

void HistoryWindow::CopySelection() {
  const std::vector<history::HistoryRow> rows = model_->RowsAt(SelectedRows());
  if (rows.empty()) return;
  QString text = QString::fromStdString(history::ClipboardText(rows, core::DecimalMark()));
  // Their statistics come with replicate rows, a line apart, as a lab
  // notebook keeps them; a spreadsheet pastes the line into one cell.
  const history::ReplicateSummary summary = SummaryOf(rows);
  if (summary.kind == history::SummaryKind::kStatistics) text += u'\n' + LineOf(summary) + u'\n';
  QApplication::clipboard()->setText(text);
}

bool HistoryWindow::IsRecordFile(const QString& path) const {
  const QFileInfo chosen(path);
  const QString target = chosen.exists() ? chosen.canonicalFilePath() : chosen.absoluteFilePath();
  const QFileInfo record(record_file_);
  const QString base = record.exists() ? record.canonicalFilePath() : record.absoluteFilePath();
  for (const QString& own : {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"),
                             record.absoluteFilePath()}) {
    if (target == own) return true;
  }
  return false;
}

bool HistoryWindow::RefusedAsTheRecord(const QString& path) {
  if (!IsRecordFile(path)) return false;
  Tell(QStringLiteral("%1 is the record itself; it is not written over. Choose another file.")
           .arg(path));
  return true;
}

void HistoryWindow::SaveAs() {
  std::vector<int> rows = SelectedRows();
  if (!rows.empty() && static_cast<int>(rows.size()) < model_->rowCount()) {
    QMessageBox choice(
        QMessageBox::Question, Application::Instance()->Title(),
        QStringLiteral("Save the %1 selected rows or the whole record?").arg(rows.size()),
        QMessageBox::Cancel, this);
    QPushButton* selected =
        choice.addButton(QStringLiteral("&Selected rows"), QMessageBox::AcceptRole);
    QPushButton* whole = choice.addButton(QStringLiteral("&Whole record"), QMessageBox::AcceptRole);
    choice.setDefaultButton(selected);
    choice.exec();
    if (choice.clickedButton() != selected && choice.clickedButton() != whole) return;
    if (choice.clickedButton() == whole) rows.clear();
  } else {
    rows.clear();
  }
  if (rows.empty()) {
    rows.resize(static_cast<std::size_t>(model_->rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  }
  // Known by id across the dialog: another copy's changes while it is open
  // renumber the rows.
  const std::vector<std::int64_t> ids = IdsAt(rows);
  const QString path = SaveFileName(QStringLiteral("Save As"), QStringLiteral("history.csv"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  rows.clear();
  for (const std::int64_t id : ids) {
    if (const std::optional<int> row = model_->RowOfId(id)) rows.push_back(*row);
  }
  if (RefusedAsTheRecord(path)) return;
  const std::string text = history::CsvText(model_->RowsAt(rows), core::DecimalMark());
  // Written beside the target and renamed over it: a failed save leaves an
  // earlier file whole.
  QSaveFile saved(path);
  const bool ok = saved.open(QIODevice::WriteOnly) &&
                  saved.write(text.data(), static_cast<qint64>(text.size())) ==
                      static_cast<qint64>(text.size()) &&
                  saved.commit();
  if (!ok) {
    Tell(QStringLiteral("The history could not be saved as %1: %2").arg(path, saved.errorString()));
  }
}

void HistoryWindow::DeleteSelection() {
  const std::vector<int> rows = SelectedRows(false);
  if (rows.empty()) return;
  const QString question =
      rows.size() == 1
          ? QStringLiteral("Delete the selected row from the history?")
          : QStringLiteral("Delete the %1 selected rows from the history?").arg(rows.size());
  if (!Confirm(question)) return;
  if (Written(record_.MarkDeleted(IdsAt(rows)))) {
    model_->RowsDeletedOrRestored(rows);
    // Shown greyed, they stay selected but leave the statistics.
    SelectionChanged();
  }
}

void HistoryWindow::ClearAll() {
  const std::int64_t live = record_.CountUpTo(model_->LastId(), history::Visibility::kLive);
  if (live == 0) return;
  if (Confirm(QStringLiteral("Delete all %1 rows of the history?").arg(live)) &&
      Written(record_.MarkDeletedUpTo(model_->LastId()))) {
    model_->Reload();
  }
}

void HistoryWindow::RestoreSelection() {
  const std::vector<int> rows = SelectedRows(true);
  if (Written(record_.Restore(IdsAt(rows)))) {
    model_->RowsDeletedOrRestored(rows);
    SelectionChanged();
  }
}

bool HistoryWindow::Confirm(const QString& question) {
  return QMessageBox::question(this, Application::Instance()->Title(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool HistoryWindow::Written(bool written) {
  if (!written) {
    Tell(QStringLiteral("The history could not be changed: %1")
             .arg(QString::fromStdString(record_.LastError())));
  }
  return written;
}

void HistoryWindow::ChartStale() {
  chart_stale_ = true;
  // Once for a burst of changes: a delete of many rows with the deleted
  // shown changes each of them.
  chart_update_->start();
}

void HistoryWindow::UpdateChart() {
  chart_update_->stop();
  if (chart_ == nullptr) return;
  // The element of the selection when it has one, else of the current row.
  QString element;
  bool one_element = true;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows(HistoryModel::kElement)) {
    const QString text = index.data().toString();
    if (element.isNull()) {
      element = text;
    } else if (text != element) {
      one_element = false;
      break;
    }
  }
  if (element.isNull() || !one_element) {
    const QModelIndex current = table_->currentIndex();
    element = current.isValid() ? current.siblingAtColumn(HistoryModel::kElement).data().toString()
                                : QString();
  }
  if (element.isNull()) {
    charted_element_ = QString();
    chart_->ShowNothing(kChartHint);
    return;
  }
  if (element == charted_element_ && !chart_stale_) return;
  charted_element_ = element;
  chart_stale_ = false;
  std::vector<ChartPoint> points;
  const std::vector<history::RecordedResult> rows =
      record_.LatestLiveRowsOf(element.toStdString(), kChartedResults);
  points.reserve(rows.size());
  for (const history::RecordedResult& row : rows) {
    const qlonglong hundredths = row.result.content_hundredths;
    QString note = QStringLiteral("Result %1 of %2: %3, %4 %")
                       .arg(points.size() + 1)
                       .arg(element, ShownTime(QString::fromStdString(row.result.time)),
                            ShownContent(hundredths));
    if (!row.label.empty()) {
      note += QStringLiteral(", sample %1").arg(QString::fromStdString(row.label));
    }
    points.push_back({row.id, history::HundredthsOf(hundredths), TooltipLines(note)});
  }
  chart_->ShowResults(element, std::move(points), core::DecimalMark());
}

void HistoryWindow::SelectResult(std::int64_t id) {
  const std::optional<int> row = model_->RowOfId(id);
  if (!row) return;
  QModelIndex shown = proxy_->mapFromSource(model_->index(*row, HistoryModel::kSample));
  // A row the filter hides is shown again rather than selected unseen.
  if (!shown.isValid()) {
    filter_->clear();
    shown = proxy_->mapFromSource(model_->index(*row, HistoryModel::kSample));
  }
  if (!shown.isValid()) return;
  table_->selectionModel()->setCurrentIndex(
      shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(shown);
}

ReplicateReport HistoryWindow::Report() {
  if (chart_update_->isActive()) UpdateChart();
  const std::vector<int> live = SelectedRows(false);
  const std::vector<history::HistoryRow> rows = model_->RowsAt(live);
  const history::ReplicateSummary summary = SummaryOf(rows);
  ReplicateReport report;
  report.title = Application::Instance()->Title();
  report.printed_at = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  for (int column = 0; column < HistoryModel::kColumns; ++column) {
    report.columns << model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  for (const history::HistoryRow& row : rows) {
    const qlonglong hundredths =
        row.content.negative ? -qlonglong(row.content.magnitude) : qlonglong(row.content.magnitude);
    report.rows.push_back(
        {ShownTime(QString::fromStdString(row.time)), QString::fromStdString(row.element),
         QString::fromStdString(row.sample_mass), QString::fromStdString(row.volume_edta),
         QString::fromStdString(row.volume_x), ShownContent(hundredths),
         QString::fromStdString(row.label)});
  }
  if (summary.statistics && summary.statistics->grubbs &&
      summary.statistics->grubbs->verdict != history::GrubbsVerdict::kNone) {
    report.marked_row = static_cast<int>(summary.statistics->grubbs->index);
  }
  report.statistics = LineOf(summary);
  // The chart belongs in the report when all its rows are of the element charted.
  const bool one_element =
      !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const history::HistoryRow& row) {
        return QString::fromStdString(row.element) == charted_element_;
      });
  if (one_element && chart_ != nullptr && chart_->PointCount() > 0) {
    report.chart = chart_->Picture(kReportChartSize);
    report.chart_summary = chart_->Summary();
  }
  return report;
}

void HistoryWindow::Print() {
  if (extension_ == nullptr || SelectedRows(false).empty()) return;
  const auto refused = [this](const QString& path) { return RefusedAsTheRecord(path); };
  if (!extension_->Print(Report(), this, refused)) {
    Tell(QStringLiteral("The report could not be printed."));
  }
}

void HistoryWindow::ExportPdf() {
  if (extension_ == nullptr || SelectedRows(false).empty()) return;
  // Made before the dialog: another copy's changes while it is open reload
  // the rows, and the selection with them.
  const ReplicateReport report = Report();
  const QString path = SaveFileName(QStringLiteral("Export PDF"), QStringLiteral("replicates.pdf"),
                                    QStringLiteral("PDF files (*.pdf);;All files (*)"));
  if (path.isEmpty()) return;
  if (RefusedAsTheRecord(path)) return;
  QString error;
  if (!extension_->ExportPdf(report, path, error)) {
    Tell(QStringLiteral("The report could not be written to %1: %2").arg(path, error));
  }
}

}  // namespace ui
