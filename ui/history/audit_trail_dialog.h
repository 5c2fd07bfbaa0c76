#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "history/audit_text.h"

class QTableWidget;

namespace ui {

// "Audit trail": every change of the results asked about, in the order
// made, one row each: when, who, the result, what, old → new, why. Copy
// puts it on the clipboard as tab-separated lines; Save CSV… writes it as
// a CSV file.
class AuditTrailDialog : public QDialog {
  Q_OBJECT

 public:
  // `scope` says whose trail it is ("2 selected results", "the whole
  // record"); `mark` is the decimal mark the CSV file is separated for;
  // `refused` tells (and says why) when a path chosen must not be written,
  // as the record's own files.
  AuditTrailDialog(std::vector<history::AuditRow> rows, const QString& scope, char mark,
                   std::function<bool(const QString& path)> refused, QWidget* parent = nullptr);

  QString ClipboardText() const;
  QString CsvText() const;

 private:
  void Copy();
  void SaveCsv();

  std::vector<history::AuditRow> rows_;
  char mark_;
  std::function<bool(const QString& path)> refused_;
  QTableWidget* table_;
};

}  // namespace ui
