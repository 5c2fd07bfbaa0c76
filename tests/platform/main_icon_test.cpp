// The icon compiled into the program is the image of the installed PNG.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QTest>

#include "ui/platform/main_icon.h"

namespace {

// Colours only: the PNG also carries a colour space, which nothing applies
// to a window icon.
QList<QRgb> Pixels(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> pixels;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) pixels.append(argb.pixel(x, y));
  }
  return pixels;
}

}  // namespace

class MainIconTest : public QObject {
  Q_OBJECT

 private slots:
  void IsThePngImage() {
    const QImage png(QStringLiteral(TITRATION_MAIN_ICON_PNG));
    QVERIFY(!png.isNull());
    const QIcon icon = ui::MainIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{png.size()});
    QCOMPARE(Pixels(icon.pixmap(png.size()).toImage()), Pixels(png));
  }
};

QTEST_MAIN(MainIconTest)
#include "main_icon_test.moc"
