#include "ui/history/shown_values.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "core/decimal_mark.h"
#include "history/fixed_decimal.h"

namespace ui {

namespace {

// The locale's short date with the year in full.
QString DateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}

// The locale's short time with the seconds after the minutes.
QString TimeFormat(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  if (!format.contains(u's')) {
    const qsizetype minutes = format.lastIndexOf(QStringLiteral("mm"));
    if (minutes >= 0) {
      format.insert(minutes + 2, QStringLiteral(":ss"));
    } else {
      format += QStringLiteral(":ss");
    }
  }
  return format;
}

}  // namespace

QString ShownTime(const QString& iso) {
  const QDateTime instant = QDateTime::fromString(iso, Qt::ISODate);
  if (!instant.isValid()) return iso;
  const QLocale locale;
  return locale.toString(instant, DateFormat(locale) + u' ' + TimeFormat(locale));
}

QString Isolated(const QString& text) {
  // Only a text that can change the direction of what follows it needs the
  // marks; every other is shown exactly as typed.
  const bool directional = std::any_of(text.begin(), text.end(), [](QChar c) {
    switch (c.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirPDF:
      case QChar::DirRLI:
      case QChar::DirLRI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return true;
      default:
        return false;
    }
  });
  if (!directional) return text;
  // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE: the text keeps its
  // own direction, and its closing mark ends any override left open in it.
  return QChar(u'\u2068') + text + QChar(u'\u2069');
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
