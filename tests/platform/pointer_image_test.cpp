// The height of the pointer's image on the xcb platform under Xvfb: that of
// a cursor of known size shown over a window, on a plain and on a scaled
// screen, and the standard height where the server has no XFixes extension.
#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QtMath>

#include "ui/platform/pointer_image.h"

// After Qt's headers: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// A window showing `cursor`, with the pointer moved over it.
bool PointAt(QWidget& window, const QCursor& cursor) {
  window.setCursor(cursor);
  window.resize(200, 200);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  QCursor::setPos(window.mapToGlobal(window.rect().center()));
  return true;
}

bool ServerHasXFixes() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  return XQueryExtension(x11->display(), "XFIXES", &opcode, &event_base, &error_base) != 0;
}

}  // namespace

class PointerImageTest : public QObject {
  Q_OBJECT

 private slots:
  // Each run is on the platform and at the scale it claims to check.
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
  }

  void HeightOfTheCursorShown_data() {
    QTest::addColumn<int>("height");
    QTest::newRow("smaller than the standard arrow") << 11;
    QTest::newRow("odd size") << 37;
    QTest::newRow("large") << 64;
  }
  void HeightOfTheCursorShown() {
    QFETCH(int, height);
    QVERIFY(ServerHasXFixes());
    QWidget window;
    // `height` device pixels, which a scaled screen shows one to one.
    QPixmap image(24, height);
    image.setDevicePixelRatio(window.devicePixelRatioF());
    image.fill(Qt::black);
    QVERIFY(PointAt(window, QCursor(image, 0, 0)));
    // Qt places windows in device-independent pixels.
    QCOMPARE(ui::PointerImageHeight(window), qCeil(height / window.devicePixelRatioF()));
  }

  void StandardHeightWithoutXFixes() {
    QVERIFY(!ServerHasXFixes());
    QWidget window;
    QVERIFY(PointAt(window, Qt::IBeamCursor));
    QCOMPARE(ui::PointerImageHeight(window), ui::StandardPointerImageHeight(window.logicalDpiY()));
  }
};

QTEST_MAIN(PointerImageTest)
#include "pointer_image_test.moc"
