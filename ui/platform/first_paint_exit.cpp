#include "ui/platform/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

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

void ExitAfterFirstPaintWhenAsked(QWidget& window) {
  if (qEnvironmentVariable("TITRATION_EXIT_AFTER_FIRST_PAINT") != QLatin1String("1")) return;
  window.installEventFilter(new FirstPaintExit(&window));
}

}  // namespace ui
