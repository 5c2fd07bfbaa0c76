#pragma once

#include <QString>
#include <QTest>
#include <iterator>

namespace ui_test {

// `unit` repeated until the text is at least `length` UTF-16 units long.
inline QString Repeated(const QString& unit, qsizetype length) {
  QString text;
  text.reserve(length + unit.size());
  while (text.size() < length) text += unit;
  return text;
}

// One data row per kind of text a user may paste, each about `length`
// units long, in a column "text"; "ink" tells whether the text draws
// anything but blanks.
inline void AddPastedTextRows(qsizetype length) {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ink");
  QTest::newRow("digits") << Repeated("1234567890", length) << true;
  QTest::newRow("letters") << Repeated("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                       length)
                           << true;
  QTest::newRow("spaces") << Repeated(" ", length) << false;
  const QChar controls[] = {u'\0', u'\t',       u'\n',       u'\r',       u'\v',
                            u'\f', QChar(0x01), QChar(0x1b), QChar(0x7f), u'x'};
  QTest::newRow("control characters")
      << Repeated(QString(controls, std::size(controls)), length) << true;
  // Hebrew with points, Arabic, and a Latin e with a combining acute.
  QTest::newRow("right-to-left and combining")
      << Repeated(QStringLiteral("שָׁלוֹם عالم e\u0301 "), length) << true;
  QTest::newRow("markup")
      << Repeated("<b>bold</b><img src=x onerror=alert(1)>&amp;<a href='file:///etc'>a</a><!--c-->",
                  length)
      << true;
}

}  // namespace ui_test
