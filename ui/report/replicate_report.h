#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/history/history_extension.h"

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace ui {

// The report laid out as a document on the device's pages: title, date,
// the rows with their labels, their statistics and the control chart, no
// wider than the page. Texts are escaped, never read as markup.
std::unique_ptr<QTextDocument> ReportDocument(const ReplicateReport& report,
                                              QPagedPaintDevice& device);

// Prints on `device` (a printer or a PDF writer), page by page.
void PrintReport(const ReplicateReport& report, QPagedPaintDevice& device);

// Writes the report as a PDF file; false with `error` set when it cannot.
bool ExportPdf(const ReplicateReport& report, const QString& path, QString& error);

// Asks for a printer with the system's print dialog and prints on it;
// false when the printer failed (a cancelled dialog is no failure). An
// output file that `refused` turns down (it tells the user why) keeps the
// dialog open: the dialog would open the file to see whether it can be
// written before it asks to replace it.
bool PrintWithDialog(const ReplicateReport& report, QWidget* parent,
                     const std::function<bool(const QString&)>& refused);

}  // namespace ui
