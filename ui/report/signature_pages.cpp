/*
 * Builds the signature section of the report's HTML and paints the finished document page by page
 * between two strips of marks. Both take the wording for unreleased results from one helper, so
 * section and page header cannot differ. The HTML must already be in the document when painting
 * starts, since painting lays it out again for a shorter page.
 */
#include "ui/report/signature_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace ui {
namespace {

// The marks' lines above and below each page's text, in points.
constexpr qreal kMarkPointSize = 9;

QString NotReleasedMark(const ReplicateReport& report) {
  // An empty string means no mark: the HTML leaves its paragraph out, and drawing it on a page
  // paints nothing.
  if (!report.signed_record || report.not_released == 0) return {};
  return report.not_released == 1
             ? QStringLiteral("NOT RELEASED: 1 result of this report")
             : QStringLiteral("NOT RELEASED: %1 results of this report").arg(report.not_released);
}

}  // namespace

QString SignaturesHtml(const ReplicateReport& report) {
  if (!report.signed_record) return {};
  QString html = QStringLiteral("<h3>Signatures</h3>");
  if (report.signatures.isEmpty())
    return html + QStringLiteral("<p>None of these results is signed.</p>");
  html += QStringLiteral("<ul>");
  for (const QString& line : report.signatures) {
    html += QStringLiteral("<li style=\"white-space: pre-wrap\">%1</li>").arg(line.toHtmlEscaped());
  }
  html += QStringLiteral("</ul>");
  if (const QString mark = NotReleasedMark(report); !mark.isEmpty()) {
    html += QStringLiteral("<p><b>%1.</b></p>").arg(mark.toHtmlEscaped());
  }
  return html;
}

void PrintPages(QTextDocument& document, const ReplicateReport& report, QPagedPaintDevice& device) {
  QFont font = document.defaultFont();
  font.setPointSizeF(kMarkPointSize);
  const qreal mark_height = QFontMetricsF(font, &device).height() * 2;
  const QSizeF body(device.width(), device.height() - 2 * mark_height);
  // The strips take height from the page, so the text is paginated anew; a page count taken
  // earlier could be too low.
  document.setPageSize(body);
  const int pages = document.pageCount();
  const QString not_released = NotReleasedMark(report);
  QPainter painter(&device);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) device.newPage();
    painter.save();
    // Brings this page's slice of the document just below the top strip: with a body of 1000 and a
    // strip of 50, page index 2 shifts by -1950, so document y 2000 lands at 50.
    painter.translate(0, mark_height - page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, page * body.height()), body);
    context.palette.setColor(QPalette::Text, Qt::black);
    // The layout draws whole blocks: a table's frame would run on into the marks.
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
    // Drops the shift and the clip, as the marks lie outside the body in page coordinates.
    painter.restore();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF top(0, 0, body.width(), mark_height);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, report.lab_name);
    painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, not_released);
    painter.drawText(QRectF(0, mark_height + body.height(), body.width(), mark_height),
                     Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
  }
}

}  // namespace ui
