// The printed report laid out on pages of several sizes: the chart never
// runs past the page's printable width, and texts are printed as typed.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/report/replicate_report.h"

namespace {

ui::ReplicateReport Report() {
  ui::ReplicateReport report;
  report.title = QStringLiteral("Analysis");
  report.printed_at = QStringLiteral("15.12.26 18:00");
  report.columns = {QStringLiteral("Element"), QStringLiteral("Content (%)"),
                    QStringLiteral("Sample")};
  // The first sample holds markup characters and the second is a null string, so the document is
  // built from both an awkward cell and an empty one.
  report.rows = {{QStringLiteral("Eu"), QStringLiteral("15.20"), QStringLiteral("<i>A</i> & B")},
                 {QStringLiteral("Eu"), QStringLiteral("15.30"), QString()}};
  report.statistics = QStringLiteral("n = 2   mean = 15.250 %");
  report.chart_summary = QStringLiteral("Eu: n = 2");
  report.chart = QImage(1000, 460, QImage::Format_RGB32);
  // A QImage made from a size alone has undefined pixels, hence the fill.
  report.chart.fill(Qt::red);
  return report;
}

}  // namespace

class ReplicateReportTest : public QObject {
  Q_OBJECT

 private slots:
  void ChartFitsThePrintableWidth_data() {
    QTest::addColumn<QPageSize::PageSizeId>("page");
    QTest::addColumn<int>("resolution");
    QTest::newRow("A4, 1200 dpi") << QPageSize::A4 << 1200;
    QTest::newRow("Letter, 600 dpi") << QPageSize::Letter << 600;
    // With 15 mm margins A5 leaves 148 - 30 = 118 mm, about 4.6 inches; A4 leaves 180 mm, about
    // 7.1 inches, which holds the full chart.
    QTest::newRow("A5, 300 dpi") << QPageSize::A5 << 300;  // narrower than the chart's width
  }
  void ChartFitsThePrintableWidth() {
    QFETCH(QPageSize::PageSizeId, page);
    QFETCH(int, resolution);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    // Resolution, page size and margins are settled before ReportDocument is called, because the
    // printable width in device pixels follows from them: A4 at 1200 dpi gives about 8500.
    writer.setResolution(resolution);
    writer.setPageSize(QPageSize(page));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const std::unique_ptr<QTextDocument> document = ui::ReportDocument(Report(), writer);
    QCOMPARE(document->pageSize(), QSizeF(writer.width(), writer.height()));
    // Asking for the size completes the layout. Content that cannot be broken, such as an image,
    // makes the result wider than the page, which is what the next check looks for.
    const QSizeF laid_out = document->documentLayout()->documentSize();
    QVERIFY2(laid_out.width() <= writer.width(),
             qPrintable(QStringLiteral("%1 > %2").arg(laid_out.width()).arg(writer.width())));
    // The A4 and Letter charts are the full 6.7 inches wide.
    if (page != QPageSize::A5) {
      // 640 pixels at 96 to the inch are 6.67 inches.
      QVERIFY(document->toHtml().contains(QStringLiteral("width=\"640\"")));
    }
  }

  void TextsArePrintedAsTyped() {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    const std::unique_ptr<QTextDocument> document = ui::ReportDocument(Report(), writer);
    const QString text = document->toPlainText();
    // Had the cell been read as HTML, the tags would be gone and the plain text would hold "A &
    // B".
    QVERIFY2(text.contains(QStringLiteral("<i>A</i> & B")), qPrintable(text));
    // The runs of three spaces must survive as well, where HTML would normally fold them into one.
    // toPlainText turns no-break spaces into ordinary ones, so this holds with either kind in the
    // document.
    QVERIFY(text.contains(QStringLiteral("n = 2   mean = 15.250 %")));
    QVERIFY(text.contains(QStringLiteral("Control chart of Eu: n = 2")));
  }

  // A result changed since it was entered is marked in its first cell, its
  // label left as typed, and each change is printed under the table.
  void ChangedResultsAreMarkedWithTheirTrail() {
    ui::ReplicateReport report = Report();
    report.changed_rows = {1};
    report.changes = {
        QStringLiteral("01.05.2024 14:03:07 Eu 15.30 %: label “A” → “B”, "
                       "02.05.2024 09:00:00, by alice: typo")};
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    const QString text = ui::ReportDocument(report, writer)->toPlainText();
    QCOMPARE(text.count(QStringLiteral("Eu †")), 1);
    QVERIFY2(text.indexOf(QStringLiteral("Eu †")) > text.indexOf(QStringLiteral("<i>A</i> & B")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("† Changed since entered:")));
    QVERIFY2(text.contains(QStringLiteral("Eu 15.30 %: label “A” → “B”, 02.05.2024 09:00:00, by "
                                          "alice: typo")),
             qPrintable(text));
    // Nothing changed, nothing marked.
    const QString plain = ui::ReportDocument(Report(), writer)->toPlainText();
    QVERIFY(!plain.contains(QStringLiteral("†")));
  }

  // A label's runs of spaces and its leading tab are kept, not folded into
  // one space as markup would; a label isolated from its neighbours keeps
  // its isolating marks.
  void SpacesOfALabelAreKept() {
    ui::ReplicateReport report = Report();
    const QString isolated = QStringLiteral("\u2068ABC\u202E321cod.exe\u2069");
    report.rows = {{QStringLiteral("Eu"), QStringLiteral("15.20"), QStringLiteral("\tS   12  b")},
                   {QStringLiteral("Eu"), QStringLiteral("15.30"), isolated}};
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    const std::unique_ptr<QTextDocument> document = ui::ReportDocument(report, writer);
    const QString text = document->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("\tS   12  b")), qPrintable(text));
    QVERIFY(text.contains(isolated));
  }

  // However the page's width breaks the statistics line, a figure keeps
  // its "%": no line of it begins with one.
  void FiguresKeepTheirPercentSign() {
    ui::ReplicateReport report = Report();
    // Has a percent sign after plain figures, inside "95 % CI" and before a closing parenthesis,
    // so that many different line breaks could separate one from its figure.
    report.statistics = QStringLiteral(
        "n = 6   mean = 10.092 %   s = 0.201 %   RSD = 1.99 %   95 % CI \u00B10.210 %   "
        "Grubbs: 10.50 % is an outlier (1 %)");
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(300);
    const std::unique_ptr<QTextDocument> document = ui::ReportDocument(report, writer);
    int broken = 0;
    // Steps of 7 give 301 widths, from 1 to 8 inches at 300 dpi, and move the breaks through the
    // text. The huge page height keeps page breaks out of it.
    for (int width = 300; width <= 2400; width += 7) {
      document->setPageSize(QSizeF(width, 100000));
      // Called for its effect: it completes the layout at the new width, so the lines read below
      // belong to this width.
      document->documentLayout()->documentSize();
      for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(QStringLiteral("Grubbs"))) continue;
        const QTextLayout* layout = block.layout();
        for (int i = 1; i < layout->lineCount(); ++i) {
          const QTextLine line = layout->lineAt(i);
          const QString start = block.text().mid(line.textStart(), line.textLength());
          QVERIFY2(!start.startsWith(u'%') && !start.startsWith(QStringLiteral("%)")),
                   qPrintable(QStringLiteral("%1: %2").arg(width).arg(start)));
          ++broken;
        }
      }
    }
    // Without a single wrapped line the loops would have checked nothing and still passed.
    QVERIFY(broken > 0);
  }
};

QTEST_MAIN(ReplicateReportTest)
#include "replicate_report_test.moc"
