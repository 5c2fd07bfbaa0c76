#include "bench/startup/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace startup {

namespace {

class FirstPaintExit : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The window's first paint event opens one pass that paints every
      // child and flushes the result to the screen; the exit is queued
      // behind that pass.
      QMetaObject::invokeMethod(
          qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void ExitAfterFirstPaint(QWidget& window) {
  window.installEventFilter(new FirstPaintExit(&window));
}

}  // namespace startup
