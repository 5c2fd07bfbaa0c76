#include "ui/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/decimal_mark.h"
#include "history/export_text.h"
#include "history/history_file.h"
#include "history/replicate_statistics.h"
#include "history/statistics_line.h"
#include "ui/history/history_cell_delegate.h"
#include "ui/history/history_model.h"
#include "ui/history/history_proxy.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");
const QString kGeometryKey = QStringLiteral("HistoryWindow/geometry");
const QString kColumnWidthsKey = QStringLiteral("HistoryWindow/columnWidths");
// No column sized to its contents grows past this many digits' width: one
// long text must not push the others out of view.
constexpr int kWidestColumnDigits = 32;

// Where the statistics of the selection stand, and whether there are any.
struct SelectionSummary {
  QString line;
  bool statistics = false;
};

SelectionSummary Summarise(const std::vector<history::HistoryRow>& rows,
                           const std::vector<std::size_t>& selected) {
  const history::ReplicateSummary summary =
      history::SummariseReplicates(history::ReplicatesOf(rows, selected));
  const std::string line = history::StatisticsLine(summary, core::DecimalMark());
  return {line.empty() ? kStatisticsHint : QString::fromStdString(line),
          summary.kind == history::SummaryKind::kStatistics};
}

}  // namespace

HistoryWindow::HistoryWindow(std::filesystem::path file, QWidget* parent)
    : QMainWindow(parent),
      file_(std::move(file)),
      model_(new HistoryModel(this)),
      proxy_(new HistoryProxy(this)),
      filter_(new QLineEdit(this)),
      table_(new QTableView(this)),
      statistics_(new QLineEdit(kStatisticsHint, this)) {
  setWindowTitle(QStringLiteral("History"));
  setObjectName(QStringLiteral("HistoryWindow"));

  filter_->setObjectName(QStringLiteral("HistoryFilter"));
  filter_->setClearButtonEnabled(true);
  filter_->setPlaceholderText(QStringLiteral("Element"));
  auto* filter_label = new QLabel(QStringLiteral("&Filter:"), this);
  filter_label->setBuddy(filter_);

  proxy_->setSourceModel(model_);
  table_->setObjectName(QStringLiteral("HistoryTable"));
  table_->setAccessibleName(QStringLiteral("Results"));
  table_->setModel(proxy_);
  table_->setItemDelegate(new HistoryCellDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table: the arrow keys move between its cells.
  table_->setTabKeyNavigation(false);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setAlternatingRowColors(true);
  // Rows of one fixed height and no per-row sizing keep a long history
  // as quick to open and scroll as a short one.
  QHeaderView* rows = table_->verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* columns = table_->horizontalHeader();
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
  table_->addActions({copy_, delete_});

  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(filter_label);
  filter_row->addWidget(filter_, 1);
  auto* commands = new QHBoxLayout;
  for (QAction* action : {copy_, save_, delete_, clear_}) {
    auto* button = new QToolButton(this);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    commands->addWidget(button);
  }
  commands->addStretch();
  // A main window of its own, so that screen readers take it for a window.
  auto* surface = new QWidget(this);
  setCentralWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  layout->addLayout(filter_row);
  layout->addWidget(table_);
  layout->addWidget(statistics_);
  layout->addLayout(commands);
  AddFocusKeys();
  // The window opens with the rows under the keys, the filter one Shift+Tab away.
  table_->setFocus();

  connect(filter_, &QLineEdit::textChanged, proxy_, &HistoryProxy::setFilterFixedString);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::SelectionChanged);
  connect(columns, &QHeaderView::sectionResized, this, &HistoryWindow::KeepColumnWidths);
  SelectionChanged();
  if (!restoreGeometry(settings_.value(kGeometryKey).toByteArray())) resize(720, 420);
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

void HistoryWindow::SetRows(std::vector<history::HistoryRow> rows) {
  model_->SetRows(std::move(rows));
  SizeColumns();
  table_->scrollToBottom();
}

void HistoryWindow::AppendRow(const history::HistoryRow& row) {
  model_->AppendRow(row);
  table_->scrollTo(proxy_->mapFromSource(model_->index(model_->rowCount() - 1, 0)));
  SelectionChanged();
}

void HistoryWindow::SizeColumns() {
  if (columns_sized_) return;
  // Sized from the rows in view and around them, never from every row.
  table_->resizeColumnsToContents();
  QHeaderView* columns = table_->horizontalHeader();
  const int widest = fontMetrics().horizontalAdvance(QString(kWidestColumnDigits, u'0'));
  const QVariantList kept = settings_.value(kColumnWidthsKey).toList();
  for (int column = 0; column < columns->count(); ++column) {
    const int width = column < kept.size() ? kept[column].toInt() : 0;
    columns->resizeSection(column,
                           width > 0 ? width : std::min(columns->sectionSize(column), widest));
  }
  columns_sized_ = true;
}

void HistoryWindow::KeepColumnWidths() {
  if (!columns_sized_) return;
  QVariantList widths;
  const QHeaderView* columns = table_->horizontalHeader();
  for (int column = 0; column < columns->count(); ++column) {
    widths.append(columns->sectionSize(column));
  }
  settings_.setValue(kColumnWidthsKey, widths);
}

void HistoryWindow::KeepGeometry() {
  if (isVisible()) settings_.setValue(kGeometryKey, saveGeometry());
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  KeepGeometry();
}

void HistoryWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  KeepGeometry();
}

std::vector<std::size_t> HistoryWindow::SelectedRows() const {
  std::vector<std::size_t> numbers;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    numbers.push_back(static_cast<std::size_t>(proxy_->mapToSource(index).row()));
  }
  // In the order pressed, whatever order they were selected in.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<history::HistoryRow> HistoryWindow::RowsAt(
    const std::vector<std::size_t>& numbers) const {
  std::vector<history::HistoryRow> rows;
  rows.reserve(numbers.size());
  for (std::size_t number : numbers) rows.push_back(model_->Rows()[number]);
  return rows;
}

void HistoryWindow::SelectionChanged() {
  const std::vector<std::size_t> selected = SelectedRows();
  statistics_->setText(Summarise(model_->Rows(), selected).line);
  statistics_->setCursorPosition(0);
  // Copy stays on without a selection: a disabled shortcut would let the
  // table's own Ctrl+C copy a lone cell without the header.
  const bool any = !model_->Rows().empty();
  copy_->setEnabled(any);
  save_->setEnabled(any);
  clear_->setEnabled(any);
  delete_->setEnabled(!selected.empty());
}

void HistoryWindow::CopySelection() {
  const std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) return;
  QString text =
      QString::fromStdString(history::ClipboardText(RowsAt(selected), core::DecimalMark()));
  // Their statistics come with replicate rows, a line apart, as a lab
  // notebook keeps them; a spreadsheet pastes the line into one cell.
  const SelectionSummary summary = Summarise(model_->Rows(), selected);
  if (summary.statistics) text += u'\n' + summary.line + u'\n';
  QApplication::clipboard()->setText(text);
}

void HistoryWindow::SaveAs() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save As"), folder + QStringLiteral("/history.csv"),
      QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  const std::string text = history::CsvText(model_->Rows(), core::DecimalMark());
  // Written beside the target and renamed over it: a failed save leaves an
  // earlier file whole.
  QSaveFile saved(path);
  const bool ok = saved.open(QIODevice::WriteOnly) &&
                  saved.write(text.data(), static_cast<qint64>(text.size())) ==
                      static_cast<qint64>(text.size()) &&
                  saved.commit();
  if (!ok) {
    Application::Instance()->ShowMessage(
        QStringLiteral("The history could not be saved as %1: %2").arg(path, saved.errorString()));
  }
}

void HistoryWindow::DeleteSelection() {
  const std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) return;
  const QString question =
      selected.size() == 1
          ? QStringLiteral("Delete the selected row from the history?")
          : QStringLiteral("Delete the %1 selected rows from the history?").arg(selected.size());
  if (Confirm(question)) Remove(RowsAt(selected));
}

void HistoryWindow::ClearAll() {
  if (model_->Rows().empty()) return;
  if (Confirm(QStringLiteral("Delete all %1 rows of the history?").arg(model_->Rows().size()))) {
    Remove(model_->Rows());
  }
}

bool HistoryWindow::Confirm(const QString& question) {
  return QMessageBox::question(this, Application::Instance()->Title(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void HistoryWindow::Remove(const std::vector<history::HistoryRow>& rows) {
  history::RemovalResult removal = history::RemoveFromHistory(file_, rows);
  if (!removal.written) {
    Application::Instance()->ShowMessage(
        QStringLiteral("The history could not be changed: %1 cannot be written.")
            .arg(QString::fromStdU16String(file_.u16string())));
    return;
  }
  // Rows another running instance added meanwhile come with it.
  SetRows(std::move(removal.history.rows));
}

}  // namespace ui
