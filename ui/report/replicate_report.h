#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace ui {

// What a printed report of selected results holds, as the History window
// shows it: texts ready to print (dates and contents as in the table).
struct ReplicateReport {
  QString title;       // the program's title
  QString printed_at;  // the date and time of printing
  QStringList columns;
  std::vector<QStringList> rows;  // one text per column, the sample label last
  int marked_row = -1;            // Grubbs' finding, printed bold; -1 for none
  QString statistics;             // the statistics line, outlier check included
  QString chart_summary;          // the chart's figures, beside its picture
  QImage chart;                   // none when the rows are of several elements
};

// The report laid out as a document: title, date, the rows with their
// labels, their statistics and the control chart. Texts are escaped, never
// read as markup.
std::unique_ptr<QTextDocument> ReportDocument(const ReplicateReport& report);

// Prints on `device` (a printer or a PDF writer), page by page.
void PrintReport(const ReplicateReport& report, QPagedPaintDevice& device);

// Writes the report as a PDF file; false with `error` set when it cannot.
bool ExportPdf(const ReplicateReport& report, const QString& path, QString& error);

// Asks for a printer with the system's print dialog and prints on it.
void PrintWithDialog(const ReplicateReport& report, QWidget* parent);

}  // namespace ui
