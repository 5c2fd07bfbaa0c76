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
#include "history/replicate_statistics.h"
#include "history/statistics_line.h"
#include "ui/history/control_sample_reading.h"
#include "ui/history/correction_command.h"
#include "ui/history/history_cell_delegate.h"
#include "ui/history/history_export.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_model.h"
#include "ui/history/history_row_filters.h"
#include "ui/history/history_view_state.h"
#include "ui/history/label_delegate.h"
#include "ui/history/method_dialog.h"
#include "ui/history/reason_dialog.h"
#include "ui/history/selection_summary.h"
#include "ui/history/shown_values.h"
#include "ui/history/signing_commands.h"
#include "ui/history/web_import.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");
// The chart's picture in a printed report, in pixels.
constexpr QSize kReportChartSize(1000, 460);

// How often the record is asked whether another copy changed it.
constexpr int kFollowMilliseconds = 500;

// The rows' share of the height at first, the chart having the rest.
constexpr double kRowsShare = 0.55;
}  // namespace

HistoryWindow::HistoryWindow(HistoryModel& model, std::filesystem::path record_file,
                             QWidget* parent)
    : QMainWindow(parent),
      model_(&model),
      record_file_(std::move(record_file)),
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

  // Taken before the selection lets go of the rows; given back once they
  // show the record anew, sorted or filtered.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &HistoryWindow::KeepPlace);
  table_->setObjectName(QStringLiteral("HistoryTable"));
  table_->setAccessibleName(QStringLiteral("Results"));
  // Rows of one fixed height and no per-row sizing keep a long history
  // as quick to open and scroll as a short one. Set before the model: a
  // default size set after it is told to each of the model's rows.
  QHeaderView* rows = table_->verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->setModel(model_);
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
  // A few rows stay in view however small the window, beside the chart.
  table_->setMinimumHeight(5 * rows->defaultSectionSize() + 2 * table_->frameWidth());
  QHeaderView* columns = table_->horizontalHeader();
  columns->setStretchLastSection(true);
  // The headings see a selection of their own, always empty: with the
  // table's, each paint of a heading asks whether every row of its column
  // and of its neighbours' is selected, row by row (most of a second after
  // Ctrl+A on a million rows). Rows are selected whole, so a heading would
  // tell nothing by it.
  columns->setSelectionModel(new QItemSelectionModel(model_, columns));
  // The sample label, the one text of any length, is shown last and
  // stretches; the titrant's columns come before it.
  columns->moveSection(columns->visualIndex(HistoryModel::kSample), model_->columnCount() - 1);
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
  import_ = AddCommand(QStringLiteral("Import"), QStringLiteral("&Import…"), {},
                       &HistoryWindow::ImportWebResults);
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
  method_ = AddCommand(QStringLiteral("Method"), QStringLiteral("&Method…"), {},
                       &HistoryWindow::EditMethod);
  control_samples_ =
      AddCommand(QStringLiteral("ControlSamples"), QStringLiteral("C&ontrol samples…"), {},
                 &HistoryWindow::OpenControlSamples);
  audit_trail_ = AddCommand(QStringLiteral("AuditTrail"), QStringLiteral("A&udit trail…"), {},
                            &HistoryWindow::ShowAuditTrail);
  upload_ = AddCommand(QStringLiteral("UploadLocal"), QStringLiteral("Upload this PC's results…"),
                       {}, &HistoryWindow::UploadLocalResults);
  table_->addActions({copy_, delete_});
  // In the table's menu: the row of commands has no room left in a narrow window.
  table_->addAction(audit_trail_);
  signing_ = new SigningCommands(
      *model_, [this] { return SelectedIds(false); }, this);
  correction_ = new CorrectionCommand(
      *model_,
      [this]() -> std::optional<history::RecordedResult> {
        const QItemSelection selection = table_->selectionModel()->selection();
        if (selection.size() != 1 || selection.front().height() != 1) return std::nullopt;
        const history::RecordedResult* result = model_->ResultAt(selection.front().top());
        return result ? std::optional(*result) : std::nullopt;
      },
      this);
  table_->addAction(correction_->Action());
  show_deleted_->setObjectName(QStringLiteral("ShowDeleted"));

  auto* commands = new QHBoxLayout;
  std::vector<QWidget*> buttons;
  // "Control samples…" is over the chart it sets up.
  for (QAction* action :
       {copy_, save_, import_, delete_, clear_, print_, export_pdf_, method_, restore_}) {
    auto* button = new QToolButton(this);
    buttons.push_back(button);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    commands->addWidget(button);
  }
  // On a lab server, while this PC still has a record of its own.
  std::error_code no_file;
  upload_->setVisible(model_->CanUploadRecordFile() &&
                      std::filesystem::is_regular_file(record_file_, no_file));
  if (upload_->isVisible()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("UploadLocalButton"));
    button->setDefaultAction(upload_);
    commands->addWidget(button);
  }
  commands->addStretch();
  commands->addWidget(show_deleted_);
  // A main window of its own, so that screen readers take it for a window.
  auto* surface = new QWidget(this);
  setCentralWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  waiting_ = new QLabel(this);
  waiting_->setObjectName(QStringLiteral("WaitingLabel"));
  waiting_->setWordWrap(true);
  waiting_->setVisible(false);
  layout->addWidget(waiting_);
  layout->addWidget(correction_->Widget());
  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(filter_label);
  filter_row->addWidget(filter_, 1);
  filter_row->addWidget(signing_->UnreviewedFilter());
  // A row of its own, shown by its button: beside the filter they would
  // widen the window past its narrow size.
  row_filters_ = new HistoryRowFilters(*model_, this);
  row_filters_->setObjectName(QStringLiteral("HistoryRowFilters"));
  filter_row->addWidget(row_filters_->Toggle());
  layout->addLayout(filter_row);
  layout->addWidget(row_filters_);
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
  split_->addWidget(ControlPart(chart_part));
  split_->setStretchFactor(0, 1);
  split_->setStretchFactor(1, 1);
  view_state_ = new HistoryViewState(*this, *table_, *split_);
  layout->addWidget(split_, 1);
  layout->addLayout(commands);
  layout->addWidget(signing_->Widget());
  // Tab goes down the window: filter, table, statistics, chart, then the
  // buttons.
  std::vector<QWidget*> order = {filter_, table_, statistics_, chart_part};
  order.insert(order.begin() + 1, signing_->UnreviewedFilter());
  // Before the filter, which stays one Shift+Tab from the table.
  const std::vector<QWidget*> row_filters = row_filters_->TabOrder();
  order.insert(order.begin(), row_filters.begin(), row_filters.end());
  order.insert(order.end(), buttons.begin(), buttons.end());
  order.push_back(show_deleted_);
  for (QWidget* button : signing_->TabOrder()) order.push_back(button);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  AddFocusKeys();
  // The window opens with the rows under the keys, the filter one Shift+Tab away.
  table_->setFocus();

  connect(filter_, &QLineEdit::textChanged, model_, &HistoryModel::SetFilter);

  // The chart reads its element's rows again when rows come, go or change
  // their label (its points' notes name it); the Grubbs mark changes only
  // the content cell's font. Marked first, redrawn as the selection is.
  connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::ReturnToPlace);
  const auto stale = [this] { chart_stale_ = true; };
  connect(model_, &QAbstractItemModel::modelReset, this, stale);
  connect(model_, &QAbstractItemModel::rowsInserted, this, stale);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &HistoryWindow::ChartStale);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &HistoryWindow::SelectionChanged);
  // Sized while there were no rows, the columns fit the first ones that come.
  connect(model_, &QAbstractItemModel::rowsInserted, view_state_, &HistoryViewState::RowsCame);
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
                  model_->index(current.row(), HistoryModel::kSample),
                  QItemSelectionModel::NoUpdate);
            }
          });
  // Hidden with its action: a tool button shows though its action is not.
  QWidget* restore_button = buttons.back();
  connect(show_deleted_, &QCheckBox::toggled, this, [this, restore_button](bool show) {
    model_->SetShowDeleted(show);
    restore_->setVisible(show);
    restore_button->setVisible(show);
  });
  restore_->setVisible(false);
  restore_button->setVisible(false);
  connect(follow_, &QTimer::timeout, this, &HistoryWindow::FollowOtherCopies);
  chart_update_->setSingleShot(true);
  chart_update_->setInterval(0);
  connect(chart_update_, &QTimer::timeout, this, &HistoryWindow::UpdateChart);
  // A lab's server tells of changes; this PC's record is polled.
  connect(model_, &HistoryModel::ChangedElsewhere, this, &HistoryWindow::FollowOtherCopies);
  if (!model_->ListensForChanges()) follow_->start(kFollowMilliseconds);
  // The table takes its height only once the window is laid out on the
  // screen (the border to the chart placed, the window manager's size): the
  // current row, in view before, stays whole in view.
  table_->viewport()->installEventFilter(this);
  view_state_->SizeColumns();
  StartOnLatestRow();
  view_state_->RestoreGeometry(QSize(780, 720));
}

HistoryWindow::~HistoryWindow() {
  // Before the table it watches: closing lays the columns out once more,
  // and nothing is kept then.
  delete view_state_;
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

void HistoryWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  view_state_->KeepGeometry();
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::Resize) {
    const QModelIndex current = table_->currentIndex();
    if (current.isValid() && table_->viewport()->rect().intersects(table_->visualRect(current))) {
      // After the view has laid itself out for the new size.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (table_->currentIndex().isValid()) table_->scrollTo(table_->currentIndex());
          },
          Qt::QueuedConnection);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  view_state_->PlaceSplit(kRowsShare);
  view_state_->KeepOnScreen();
}

void HistoryWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  view_state_->KeepGeometry();
}

void HistoryWindow::ShowNewRows() {
  // The press's row is the one the keys label next: a filter that hides it
  // is cleared, so that a label typed now never lands on an older row.
  if (const std::int64_t last = model_->LastId(); last != 0) SelectResult(last);
}

void HistoryWindow::ShowWaiting(qint64 count, const QStringList& named) {
  QString text = count == 1
                     ? QStringLiteral("1 result is not yet in the lab record: ")
                     : QStringLiteral("%1 results are not yet in the lab record: ").arg(count);
  text += named.join(QStringLiteral("; "));
  if (count > named.size()) text += QStringLiteral("; and %1 more").arg(count - named.size());
  text += count == 1
              ? QStringLiteral(". It is kept on this PC and sent when the server answers.")
              : QStringLiteral(". They are kept on this PC and sent when the server answers.");
  waiting_->setText(text);
  waiting_->setVisible(count > 0);
}

void HistoryWindow::KeepPlace() {
  kept_place_ = {};
  const QModelIndex current = table_->currentIndex();
  if (current.isValid()) {
    kept_place_.current = current.data(HistoryModel::kIdRole).toLongLong();
    kept_place_.current_row = current.row();
  }
  model_->KeepRowOf(kept_place_.current);
  // An editor closed by the reading anew leaves the keys nowhere.
  kept_place_.focused = table_->isAncestorOf(QApplication::focusWidget()) || table_->hasFocus();
  const QModelIndex top = table_->indexAt(QPoint(0, 0));
  if (top.isValid()) kept_place_.top = top.data(HistoryModel::kIdRole).toLongLong();
  qsizetype selected = 0;
  for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
    selected += range.height();
  }
  // Every one of a great many rows shown is kept as that, not row by row;
  // a selection of a great many others is not taken back.
  kept_place_.all = selected > kPlaceKeptRows && selected == model_->rowCount();
  if (kept_place_.all || selected > kPlaceKeptRows) return;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    kept_place_.selected.push_back(index.data(HistoryModel::kIdRole).toLongLong());
  }
}

void HistoryWindow::ReturnToPlace() {
  const auto shown = [this](std::int64_t id) -> QModelIndex {
    const std::optional<int> row = model_->RowOfId(id);
    return row ? model_->index(*row, HistoryModel::kSample) : QModelIndex();
  };
  QItemSelection selection;
  for (const std::int64_t id : kept_place_.selected) {
    if (const QModelIndex index = shown(id); index.isValid()) selection.select(index, index);
  }
  // All rows shown stay all when the rows are only sorted again or
  // narrowed (every row now shown was selected); when more rows are shown,
  // the keys' row alone.
  const history::RowQuery query = model_->ShownQuery();
  if (kept_place_.all && model_->rowCount() > 0 && history::IsWithin(query, shown_query_)) {
    selection.select(model_->index(0, 0),
                     model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
  }
  shown_query_ = query;
  QItemSelectionModel* selected = table_->selectionModel();
  selected->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (const QModelIndex top = shown(kept_place_.top); top.isValid()) {
    table_->scrollTo(top, QAbstractItemView::PositionAtTop);
  }
  // The keys stay on the result they were on; gone, on the row that took
  // its place, brought into view: a label typed then lands on a row the
  // user sees, never on one out of sight.
  QModelIndex current = shown(kept_place_.current);
  if (!current.isValid() && kept_place_.current != 0 && model_->rowCount() > 0) {
    current = model_->index(std::min(kept_place_.current_row, model_->rowCount() - 1),
                            HistoryModel::kSample);
  }
  if (current.isValid()) {
    selected->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    table_->scrollTo(current);
  }
  if (kept_place_.focused && QApplication::focusWidget() == nullptr) table_->setFocus();
  kept_place_ = {};
}

void HistoryWindow::FollowOtherCopies() {
  // A label being typed is not thrown away: the record is followed once
  // its editor closes.
  // (An item view's editors are children of its viewport.)
  if (table_->viewport()->findChild<QLineEdit*>() != nullptr) {
    if (!follow_->isActive()) follow_->start(kFollowMilliseconds);
    return;
  }
  if (model_->ListensForChanges()) follow_->stop();
  model_->Follow();
}

std::vector<history::RecordedResult> HistoryWindow::SelectedResults() const {
  std::vector<history::RecordedResult> results;
  if (AllRowsSelected()) {
    // Read from the store in its pages, not row by row of the view.
    model_->ForEachShownResult([&](const history::RecordedResult& result) {
      results.push_back(result);
      return true;
    });
    std::ranges::sort(results, {}, &history::RecordedResult::id);
    return results;
  }
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  results.reserve(static_cast<std::size_t>(selected.size()));
  for (const QModelIndex& index : selected) {
    if (const history::RecordedResult* result = model_->ResultAt(index.row())) {
      results.push_back(*result);
    }
  }
  std::ranges::sort(results, {}, &history::RecordedResult::id);
  return results;
}

std::vector<std::int64_t> HistoryWindow::SelectedIds(bool deleted) const {
  std::vector<std::int64_t> ids;
  for (const history::RecordedResult& result : SelectedResults()) {
    if (result.deleted_at.has_value() == deleted) ids.push_back(result.id);
  }
  return ids;
}

SelectionSummary HistoryWindow::SelectedSummary(bool rows) {
  // A method that cannot be read gives no decision on the line.
  const auto method_of = [this](const std::string& element) {
    return model_->MethodOf(QString::fromStdString(element)).method;
  };
  if (!rows && SummedSelection()) {
    // Added up by the store: a million rows never come into memory.
    const history::QuerySums& sums = model_->ShownSums();
    return SummariseSums(sums, model_->rowCount() > sums.count, core::DecimalMark());
  }
  return SummariseSelection(SelectedResults(), core::DecimalMark(), method_of);
}

bool HistoryWindow::SummedSelection() const {
  return AllRowsSelected() && model_->rowCount() > kSummedRows;
}

bool HistoryWindow::AllRowsSelected() const {
  const int rows = model_->rowCount();
  if (rows == 0) return false;
  qsizetype selected = 0;
  for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
    selected += range.height();
  }
  return selected == rows;
}

void HistoryWindow::EditMethod() {
  const QModelIndex current = table_->currentIndex();
  const QString element =
      current.isValid() ? model_->index(current.row(), HistoryModel::kElement).data().toString()
                        : QString();
  auto* dialog = new MethodDialog(*model_, element, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The line shows the new method's decision at once.
  connect(dialog, &MethodDialog::MethodKept, this, &HistoryWindow::SelectionChanged);
  dialog->open();
}

void HistoryWindow::SelectionChanged() {
  if (model_->RemovingRows()) {
    // Rows are leaving the selection as the model removes them; the Grubbs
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
  const SelectionSummary summary = SelectedSummary(false);
  model_->MarkResults(summary.marks);
  statistics_->setText(summary.line);
  statistics_->setCursorPosition(0);
  // Whole where a narrow window cuts the line short.
  statistics_->setToolTip(statistics_->text());
  UpdateChart();
  if (chart_ != nullptr) {
    std::vector<qint64> ids;
    ids.reserve(summary.live.size());
    for (const history::RecordedResult& result : summary.live) ids.push_back(result.id);
    chart_->MarkSelected(ids);
  }
  // Copy stays on without a selection: a disabled shortcut would let the
  // table's own Ctrl+C copy a lone cell without the header.
  const bool any = model_->rowCount() > 0;
  copy_->setEnabled(any);
  save_->setEnabled(any);
  clear_->setEnabled(any);
  const bool any_live = !summary.live.empty() || summary.summed > 0;
  delete_->setEnabled(any_live);
  print_->setEnabled(extension_ != nullptr && any_live);
  export_pdf_->setEnabled(extension_ != nullptr && any_live);
  restore_->setEnabled(summary.any_deleted);
  correction_->SelectionChanged();
}

QString HistoryWindow::SaveFileName(const QString& title, const QString& name,
                                    const QString& filter) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileDialog::getSaveFileName(this, title, folder + u'/' + name, filter);
}

void HistoryWindow::StartOnLatestRow() {
  // The keys and the chart start on the latest result, in view, wherever a
  // sort puts it; filtered out, on the last row shown.
  // In the order pressed it is the last row: that row's page is read, not
  // a search through a long record from its middle.
  QModelIndex latest;
  const int last = model_->rowCount() - 1;
  if (last >= 0 && model_->IdAt(last) == model_->LastId()) {
    latest = model_->index(last, HistoryModel::kSample);
  } else if (const std::optional<int> row = model_->RowOfId(model_->LastId())) {
    latest = model_->index(*row, HistoryModel::kSample);
  }
  if (!latest.isValid() && model_->rowCount() > 0) {
    latest = model_->index(model_->rowCount() - 1, HistoryModel::kSample);
  }
  table_->scrollToBottom();
  if (latest.isValid()) {
    table_->selectionModel()->setCurrentIndex(latest, QItemSelectionModel::NoUpdate);
    if (latest.row() != model_->rowCount() - 1) table_->scrollTo(latest);
  }
  SelectionChanged();
}

void HistoryWindow::Tell(const QString& message) {
  Application::Instance()->ShowMessage(message, this);
}

void HistoryWindow::CopySelection() {
  const QString text = ClipboardTextOf(SelectedSummary(), core::DecimalMark());
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool HistoryWindow::RefusedAsTheRecord(const QString& path) {
  if (!IsRecordFile(record_file_, path)) return false;
  Tell(QStringLiteral("%1 is the record itself; it is not written over. Choose another file.")
           .arg(path));
  return true;
}

void HistoryWindow::SaveAs() {
  // Known by id across the dialogs: another copy's changes while they are
  // open renumber the rows.
  std::vector<std::int64_t> ids = SelectedIds(false);
  const std::int64_t live = model_->LiveCountUpTo(model_->LastId());
  if (!ids.empty() && static_cast<std::int64_t>(ids.size()) < live) {
    QMessageBox choice(
        QMessageBox::Question, Application::Instance()->Title(),
        ids.size() == 1
            ? QStringLiteral("Save the selected row or the whole record?")
            : QStringLiteral("Save the %1 selected rows or the whole record?").arg(ids.size()),
        QMessageBox::Cancel, this);
    QPushButton* selected =
        choice.addButton(QStringLiteral("&Selected rows"), QMessageBox::AcceptRole);
    QPushButton* whole = choice.addButton(QStringLiteral("&Whole record"), QMessageBox::AcceptRole);
    choice.setDefaultButton(selected);
    choice.exec();
    if (choice.clickedButton() != selected && choice.clickedButton() != whole) return;
    if (choice.clickedButton() == whole) ids.clear();
  } else {
    ids.clear();
  }
  const QString path = SaveFileName(QStringLiteral("Save As"), QStringLiteral("history.csv"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  if (RefusedAsTheRecord(path)) return;
  const QString error = SaveCsv(*model_, ids, path, core::DecimalMark());
  if (!error.isEmpty()) {
    Tell(QStringLiteral("The history could not be saved as %1: %2").arg(path, error));
  }
}

void HistoryWindow::UploadLocalResults() {
  if (QMessageBox::question(this, Application::Instance()->Title(),
                            QStringLiteral("Upload this PC's results to the lab's record? Each is "
                                           "added once, in your name."),
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  const history::ImportOutcome outcome = model_->UploadRecordFile(record_file_);
  if (!outcome) {
    Tell(QStringLiteral("Nothing was uploaded: %1").arg(QString::fromStdString(outcome.error)));
    return;
  }
  Tell(QStringLiteral("%1 results uploaded to the lab's record; %2 were in it already.")
           .arg(outcome.added)
           .arg(outcome.present));
}

void HistoryWindow::ImportWebResults() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Import"),
      QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
      QStringLiteral("Web edition exports (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  const WebImportFile file = ReadWebImportFile(path);
  if (!file.refusal.isEmpty()) {
    Tell(file.refusal);
    return;
  }
  const history::ImportOutcome outcome = model_->ImportResults(file.results);
  if (!outcome) {
    Tell(QStringLiteral("Nothing of %1 was imported: %2")
             .arg(path, QString::fromStdString(outcome.error)));
    return;
  }
  Tell(ImportReport(outcome, file.skipped_lines));
}

void HistoryWindow::DeleteSelection() {
  // The results the user saw when asked are the ones deleted.
  const std::vector<std::int64_t> ids = SelectedIds(false);
  if (ids.empty()) return;
  const QString question =
      ids.size() == 1
          ? QStringLiteral("Delete the selected row from the history?")
          : QStringLiteral("Delete the %1 selected rows from the history?").arg(ids.size());
  const std::optional<QString> reason = AskWhy(question, QStringLiteral("&Delete"));
  if (!reason) return;
  // Shown greyed, they stay selected but leave the statistics.
  if (Written(model_->MarkDeleted(ids, *reason))) SelectionChanged();
}

void HistoryWindow::ClearAll() {
  // The rows shown when asked, up to the last of them; rows pressed while
  // the question is open stay.
  const std::int64_t last = model_->LastId();
  const std::int64_t audit_head = model_->AuditHead();
  const std::int64_t live = model_->LiveCountUpTo(last);
  if (live == 0) return;
  const std::optional<QString> reason =
      AskWhy(live == 1 ? QStringLiteral("Delete the 1 row of the history?")
                       : QStringLiteral("Delete all %1 rows of the history?").arg(live),
             QStringLiteral("&Delete"));
  if (!reason) return;
  Written(model_->Clear(last, audit_head, *reason));
}

void HistoryWindow::RestoreSelection() {
  const std::vector<std::int64_t> ids = SelectedIds(true);
  if (ids.empty()) return;
  const std::optional<QString> reason = AskWhy(
      ids.size() == 1 ? QStringLiteral("Restore the selected deleted row?")
                      : QStringLiteral("Restore the %1 selected deleted rows?").arg(ids.size()),
      QStringLiteral("&Restore"));
  if (!reason) return;
  if (Written(model_->Restore(ids, *reason))) SelectionChanged();
}

std::optional<QString> HistoryWindow::AskWhy(const QString& question, const QString& action) {
  return AskReason(this, Application::Instance()->Title(), question, action);
}

bool HistoryWindow::Written(const history::Outcome& outcome) {
  if (!outcome) {
    Tell(QStringLiteral("The history could not be changed: %1")
             .arg(QString::fromStdString(outcome.error)));
  }
  return outcome.done;
}

void HistoryWindow::ChartStale() {
  chart_stale_ = true;
  // Once for a burst of changes: a delete of many rows with the deleted
  // shown changes each of them.
  chart_update_->start();
}

void HistoryWindow::SelectResult(std::int64_t id) {
  std::optional<int> row = model_->RowOfId(id);
  // A row the filters hide is shown again rather than selected unseen.
  if (!row) {
    filter_->clear();
    row = model_->RowOfId(id);
  }
  if (!row && row_filters_->Narrows()) {
    row_filters_->Clear();
    row = model_->RowOfId(id);
  }
  if (!row) return;
  const QModelIndex shown = model_->index(*row, HistoryModel::kSample);
  if (!shown.isValid()) return;
  table_->selectionModel()->setCurrentIndex(
      shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(shown);
}

ReplicateReport HistoryWindow::Report() {
  if (chart_update_->isActive()) UpdateChart();
  const SelectionSummary summary = SelectedSummary();
  // At the local offset, so that the date shows as the user's clock does.
  const QDateTime now = QDateTime::currentDateTime();
  ReplicateReport report =
      ReportOf(summary, Application::Instance()->Title(),
               ShownTime(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate)));
  // The chart belongs in the report when all its rows are of the element charted.
  const bool one_element =
      !summary.live.empty() &&
      std::all_of(summary.live.begin(), summary.live.end(),
                  [&](const history::RecordedResult& row) {
                    return QString::fromStdString(row.result.element) == charted_element_;
                  });
  if (one_element && chart_ != nullptr && chart_->PointCount() > 0) {
    report.chart = chart_->Picture(kReportChartSize);
    report.chart_summary = chart_->Summary();
    AddControlPart(report);
  }
  signing_->AddToReport(report, summary.live);
  AddChangesToReport(report, summary.live);
  return report;
}

void HistoryWindow::Print() {
  if (extension_ == nullptr || SelectedIds(false).empty()) return;
  const auto refused = [this](const QString& path) { return RefusedAsTheRecord(path); };
  if (!extension_->Print(Report(), this, refused)) {
    Tell(QStringLiteral("The report could not be printed."));
  }
}

void HistoryWindow::ExportPdf() {
  if (extension_ == nullptr || SelectedIds(false).empty()) return;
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
