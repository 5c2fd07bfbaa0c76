#include "ui/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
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
#include "ui/history/history_model.h"
#include "ui/history/label_delegate.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");

// How often the record is asked whether another copy changed it.
constexpr int kFollowMilliseconds = 500;

}  // namespace

HistoryWindow::HistoryWindow(history::Record& record, std::filesystem::path record_file,
                             QWidget* parent)
    : QMainWindow(parent),
      record_(record),
      record_file_(std::move(record_file)),
      data_version_(record.DataVersion()),
      model_(new HistoryModel(record, this)),
      table_(new QTableView(this)),
      statistics_(new QLabel(kStatisticsHint, this)),
      show_deleted_(new QCheckBox(QStringLiteral("Sho&w deleted"), this)),
      follow_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("History"));
  setObjectName(QStringLiteral("HistoryWindow"));

  table_->setObjectName(QStringLiteral("HistoryTable"));
  table_->setAccessibleName(QStringLiteral("Results"));
  table_->setModel(model_);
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
  restore_ = AddCommand(QStringLiteral("Restore"), QStringLiteral("&Restore"), {},
                        &HistoryWindow::RestoreSelection);
  table_->addActions({copy_, delete_});
  show_deleted_->setObjectName(QStringLiteral("ShowDeleted"));

  auto* commands = new QHBoxLayout;
  for (QAction* action : {copy_, save_, delete_, clear_, restore_}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    commands->addWidget(button);
  }
  commands->addStretch();
  commands->addWidget(show_deleted_);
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
  connect(model_, &QAbstractItemModel::rowsInserted, this, &HistoryWindow::SelectionChanged);
  connect(model_, &HistoryModel::LabelRefused, this, [this](const QString& reason) {
    Application::Instance()->ShowMessage(
        QStringLiteral("The sample label could not be kept: %1").arg(reason));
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
  connect(show_deleted_, &QCheckBox::toggled, this, [this](bool show) {
    model_->SetShowDeleted(show);
    restore_->setVisible(show);
  });
  restore_->setVisible(false);
  connect(follow_, &QTimer::timeout, this, &HistoryWindow::FollowOtherCopies);
  follow_->start(kFollowMilliseconds);
  table_->resizeColumnsToContents();
  table_->scrollToBottom();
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

void HistoryWindow::ShowNewRows() {
  model_->AppendNewRows();
  const int last = model_->rowCount() - 1;
  if (last < 0) return;
  const QModelIndex label = model_->index(last, HistoryModel::kSample);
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
    rows.push_back(index.row());
  }
  // In the order pressed, whatever order they were selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::int64_t> HistoryWindow::SelectedIds(bool deleted) const {
  std::vector<std::int64_t> ids;
  for (int row : SelectedRows()) {
    if (model_->IsDeleted(row) == deleted) ids.push_back(model_->IdAt(row));
  }
  return ids;
}

void HistoryWindow::SelectionChanged() {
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
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::vector<history::Replicate> replicates = history::ReplicatesOf(rows, all);
  const history::ReplicateSummary summary = history::SummariseReplicates(replicates);
  const std::string line = history::StatisticsLine(summary, core::DecimalMark());
  const std::string note = history::GrubbsRowNote(summary);
  model_->MarkRow(
      note.empty() ? std::nullopt : std::optional(live[summary.statistics->grubbs->index]),
      QString::fromStdString(note));
  const QString text = line.empty() ? kStatisticsHint : QString::fromStdString(line);
  statistics_->setText(text);
  // A screen reader reads the label by its name, and the figures with it.
  statistics_->setAccessibleDescription(text);
  // Copy stays on without a selection: a disabled shortcut would let the
  // table's own Ctrl+C copy a lone cell without the header.
  const bool any = model_->rowCount() > 0;
  copy_->setEnabled(any);
  save_->setEnabled(any);
  clear_->setEnabled(any);
  delete_->setEnabled(!live.empty());
  restore_->setEnabled(any_deleted);
}

void HistoryWindow::CopySelection() {
  const std::vector<history::HistoryRow> rows = model_->RowsAt(SelectedRows());
  if (rows.empty()) return;
  QApplication::clipboard()->setText(
      QString::fromStdString(history::ClipboardText(rows, core::DecimalMark())));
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
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save As"), folder + QStringLiteral("/history.csv"),
      QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  if (IsRecordFile(path)) {
    Application::Instance()->ShowMessage(
        QStringLiteral("%1 is the record itself; it is not written over. Choose another file.")
            .arg(path));
    return;
  }
  const std::string text = history::CsvText(model_->RowsAt(rows), core::DecimalMark());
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
  const std::vector<std::int64_t> ids = SelectedIds(false);
  if (ids.empty()) return;
  const QString question =
      ids.size() == 1
          ? QStringLiteral("Delete the selected row from the history?")
          : QStringLiteral("Delete the %1 selected rows from the history?").arg(ids.size());
  if (Confirm(question)) Changed(record_.MarkDeleted(ids));
}

void HistoryWindow::ClearAll() {
  const std::int64_t live = record_.CountUpTo(model_->LastId(), history::Visibility::kLive);
  if (live == 0) return;
  if (Confirm(QStringLiteral("Delete all %1 rows of the history?").arg(live))) {
    Changed(record_.MarkDeletedUpTo(model_->LastId()));
  }
}

void HistoryWindow::RestoreSelection() { Changed(record_.Restore(SelectedIds(true))); }

bool HistoryWindow::Confirm(const QString& question) {
  return QMessageBox::question(this, Application::Instance()->Title(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void HistoryWindow::Changed(bool written) {
  if (!written) {
    Application::Instance()->ShowMessage(QStringLiteral("The history could not be changed: %1")
                                             .arg(QString::fromStdString(record_.LastError())));
    return;
  }
  // Rows another running copy added meanwhile come with it.
  model_->Reload();
}

}  // namespace ui
