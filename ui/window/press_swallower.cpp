/*
 * Arms an application-wide event filter that eats one mouse press, and removes it after that press
 * or when the zero timer fires, whichever comes first.
 */
#include "ui/window/press_swallower.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace ui {

PressSwallower::PressSwallower(QObject* parent) : QObject(parent) {}

void PressSwallower::SwallowPendingPress() {
  if (armed_) return;
  armed_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  QTimer::singleShot(0, this, &PressSwallower::Disarm);
}

bool PressSwallower::eventFilter(QObject*, QEvent* event) {
  if (armed_ && event->type() == QEvent::MouseButtonPress) {
    Disarm();
    return true;
  }
  return false;
}

void PressSwallower::Disarm() {
  // The timer still fires after a swallowed press, so a repeat does nothing.
  if (!armed_) return;
  armed_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
}

}  // namespace ui
