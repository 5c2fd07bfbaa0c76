// The start-up benchmark's exit after the first paint: not before the
// window is painted, and then only once the whole window has been painted.
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "bench/startup/first_paint_exit.h"

namespace {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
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
  // Installed on a window that is not shown, so never painted, it queues no
  // exit: the loop ends only by the test's own request.
  void UnpaintedWindowLeavesTheLoopRunning() {
    Window window;
    startup::ExitAfterFirstPaint(window.widget);
    QEventLoop loop;
    // Twice queued: behind anything the hook might have queued.
    QMetaObject::invokeMethod(
        &loop,
        [&loop] {
          QMetaObject::invokeMethod(
              &loop, [&loop] { loop.exit(7); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QCOMPARE(loop.exec(), 7);
  }

  void EndsTheLoopAfterTheWholeWindowIsPainted() {
    Window window;
    const PaintCounter window_paints(&window.widget);
    const PaintCounter label_paints(window.label);
    startup::ExitAfterFirstPaint(window.widget);
    window.widget.show();

    QEventLoop loop;
    QCOMPARE(loop.exec(), 0);
    QCOMPARE(window_paints.paints, 1);
    QCOMPARE(label_paints.paints, 1);
  }
};

QTEST_MAIN(FirstPaintExitTest)
#include "first_paint_exit_test.moc"
