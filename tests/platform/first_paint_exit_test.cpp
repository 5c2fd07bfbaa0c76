// The benchmark's exit after the first paint: on only with the variable set
// to 1, and then only once the whole window has been painted.
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "ui/platform/first_paint_exit.h"

namespace {

constexpr char kVariable[] = "TITRATION_EXIT_AFTER_FIRST_PAINT";

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && ++paints == 1 && after_first_paint) {
      // Twice queued: behind whatever the paint pass itself queues.
      QMetaObject::invokeMethod(
          this,
          [this] { QMetaObject::invokeMethod(this, after_first_paint, Qt::QueuedConnection); },
          Qt::QueuedConnection);
    }
    return false;
  }
  int paints = 0;
  std::function<void()> after_first_paint;
};

// A window with a child, so that "the whole window" means more than one
// paint event.
struct Window {
  Window() : label(new QLabel(QStringLiteral("text"), &widget)) {
    (new QVBoxLayout(&widget))->addWidget(label);
  }
  QWidget widget;
  QLabel* label;
};

}  // namespace

class FirstPaintExitTest : public QObject {
  Q_OBJECT

 private slots:
  void OffLeavesTheLoopRunning_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("unset") << QByteArray();
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("yes") << QByteArray("yes");
  }
  void OffLeavesTheLoopRunning() {
    QFETCH(QByteArray, value);
    if (value.isNull()) {
      qunsetenv(kVariable);
    } else {
      qputenv(kVariable, value);
    }
    Window window;
    QEventLoop loop;
    PaintCounter counter(&window.widget);
    counter.after_first_paint = [&loop] { loop.exit(7); };
    ui::ExitAfterFirstPaintWhenAsked(window.widget);
    window.widget.show();
    // An exit the hook queued would come first and end the loop with 0.
    QCOMPARE(loop.exec(), 7);
  }

  void OnEndsTheLoopAfterTheWholeWindowIsPainted() {
    qputenv(kVariable, "1");
    Window window;
    const PaintCounter window_paints(&window.widget);
    const PaintCounter label_paints(window.label);
    ui::ExitAfterFirstPaintWhenAsked(window.widget);
    window.widget.show();

    QEventLoop loop;
    QCOMPARE(loop.exec(), 0);
    QCOMPARE(window_paints.paints, 1);
    QCOMPARE(label_paints.paints, 1);
  }
};

QTEST_MAIN(FirstPaintExitTest)
#include "first_paint_exit_test.moc"
