// "Audit trail…" of the History window: the trail of the selected results,
// or of the whole record.
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "core/decimal_mark.h"
#include "ui/history/audit_trail_dialog.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"
#include "ui/shell/application.h"

namespace ui {

void HistoryWindow::ShowAuditTrail() {
  // Deleted results selected have a trail too.
  std::vector<std::int64_t> ids;
  for (const history::RecordedResult& result : SelectedResults()) ids.push_back(result.id);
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
    if (choice.clickedButton() != selected && choice.clickedButton() != record) return;
    whole = choice.clickedButton() == record;
  }
  const std::vector<history::AuditEntry> entries =
      whole ? model_->AuditOfRecord() : model_->AuditOf(ids);
  // Each result named by its press time, element and content as shown.
  std::vector<std::int64_t> of;
  for (const history::AuditEntry& entry : entries) of.push_back(entry.result_id);
  std::map<std::int64_t, std::string> names;
  for (const history::RecordedResult& result : model_->ResultsOf(of)) {
    names[result.id] =
        (HistoryModel::ShownCell(result, HistoryModel::kTime) + u' ' +
         HistoryModel::ShownCell(result, HistoryModel::kElement) + u' ' +
         HistoryModel::ShownCell(result, HistoryModel::kContent) + QStringLiteral(" %"))
            .toStdString();
  }
  std::vector<history::AuditRow> rows;
  rows.reserve(entries.size());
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

}  // namespace ui
