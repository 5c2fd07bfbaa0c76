/*
 * Shows a set of audit rows in a read-only table and offers the same rows as clipboard text or a
 * CSV file. The constructor takes over the rows and fills the table once; both exports are built
 * afresh from the stored rows, not from the table's cells. Column names, cell texts and export
 * texts come from the history functions, so this code only places and delivers them. Saving goes
 * from the choice of a path through the caller's refusal check to the write.
 */
#include "ui/history/audit_trail_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

AuditTrailDialog::AuditTrailDialog(std::vector<history::AuditRow> rows, const QString& scope,
                                   char mark, std::function<bool(const QString& path)> refused,
                                   QWidget* parent)
    : QDialog(parent),
      rows_(std::move(rows)),
      mark_(mark),
      refused_(std::move(refused)),
      table_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("AuditTrailDialog"));
  setWindowTitle(QStringLiteral("Audit trail"));
  // Reads rows_, as the parameter has already been moved from. The count goes in before the scope,
  // so a percent sign in the scope is not taken for a place marker. Three rows and the scope "2
  // selected results" give "3 changes of 2 selected results, in the order made."
  auto* summary = new QLabel(
      rows_.empty()
          ? QStringLiteral("No changes of %1 are in the audit trail.").arg(scope)
          : QStringLiteral("%1 changes of %2, in the order made.").arg(rows_.size()).arg(scope),
      this);
  summary->setObjectName(QStringLiteral("AuditTrailSummary"));
  summary->setTextFormat(Qt::PlainText);

  const auto columns = history::AuditColumns();
  table_->setObjectName(QStringLiteral("AuditTrailTable"));
  table_->setAccessibleName(QStringLiteral("Audit trail"));
  table_->setAccessibleDescription(summary->text());
  // The sizes come first: header labels are applied to existing columns only, and an item set
  // outside the table's rows and columns is not stored.
  table_->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (std::string_view column : columns) {
    headers << QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
  }
  table_->setHorizontalHeaderLabels(headers);
  table_->setRowCount(static_cast<int>(rows_.size()));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  for (int row = 0; row < table_->rowCount(); ++row) {
    const std::vector<std::string> cells =
        history::AuditCells(rows_[static_cast<std::size_t>(row)]);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      auto* item =
          new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(column)]));
      // The tooltip holds the whole text for a cell whose column is too narrow to show it.
      item->setToolTip(item->text());
      table_->setItem(row, column, item);
    }
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The action role neither accepts nor rejects, so the dialog stays open after Copy or Save; only
  // Close reaches reject().
  QPushButton* copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("AuditCopy"));
  QPushButton* save =
      buttons->addButton(QStringLiteral("&Save CSV…"), QDialogButtonBox::ActionRole);
  save->setObjectName(QStringLiteral("AuditSaveCsv"));
  connect(copy, &QPushButton::clicked, this, &AuditTrailDialog::Copy);
  connect(save, &QPushButton::clicked, this, &AuditTrailDialog::SaveCsv);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);
  resize(900, 400);
}

QString AuditTrailDialog::ClipboardText() const {
  return QString::fromStdString(history::AuditClipboardText(rows_));
}

QString AuditTrailDialog::CsvText() const {
  return QString::fromStdString(history::AuditCsvText(rows_, mark_));
}

void AuditTrailDialog::Copy() { QApplication::clipboard()->setText(ClipboardText()); }

void AuditTrailDialog::SaveCsv() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save CSV"), folder + QStringLiteral("/audit-trail.csv"),
      QStringLiteral("CSV files (*.csv);;All files (*)"));
  // An empty path means the file dialog was cancelled, and refused_ is then not asked. The
  // callback itself tells the user why a path is refused, so nothing more is shown here.
  if (path.isEmpty() || refused_(path)) return;
  QSaveFile file(path);
  const QByteArray bytes = CsvText().toUtf8();
  // QSaveFile writes to a temporary file and commit() puts it in place of the target, so a failed
  // open, short write or failed commit leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.commit()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The audit trail could not be saved as %1: %2")
                             .arg(path, file.errorString()));
  }
}

}  // namespace ui
