#include "ui/report/replicate_report.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace ui {

namespace {

const QUrl kChartName(QStringLiteral("report://chart.png"));

QString Cell(const QString& tag, const QString& text, bool bold) {
  const QString escaped = text.toHtmlEscaped();
  return QStringLiteral("<%1>%2</%1>").arg(tag, bold ? "<b>" + escaped + "</b>" : escaped);
}

// The chart's width on paper, in the document's pixels of 1/96 inch: the
// width of an A4 or Letter page within its margins.
constexpr int kChartWidth = 640;

QString Html(const ReplicateReport& report) {
  QString html = QStringLiteral("<html><body>");
  html += QStringLiteral("<h2>%1</h2>").arg(report.title.toHtmlEscaped());
  html +=
      QStringLiteral("<p>Replicate report, printed %1</p>").arg(report.printed_at.toHtmlEscaped());
  html +=
      QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
  for (const QString& column : report.columns) html += Cell(QStringLiteral("th"), column, false);
  html += QStringLiteral("</tr>");
  for (std::size_t row = 0; row < report.rows.size(); ++row) {
    html += QStringLiteral("<tr>");
    const bool marked = static_cast<int>(row) == report.marked_row;
    for (const QString& text : report.rows[row]) html += Cell(QStringLiteral("td"), text, marked);
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  // The statistics line keeps the spaces that set its figures apart.
  html += QStringLiteral("<p style=\"white-space: pre-wrap\">%1</p>")
              .arg(report.statistics.toHtmlEscaped());
  if (!report.chart.isNull()) {
    html += QStringLiteral("<p><img src=\"%1\" width=\"%2\"></p>")
                .arg(kChartName.toString())
                .arg(kChartWidth);
    html += QStringLiteral("<p>Control chart of %1</p>").arg(report.chart_summary.toHtmlEscaped());
  }
  html += QStringLiteral("</body></html>");
  return html;
}

}  // namespace

std::unique_ptr<QTextDocument> ReportDocument(const ReplicateReport& report) {
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  if (!report.chart.isNull()) {
    document->addResource(QTextDocument::ImageResource, kChartName, report.chart);
  }
  document->setHtml(Html(report));
  return document;
}

void PrintReport(const ReplicateReport& report, QPagedPaintDevice& device) {
  // Laid out anew on the device's pages, fonts and pictures at its resolution.
  ReportDocument(report)->print(&device);
}

bool ExportPdf(const ReplicateReport& report, const QString& path, QString& error) {
  // Written beside the target and renamed over it: a failed export leaves an
  // earlier file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setTitle(report.title);
    writer.setCreator(report.title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    PrintReport(report, writer);
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

void PrintWithDialog(const ReplicateReport& report, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.title);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() == QDialog::Accepted) PrintReport(report, printer);
}

}  // namespace ui
