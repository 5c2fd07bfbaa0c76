#include "ui/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/decimal_mark.h"
#include "history/export_text.h"
#include "history/history_file.h"
#include "history/replicate_statistics.h"
#include "history/statistics_line.h"
#include "ui/history/history_model.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");

}  // namespace

HistoryWindow::HistoryWindow(std::filesystem::path file, QWidget* parent)
    : QMainWindow(parent),
      file_(std::move(file)),
      model_(new HistoryModel(this)),
      table_(new QTableView(this)),
      statistics_(new QLabel(kStatisticsHint, this)) {
  setWindowTitle(QStringLiteral("History"));
  setObjectName(QStringLiteral("HistoryWindow"));

  table_->setObjectName(QStringLiteral("HistoryTable"));
  table_->setAccessibleName(QStringLiteral("Results"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setAlternatingRowColors(true);
  // Rows of one fixed height and no per-row sizing keep a long history
  // as quick to open and scroll as a short one.
  QHeaderView* rows = table_->verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);

  statistics_->setObjectName(QStringLiteral("StatisticsLine"));
  statistics_->setAccessibleName(QStringLiteral("Statistics"));
  statistics_->setAccessibleDescription(kStatisticsHint);
  statistics_->setTextFormat(Qt::PlainText);
  statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  statistics_->setWordWrap(true);

  copy_ = AddCommand(QStringLiteral("Copy"), QStringLiteral("&Copy"), QKeySequence::Copy,
                     &HistoryWindow::CopySelection);
  save_ = AddCommand(QStringLiteral("SaveAs"), QStringLiteral("&Save As…"), QKeySequence::SaveAs,
                     &HistoryWindow::SaveAs);
  delete_ = AddCommand(QStringLiteral("Delete"), QStringLiteral("&Delete"), QKeySequence::Delete,
                       &HistoryWindow::DeleteSelection);
  clear_ =
      AddCommand(QStringLiteral("Clear"), QStringLiteral("C&lear"), {}, &HistoryWindow::ClearAll);
  table_->addActions({copy_, delete_});

  auto* commands = new QHBoxLayout;
  for (QAction* action : {copy_, save_, delete_, clear_}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    commands->addWidget(button);
  }
  commands->addStretch();
  // A main window of its own, so that screen readers take it for a window.
  auto* surface = new QWidget(this);
  setCentralWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  layout->addWidget(table_);
  layout->addWidget(statistics_);
  layout->addLayout(commands);

  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HistoryWindow::SelectionChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::SelectionChanged);
  SelectionChanged();
  resize(720, 420);
}

QAction* HistoryWindow::AddCommand(const QString& name, const QString& text,
                                   const QKeySequence& keys, void (HistoryWindow::*run)()) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, run);
  addAction(action);
  return action;
}

void HistoryWindow::SetRows(std::vector<history::HistoryRow> rows) {
  model_->SetRows(std::move(rows));
  // Sized from the rows in view and around them, never from every row.
  table_->resizeColumnsToContents();
  table_->scrollToBottom();
}

void HistoryWindow::AppendRow(const history::HistoryRow& row) {
  model_->AppendRow(row);
  table_->scrollToBottom();
  SelectionChanged();
}

std::vector<std::size_t> HistoryWindow::SelectedRows() const {
  std::vector<std::size_t> numbers;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    numbers.push_back(static_cast<std::size_t>(index.row()));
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
  const std::vector<history::Replicate> replicates =
      history::ReplicatesOf(model_->Rows(), selected);
  const history::ReplicateSummary summary = history::SummariseReplicates(replicates);
  const std::string line = history::StatisticsLine(summary, core::DecimalMark());
  const std::string note = history::GrubbsRowNote(summary);
  model_->MarkRow(
      note.empty() ? std::nullopt : std::optional(selected[summary.statistics->grubbs->index]),
      QString::fromStdString(note));
  const QString text = line.empty() ? kStatisticsHint : QString::fromStdString(line);
  statistics_->setText(text);
  // A screen reader reads the label by its name, and the figures with it.
  statistics_->setAccessibleDescription(text);
  // Copy stays on without a selection: a disabled shortcut would let the
  // table's own Ctrl+C copy a lone cell without the header.
  const bool any = !model_->Rows().empty();
  copy_->setEnabled(any);
  save_->setEnabled(any);
  clear_->setEnabled(any);
  delete_->setEnabled(!selected.empty());
}

void HistoryWindow::CopySelection() {
  const std::vector<history::HistoryRow> rows = RowsAt(SelectedRows());
  if (rows.empty()) return;
  QApplication::clipboard()->setText(
      QString::fromStdString(history::ClipboardText(rows, core::DecimalMark())));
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
