// Standard icons made when first drawn look exactly like the base style's.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ui/platform/deferred_icon_style.h"

namespace {

// Asking for a pixmap makes the icon draw itself at that size, so the calls to this are where a
// deferred icon has to produce its picture.
QImage Image(const QIcon& icon, int side) { return icon.pixmap(side, side).toImage(); }

}  // namespace

class DeferredIconStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void SameAsTheBaseStyle_data() {
    // The enum value travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("standard_icon");
    QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("tool bar overflow") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("error box") << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("close button") << int(QStyle::SP_TitleBarCloseButton);
    QTest::newRow("OK button") << int(QStyle::SP_DialogOkButton);
  }
  void SameAsTheBaseStyle() {
    QFETCH(int, standard_icon);
    const auto which = static_cast<QStyle::StandardPixmap>(standard_icon);
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::DeferredIconStyle style;
    // A second Fusion instance rather than base.get(): the unique_ptr deletes its own, so that one
    // must not get another owner.
    style.setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QIcon expected = base->standardIcon(which);
    // Checked before comparing, since two null icons would agree in everything below.
    QVERIFY(!expected.isNull());
    const QIcon deferred = style.standardIcon(which);
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.availableSizes(), expected.availableSizes());
    for (int side : {16, 32, 48}) {
      QCOMPARE(deferred.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
      QCOMPARE(Image(deferred, side), Image(expected, side));
    }
  }

  void CopiesShareTheIcon() {
    ui::DeferredIconStyle style;
    const QIcon first = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QIcon copy = first;
    // While first still refers to the same icon data, detaching gives copy its own. The copy is
    // then drawn before first has been drawn at all, so it cannot rely on a picture made earlier.
    copy.detach();
    QVERIFY(!Image(copy, 16).isNull());
    QCOMPARE(Image(copy, 16), Image(first, 16));
  }

  void TheAskingWidgetMayGoFirst() {
    ui::DeferredIconStyle style;
    auto widget = std::make_unique<QWidget>();
    const QIcon icon = style.standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget.get());
    // The widget goes before the first drawing; an icon that still used the pointer then would
    // reach a destroyed object.
    widget.reset();
    QVERIFY(!Image(icon, 32).isNull());
  }
};

QTEST_MAIN(DeferredIconStyleTest)
#include "deferred_icon_style_test.moc"
