/*
 * Turns recorded values and long texts into what the user reads; the functions are independent and
 * keep no state.
 */
#include "ui/history/shown_values.h"

#include <QDateTime>
#include <QLocale>

#include "core/decimal_mark.h"
#include "history/fixed_decimal.h"

namespace ui {

QString ShownTime(const QString& iso) {
  const QDateTime instant = QDateTime::fromString(iso, Qt::ISODate);
  return instant.isValid() ? QLocale().toString(instant, QLocale::ShortFormat) : iso;
}

QString ShownContent(qlonglong hundredths) {
  // Sign and magnitude go separately: -1530 becomes true, 1530 and 2 decimals.
  const history::FixedDecimal value{
      hundredths < 0, history::Unsigned128(static_cast<std::uint64_t>(qAbs(hundredths))), 2};
  return QString::fromStdString(history::FormatFixed(value, core::DecimalMark()));
}

QString TooltipLines(const QString& text) {
  constexpr qsizetype kWidth = 80;
  QString folded;
  qsizetype start = 0;
  while (text.size() - start > kWidth) {
    qsizetype end = start + kWidth;
    // The search runs back from the line's last character, and the blank found stays on this line,
    // so no character is lost.
    const qsizetype blank = text.lastIndexOf(u' ', end - 1);
    if (blank > start) end = blank + 1;
    folded += text.mid(start, end - start) + u'\n';
    start = end;
  }
  return folded + text.mid(start);
}

}  // namespace ui
