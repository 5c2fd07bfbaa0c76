#include "ui/report/replicate_report.h"
#include "ui/report/signature_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace ui {

namespace {

const QUrl kChartName(QStringLiteral("report://chart.png"));

// The print dialog with the output file checked before the dialog's own
// check, which opens the file.
class OutputCheckedPrintDialog : public QPrintDialog {
 public:
  OutputCheckedPrintDialog(QPrinter* printer, QWidget* parent,
                           std::function<bool(const QString&)> refused)
      : QPrintDialog(printer, parent), refused_(std::move(refused)) {}

  void accept() override {
    // The output file's field, enabled when printing to a file.
    const auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (file != nullptr && file->isEnabled() && refused_ && refused_(file->text())) return;
    QPrintDialog::accept();
  }

 private:
  std::function<bool(const QString&)> refused_;
};

// "15.30 %" with a no-break space, so that a line never begins with "%".
QString WithPercentAttached(QString text) {
  return text.replace(QStringLiteral(" %"), QStringLiteral("\u00A0%"));
}

// Texts as typed: runs of spaces and a leading tab are kept, not folded
// into one space as markup does.
QString Cell(const QString& tag, const QString& text, bool bold) {
  const QString escaped = text.toHtmlEscaped();
  return QStringLiteral("<%1 style=\"white-space: pre-wrap\">%2</%1>")
      .arg(tag, bold ? "<b>" + escaped + "</b>" : escaped);
}

// The chart's width on paper at most, in pixels of 1/96 inch (6.7 inches):
// narrower pages get a narrower chart.
constexpr qreal kChartWidth = 640;
constexpr qreal kPixelsPerInch = 96;

// The trail of the results marked "†", changed since they were entered.
QString ChangesPart(const ReplicateReport& report) {
  if (report.changes.isEmpty()) return {};
  QString html = QStringLiteral("<p>\u2020 Changed since entered:</p><ul>");
  for (const QString& change : report.changes) {
    html += Cell(QStringLiteral("li"), WithPercentAttached(change), false);
  }
  return html + QStringLiteral("</ul>");
}

// A control sample's limits in force and every rule its results broke,
// each with the corrective action written for it.
QString ControlPart(const ReplicateReport& report) {
  if (report.control_sample.isEmpty()) return {};
  const auto list = [](const QStringList& items) {
    QString html = QStringLiteral("<ul>");
    for (const QString& item : items) {
      html += Cell(QStringLiteral("li"), WithPercentAttached(item), false);
    }
    return html + QStringLiteral("</ul>");
  };
  QString html = QStringLiteral("<h3>Control sample %1</h3>")
                     .arg(WithPercentAttached(report.control_sample).toHtmlEscaped());
  html += QStringLiteral("<p>Limits (each version in force from its date and time on):</p>");
  html += list(report.control_limits);
  if (report.control_findings.isEmpty()) {
    html += QStringLiteral("<p>No rule broken.</p>");
  } else {
    html += QStringLiteral("<p>Rules broken:</p>") + list(report.control_findings);
  }
  return html;
}

QString Html(const ReplicateReport& report, qreal chart_width) {
  QString html = QStringLiteral("<html><body>");
  html += QStringLiteral("<h2>%1</h2>").arg(report.title.toHtmlEscaped());
  html += QStringLiteral("<p>%1, printed %2</p>")
              .arg(report.control_sample.isEmpty() ? QStringLiteral("Replicate report")
                                                   : QStringLiteral("QC report"),
                   report.printed_at.toHtmlEscaped());
  html +=
      QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
  for (const QString& column : report.columns) html += Cell(QStringLiteral("th"), column, false);
  html += QStringLiteral("</tr>");
  for (std::size_t row = 0; row < report.rows.size(); ++row) {
    html += QStringLiteral("<tr>");
    const bool marked =
        std::ranges::find(report.marked_rows, static_cast<int>(row)) != report.marked_rows.end();
    const bool changed =
        std::ranges::find(report.changed_rows, static_cast<int>(row)) != report.changed_rows.end();
    for (qsizetype cell = 0; cell < report.rows[row].size(); ++cell) {
      // The first cell, the date, carries the mark: the label stays as typed.
      const QString& text = report.rows[row][cell];
      html += Cell(QStringLiteral("td"), changed && cell == 0 ? text + QStringLiteral(" †") : text,
                   marked);
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  // The statistics line keeps the spaces that set its figures apart, and a
  // figure its "%" on the same line.
  html += QStringLiteral("<p style=\"white-space: pre-wrap\">%1</p>")
              .arg(WithPercentAttached(report.statistics).toHtmlEscaped());
  if (!report.chart.isNull()) {
    html += QStringLiteral("<p><img src=\"%1\" width=\"%2\"></p>")
                .arg(kChartName.toString())
                .arg(chart_width);
    html += QStringLiteral("<p>Control chart of %1</p>")
                .arg(WithPercentAttached(report.chart_summary).toHtmlEscaped());
  }
  html += ChangesPart(report);
  html += ControlPart(report);
  html += SignaturesHtml(report);
  html += QStringLiteral("</body></html>");
  return html;
}

}  // namespace

std::unique_ptr<QTextDocument> ReportDocument(const ReplicateReport& report,
                                              QPagedPaintDevice& device) {
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  // Laid out in the device's own pixels on its printable area, so that
  // print() adds no margins of its own and nothing runs past the page.
  document->documentLayout()->setPaintDevice(&device);
  document->setPageSize(QSizeF(device.width(), device.height()));
  if (!report.chart.isNull()) {
    document->addResource(QTextDocument::ImageResource, kChartName, report.chart);
  }
  // Picture widths are given in 1/96 inch and scaled to the device, and so
  // are the document's margins on either side; a pixel more for rounding.
  const qreal scale = device.logicalDpiX() / kPixelsPerInch;
  const qreal room = device.width() / scale - 2 * document->documentMargin() - 1;
  document->setHtml(Html(report, std::min(kChartWidth, room)));
  return document;
}

void PrintReport(const ReplicateReport& report, QPagedPaintDevice& device) {
  PrintPages(*ReportDocument(report, device), report, device);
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
    // PDF/A, for the lab's archive: fonts embedded, nothing outside the file.
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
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

bool PrintWithDialog(const ReplicateReport& report, QWidget* parent,
                     const std::function<bool(const QString&)>& refused) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.title);
  OutputCheckedPrintDialog dialog(&printer, parent, refused);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return true;
  PrintReport(report, printer);
  return printer.printerState() != QPrinter::Error;
}

}  // namespace ui
