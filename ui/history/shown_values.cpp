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
  const history::FixedDecimal value{
      hundredths < 0, history::Unsigned128(static_cast<std::uint64_t>(qAbs(hundredths))), 2};
  return QString::fromStdString(history::FormatFixed(value, core::DecimalMark()));
}

}  // namespace ui
