// Long texts piece by piece: the rows of the message view, where a caption
// may be cut into parts, how a caption shows on one line, and a caption
// laid out in parts against Qt's own label drawing.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "huge_texts.h"
#include "ui/caption_line.h"
#include "ui/caption_parts.h"
#include "ui/cluster_boundary.h"
#include "ui/shown_caption.h"
#include "ui/text_rows.h"
#include "window_test_support.h"

namespace {

// The reference measurement and the reference drawing both use these flags, so Qt treats line
// breaks as blanks and each "&" as an underline marker in both. With different flags the size and
// the pixels would be compared against two different layouts.
constexpr int kCaptionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

// Rows are offsets into the text, so this cuts them out for comparison. A line feed between two
// rows belongs to neither and does not appear in the result; RowsHoldTheWholeText checks those
// gaps.
QStringList RowTexts(const QString& text, qsizetype width) {
  QStringList texts;
  for (const ui::TextRow& row : ui::BreakIntoRows(text, width)) {
    texts << text.sliced(row.start, row.length);
  }
  return texts;
}

// The heading's font: bold italic underlined, whose glyphs overhang.
QFont HeadingFont() {
  QFont font;
  // A size in pixels keeps the metrics independent of the screen's resolution, which a point size
  // would not.
  font.setPixelSize(19);
  font.setBold(true);
  font.setItalic(true);
  font.setUnderline(true);
  return font;
}

QImage Blank(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has uninitialized pixels. Without the fill, two images with the same drawing
  // could still compare unequal.
  image.fill(Qt::white);
  return image;
}

}  // namespace

// Qt Test runs each slot once per row of the table its _data slot fills. QFETCH finds a column by
// name and needs exactly its declared type, so a changed column type must be changed in both
// places.
class LongTextTest : public QObject {
  Q_OBJECT

 private slots:
  void Rows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty text: one empty row") << "" << 80 << QStringList{""};
    QTest::newRow("short line") << "abc" << 80 << QStringList{"abc"};
    QTest::newRow("line feed ends a row") << "ab\ncd" << 80 << QStringList{"ab", "cd"};
    QTest::newRow("line separator ends a row")
        << QStringLiteral("ab\u2028cd") << 80 << QStringList{"ab", "cd"};
    QTest::newRow("final line feed: an empty last row") << "ab\n" << 80 << QStringList{"ab", ""};
    QTest::newRow("carriage return stays in its row")
        << "ab\r\ncd" << 80 << QStringList{"ab\r", "cd"};
    // The blank at index 9 still fits into the width of 10 and stays at the end of its row, so
    // joining the rows gives the text back.
    QTest::newRow("cut after the last blank")
        << "aaaa bbbb cccc" << 10 << QStringList{"aaaa bbbb ", "cccc"};
    // Cutting after the blank would leave a row of only 3 characters. The row is filled instead: 3
    // + 7 characters, then the remaining 5.
    QTest::newRow("blank too early: cut at the width")
        << "aa bbbbbbbbbbbb" << 10 << QStringList{"aa bbbbbbb", "bbbbb"};
    QTest::newRow("no blank at all")
        << QString(25, u'x') << 10
        << QStringList{QString(10, u'x'), QString(10, u'x'), QString(5, u'x')};
    // Width counts UTF-16 units, and each letter with its mark takes two. A cut at 3 would part
    // the second letter from its mark, so the row ends at 2.
    QTest::newRow("a letter keeps its mark")
        << QStringLiteral("e\u0301e\u0301e\u0301") << 3
        << QStringList{QStringLiteral("e\u0301"), QStringLiteral("e\u0301"),
                       QStringLiteral("e\u0301")};
    QTest::newRow("a surrogate pair stays whole")
        << QStringLiteral("😀😀😀") << 3
        << QStringList{QStringLiteral("😀"), QStringLiteral("😀"), QStringLiteral("😀")};
    // The letter and its five marks are 6 units with no boundary inside, so the row grows past the
    // width of 3. The width gives way to a cluster, never the reverse.
    QTest::newRow("a cluster longer than a row")
        << QStringLiteral("e\u0301\u0301\u0301\u0301\u0301x") << 3
        << QStringList{QStringLiteral("e\u0301\u0301\u0301\u0301\u0301"), "x"};
  }
  void Rows() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    QCOMPARE(RowTexts(text, width), rows);
  }

  // Nothing is left out: the rows follow each other, with exactly one line
  // break between two rows where the text has one, up to the text's end.
  void RowsHoldTheWholeText_data() { ui_test::AddPastedTextRows(50000); }
  void RowsHoldTheWholeText() {
    QFETCH(QString, text);
    constexpr qsizetype kWidth = 80;
    const std::vector<ui::TextRow> rows = ui::BreakIntoRows(text, kWidth);
    // The first position no row has covered yet. In "ab\ncd" the first row moves it to 2 and the
    // next row starts at 3, which is allowed only because position 2 holds the line feed.
    qsizetype at = 0;
    for (const ui::TextRow& row : rows) {
      if (row.start != at) {
        QCOMPARE(row.start, at + 1);
        QCOMPARE(text[at], u'\n');
      }
      QVERIFY(row.length <= kWidth);
      QVERIFY(!text.sliced(row.start, row.length).contains(u'\n'));
      QVERIFY(ui::IsClusterBoundary(text, row.start));
      at = row.start + row.length;
    }
    // Catches a lost tail, which the checks inside the loop cannot see. After a final line feed,
    // the empty last row brings the position up to the size.
    QCOMPARE(at, text.size());
  }

  void ClusterBoundary_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("boundary");
    QTest::newRow("between letters") << "ab" << 1 << true;
    QTest::newRow("start") << "ab" << 0 << true;
    QTest::newRow("end") << "ab" << 2 << true;
    QTest::newRow("before a combining mark") << QStringLiteral("e\u0301") << 1 << false;
    QTest::newRow("inside a surrogate pair") << QStringLiteral("😀") << 1 << false;
    QTest::newRow("inside CR LF") << "\r\n" << 1 << false;
    // A flag is two regional indicators of two units each. Position 2 lies between the halves of
    // the first flag, position 4 between the flags.
    QTest::newRow("inside a flag") << QStringLiteral("🇩🇪🇫🇷") << 2 << false;
    QTest::newRow("between two flags") << QStringLiteral("🇩🇪🇫🇷") << 4 << true;
    QTest::newRow("after a joiner") << QStringLiteral("👩\u200D💻") << 3 << false;
  }
  void ClusterBoundary() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, boundary);
    QCOMPARE(ui::IsClusterBoundary(text, position), boundary);
  }

  void ShowCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // These positions count in the shown text, after the markers are gone, not in the caption.
    QTest::addColumn<QList<qsizetype>>("underlined");
    QTest::newRow("marker") << "A&B"
                            << "AB" << QList<qsizetype>{1};
    QTest::newRow("doubled marker") << "A&&B"
                                    << "A&B" << QList<qsizetype>{};
    QTest::newRow("marker at the end") << "A&"
                                       << "A" << QList<qsizetype>{};
    // The first two markers become one literal "&" at index 0; the third underlines the "x", now
    // at index 1.
    QTest::newRow("doubled, then a marker") << "&&&x"
                                            << "&x" << QList<qsizetype>{1};
    QTest::newRow("two markers") << "&a&b"
                                 << "ab" << QList<qsizetype>{0, 1};
    QTest::newRow("breaks and tabs as blanks")
        << QStringLiteral("a\tb\nc\rd\u2028e\u2029f") << "a b c d e f" << QList<qsizetype>{};
    QTest::newRow("markup as typed") << "<b>x</b>"
                                     << "<b>x</b>" << QList<qsizetype>{};
    QTest::newRow("empty") << ""
                           << "" << QList<qsizetype>{};
  }
  void ShowCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QList<qsizetype>, underlined);
    const ui::ShownCaption result = ui::ShowCaption(caption);
    QCOMPARE(result.text, shown);
    QCOMPARE(QList<qsizetype>(result.underlined.begin(), result.underlined.end()), underlined);
  }

  void CaptionPartStarts_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::newRow("cut after blanks") << "aaa bbb ccc ddd" << 3 << QList<qsizetype>{0, 4, 8, 12};
    // A part runs on past its length in search of a blank, but only up to twice the length: 2
    // gives cuts at 4 and 8.
    QTest::newRow("no blanks: cut at twice the length")
        << "abcdefghij" << 2 << QList<qsizetype>{0, 4, 8};
    // A right-to-left run is reordered as a unit when drawn. Parts placed from left to right would
    // put its words in the wrong order, so the run from 3 is not cut at its blank.
    QTest::newRow("a right-to-left run stays whole")
        << QStringLiteral("ab אבג דהו") << 1 << QList<qsizetype>{0, 2, 3};
    QTest::newRow("numbers after right-to-left stay with it")
        << QStringLiteral("א 1234 5678") << 1 << QList<qsizetype>{0};
    // The blank at 2 and the start of "cd" at 3 are no cuts. The first one comes at 4, once a
    // left-to-right letter has been passed, even though this splits the word.
    QTest::newRow("left to right again: cuts again")
        << QStringLiteral("אב cd ef") << 1 << QList<qsizetype>{0, 4, 6};
    QTest::newRow("Arabic-Indic digits read right to left")
        << QStringLiteral("ab١٢cd") << 1 << QList<qsizetype>{0, 2, 5};
    // Twice the length is 2, between the "b" and its marks, so the cut moves on to 4.
    QTest::newRow("marks stay with their letter")
        << QStringLiteral("ab\u0301\u0301c d") << 1 << QList<qsizetype>{0, 4, 6};
    QTest::newRow("surrogate pairs stay whole")
        << QStringLiteral("😀😀😀") << 1 << QList<qsizetype>{0, 2, 4};
    QTest::newRow("direction marks: whole")
        << QStringLiteral("ab\u202Ecd ef gh") << 1 << QList<qsizetype>{0};
  }
  void CaptionPartStarts() {
    QFETCH(QString, shown);
    QFETCH(int, length);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(ui::CaptionPartStarts(shown, length), starts);
  }

  // Laid out in parts or whole, a caption measures as Qt's label drawing
  // measured it.
  void CaptionLineSize_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("heading") << "Your sample has Eu";
    QTest::newRow("marker") << "A&B";
    QTest::newRow("doubled marker") << "A&&B";
    QTest::newRow("Cyrillic") << "Элемент";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("right-to-left inside") << QStringLiteral("Your sample has שלום 12");
    QTest::newRow("trailing blanks") << "Your sample has   ";
    QTest::newRow("empty") << "";
    QTest::newRow("many parts") << ui_test::Repeated(
        "lorem ipsum dolor sit amet, consectetur adipiscing elit ", 5000);
  }
  void CaptionLineSize() {
    QFETCH(QString, caption);
    const QFont font = HeadingFont();
    ui::CaptionLine line(caption, font);
    // LayOutMore does its work in the condition and returns true once the layout is complete, so
    // the body stays empty.
    while (!line.LayOutMore()) {
    }
    QCOMPARE(line.Size(), QFontMetrics(font).size(kCaptionFlags, caption));
  }

  // A huge caption is laid out a batch at a time: its start draws at once
  // as it will when complete, and its size meanwhile is an estimate near
  // the exact one.
  void HugeCaptionDrawsItsStartAtOnce() {
    const QString caption =
        ui_test::Repeated(QStringLiteral("Your sample has אבג 12 déf عالم "), 40000);
    const QFont font = HeadingFont();
    const ui::CaptionLine partial(caption, font);
    // Guards the test itself: a caption finished by the constructor would make the comparisons
    // below trivial. This line is never laid out further.
    QVERIFY(!partial.Complete());
    ui::CaptionLine complete(caption, font);
    while (!complete.LayOutMore()) {
    }
    const QSize start(800, complete.Size().height());
    QImage early = Blank(start);
    QImage late = Blank(start);
    {
      // The block ends the painter before the image is compared.
      QPainter painter(&early);
      painter.setPen(Qt::black);
      partial.Draw(painter, 0, start.width());
    }
    {
      QPainter painter(&late);
      painter.setPen(Qt::black);
      complete.Draw(painter, 0, start.width());
    }
    // Two blank images would also be equal, so something must have been drawn.
    QVERIFY(early != Blank(start));
    QCOMPARE(early, late);
    QCOMPARE(partial.Size().height(), complete.Size().height());
    // The estimated width may be off by less than one percent; the height above must already be
    // exact.
    QVERIFY(qAbs(partial.Size().width() - complete.Size().width()) < complete.Size().width() / 100);
  }

  // Drawn part by part, a caption looks as Qt's label drawing drew it
  // whole: right-to-left runs, marks and underlines in the same places.
  void PartsDrawAsTheWhole_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("mixed directions")
        << ui_test::Repeated(QStringLiteral("abc אבג 123 déf عالم 45 "), 3000);
    QTest::newRow("markers") << ui_test::Repeated("a&bc &&d e&f ", 3000);
  }
  void PartsDrawAsTheWhole() {
    QFETCH(QString, caption);
    const QFont font = HeadingFont();
    ui::CaptionLine line(caption, font);
    while (!line.LayOutMore()) {
    }
    // Makes sure the caption is long enough to be cut. The shown text is passed because part
    // positions refer to it, not to the caption with its markers.
    QVERIFY(ui::CaptionPartStarts(ui::ShowCaption(caption).text, 256).size() > 5);
    QImage parts = Blank(line.Size());
    QImage whole = Blank(line.Size());
    {
      QPainter painter(&parts);
      painter.setPen(Qt::black);
      line.Draw(painter, 0, line.Size().width());
    }
    {
      QPainter painter(&whole);
      painter.setPen(Qt::black);
      // Only the reference needs the font set on the painter; the caption line received it when
      // constructed.
      painter.setFont(font);
      painter.drawText(QRect(QPoint(0, 0), line.Size()),
                       Qt::AlignLeft | Qt::AlignTop | kCaptionFlags, caption);
    }
    // Compares pixel by pixel, so a glyph or underline shifted by a single pixel where two parts
    // meet fails the test.
    QCOMPARE(parts, whole);
  }
};

TITRATION_UI_TEST_MAIN(LongTextTest)
#include "long_text_test.moc"
