// A layout font named by its installed fallback draws the same face.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "ui/platform/font_fallback.h"

class FontFallbackTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the other slots, so the substitutes are in place for each row of
  // both tests.
  void initTestCase() { ui::InstallFontFallbacks(); }

  void LayoutFamiliesNameTheirInstalledFallback_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << false << false;
    QTest::newRow("MS Sans Serif, bold italic") << QStringLiteral("MS Sans Serif") << true << true;
    QTest::newRow("NinaCTT, bold") << QStringLiteral("NinaCTT") << true << false;
  }
  void LayoutFamiliesNameTheirInstalledFallback() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFont layout(family);
    // Size, weight and slant are set before the family is replaced, to see that they come through
    // the change.
    layout.setPixelSize(13);
    layout.setBold(bold);
    layout.setItalic(italic);
    // Liberation Sans is expected where it is installed, DejaVu Sans otherwise, so the result
    // depends on the machine's fonts.
    const QString expected = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))
                                 ? QStringLiteral("Liberation Sans")
                                 : QStringLiteral("DejaVu Sans");

    // A copy, because layout must keep its original family for the comparison of faces below.
    QFont named = layout;
    ui::UseInstalledFamily(named);
    // Qt keeps substitutes in lower case and matches families regardless of
    // case.
    QCOMPARE(named.families().size(), 1);
    QCOMPARE(named.family().toLower(), expected.toLower());
    QCOMPARE(named.pixelSize(), 13);
    QCOMPARE(named.bold(), bold);
    QCOMPARE(named.italic(), italic);
    // QFontInfo describes the font that was matched, not the one asked for: before goes through
    // the substitution, after names the fallback directly, and both must end at the same face.
    const QFontInfo before(layout);
    const QFontInfo after(named);
    QCOMPARE(after.family(), before.family());
    QCOMPARE(after.styleName(), before.styleName());
    QCOMPARE(after.pixelSize(), before.pixelSize());
  }

  void OtherFamiliesStay_data() {
    QTest::addColumn<QString>("family");
    QTest::newRow("installed") << QStringLiteral("DejaVu Sans");
    QTest::newRow("missing, no fallbacks") << QStringLiteral("No Such Family 7");
  }
  void OtherFamiliesStay() {
    QFETCH(QString, family);
    QFont font(family);
    ui::UseInstalledFamily(font);
    // The whole list is compared, so an extra family appended to it would fail too.
    QCOMPARE(font.families(), QStringList{family});
  }
};

// Font matching needs a running GUI application, which this main creates.
QTEST_MAIN(FontFallbackTest)
#include "font_fallback_test.moc"
