// "Audit trail…" of the History window: the trail of the selected results,
// or of the whole record.
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <set>

#include "core/decimal_mark.h"
#include "history/corrective_trail.h"
#include "ui/history/audit_trail_dialog.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

// A result as the trail names it: its press time, element and content as
// shown.
std::string ResultName(const history::RecordedResult& result) {
  // Built from the model's own cell texts, so the trail and the report name a result as the table
  // shows it. The percent sign is added here to the content cell.
  return (HistoryModel::ShownCell(result, HistoryModel::kTime) + u' ' +
          HistoryModel::ShownCell(result, HistoryModel::kElement) + u' ' +
          HistoryModel::ShownCell(result, HistoryModel::kContent) + QStringLiteral(" %"))
      .toStdString();
}

}  // namespace

// Settles the scope first, then reads corrective actions and changes for that same scope, merges
// them, and looks up a name for each result before the dialog opens. The ids are read once, before
// the question, and serve every later step.
void HistoryWindow::ShowAuditTrail() {
  // Deleted results selected have a trail too.
  std::vector<std::int64_t> ids;
  for (const history::RecordedResult& result : SelectedResults()) ids.push_back(result.id);
  // With nothing selected there is nothing to choose between, so the whole record is taken without
  // asking.
  bool whole = ids.empty();
  if (!whole) {
    QMessageBox choice(QMessageBox::Question, Application::Instance()->Title(),
                       ids.size() == 1
                           ? QStringLiteral("The audit trail of the selected row or of the "
                                            "whole record?")
                           : QStringLiteral("The audit trail of the %1 selected rows or of the "
                                            "whole record?")
                                 .arg(ids.size()),
                       QMessageBox::Cancel, this);
    QPushButton* selected =
        choice.addButton(QStringLiteral("&Selected rows"), QMessageBox::AcceptRole);
    QPushButton* record =
        choice.addButton(QStringLiteral("&Whole record"), QMessageBox::AcceptRole);
    choice.setDefaultButton(selected);
    choice.exec();
    // Both choices have the accept role, so they are told apart by the button clicked. Cancel, or
    // closing the box, ends the command here.
    if (choice.clickedButton() != selected && choice.clickedButton() != record) return;
    whole = choice.clickedButton() == record;
  }
  const history::QcComments actions = whole ? model_->AllQcComments() : model_->QcCommentsOf(ids);
  // A failed reading is told but does not end the command: the dialog still opens with the
  // recorded changes.
  if (!actions) {
    Tell(QStringLiteral("The corrective actions could not be read: %1")
             .arg(QString::fromStdString(actions.error)));
  }
  const std::vector<history::AuditEntry> entries = history::WithCorrectiveActions(
      whole ? model_->AuditOfRecord() : model_->AuditOf(ids), actions.comments);
  // Each result named by its press time, element and content as shown.
  std::vector<std::int64_t> of;
  // A result changed three times puts its id here three times; the map below still holds one name
  // for it.
  for (const history::AuditEntry& entry : entries) of.push_back(entry.result_id);
  std::map<std::int64_t, std::string> names;
  for (const history::RecordedResult& result : model_->ResultsOf(of)) {
    names[result.id] = ResultName(result);
  }
  std::vector<history::AuditRow> rows;
  rows.reserve(entries.size());
  // A result that the lookup did not return gets an empty name, and its entry stays in the list.
  for (const history::AuditEntry& entry : entries) rows.push_back({entry, names[entry.result_id]});
  const QString scope =
      whole ? QStringLiteral("the whole record")
            : (ids.size() == 1 ? QStringLiteral("the selected result")
                               : QStringLiteral("the %1 selected results").arg(ids.size()));
  AuditTrailDialog dialog(
      std::move(rows), scope, core::DecimalMark(),
      [this](const QString& path) { return RefusedAsTheRecord(path); }, this);
  dialog.exec();
}

void HistoryWindow::AddChangesToReport(ReplicateReport& report,
                                       const std::vector<history::RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  std::map<std::int64_t, const history::RecordedResult*> by_id;
  for (const history::RecordedResult& result : rows) {
    ids.push_back(result.id);
    // Points into the caller's rows, which must stay unchanged until the loop over the trail is
    // done.
    by_id[result.id] = &result;
  }
  // A set, so that a result with several changes is marked once, though each change gets its own
  // line.
  std::set<std::int64_t> changed;
  for (const history::AuditEntry& entry : model_->AuditOf(ids)) {
    // The first label of a result is part of entering it.
    if (entry.action == "label" && entry.old_label.value_or("").empty()) continue;
    changed.insert(entry.result_id);
    // The cells are read by position below, so this code depends on the order AuditCells gives
    // them.
    const std::vector<std::string> cells =
        history::AuditCells({entry, ResultName(*by_id[entry.result_id])});
    // The result, what and old → new, when, who, and why.
    QString line = QString::fromStdString(cells[2] + ": " + cells[3]);
    // An empty cell is left out together with its separator.
    if (!cells[4].empty()) line += u' ' + QString::fromStdString(cells[4]);
    line += QStringLiteral(", %1").arg(QString::fromStdString(cells[0]));
    if (!cells[1].empty()) line += QStringLiteral(", by %1").arg(QString::fromStdString(cells[1]));
    if (!cells[5].empty()) line += QStringLiteral(": %1").arg(QString::fromStdString(cells[5]));
    report.changes << line;
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // The report wants positions in rows, not ids: with ids 7, 9 and 12 and a change to 9, it gets
    // 1.
    if (changed.contains(rows[row].id)) report.changed_rows.push_back(static_cast<int>(row));
  }
}

}  // namespace ui
