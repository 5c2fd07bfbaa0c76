/*
 * Turns application events into inputs for HintTiming and carries out the steps it returns on two
 * timers and the hint window. The timers' timeouts feed back into the same logic, so every change
 * of state passes through Apply(). Events are only observed and passed on, apart from the tooltip
 * events held back from Qt.
 */
#include "ui/hints/hint_controller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include "ui/hints/hint_style.h"
#include "ui/hints/hint_window.h"
#include "ui/platform/pointer_image.h"

namespace ui {

namespace {

// The part of a tooltip text that the hint shows: up to the first "|".
QString HintText(const QWidget* widget) { return widget->toolTip().section(u'|', 0, 0); }

bool HasHint(const QObject* object) {
  return object->isWidgetType() && !static_cast<const QWidget*>(object)->toolTip().isEmpty();
}

bool Cancels(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
    case QEvent::ContextMenu:
      return true;
    // Only leaving the active state cancels; becoming active does not.
    case QEvent::ApplicationStateChange:
      return static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() !=
             Qt::ApplicationActive;
    default:
      return false;
  }
}

// The cells of an item view have tooltips of their own, from the view's
// delegate, that no hint stands for: they keep Qt's tooltip.
bool IsItemViewport(const QObject* object) {
  const auto* view = qobject_cast<const QAbstractItemView*>(object->parent());
  return view != nullptr && view->viewport() == object;
}

}  // namespace

HintController::HintController(QObject* parent)
    : QObject(parent), window_(std::make_unique<HintWindow>()) {
  pause_.setSingleShot(true);
  hide_pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &HintController::PauseElapsed);
  connect(&hide_pause_, &QTimer::timeout, this, &HintController::HidePauseElapsed);
}

// Defined here because the unique_ptr needs the complete HintWindow, which the header only
// declares.
HintController::~HintController() = default;

bool HintController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      return !IsItemViewport(watched);
    case QEvent::Enter:
      if (HasHint(watched)) {
        auto* widget = static_cast<QWidget*>(watched);
        // Moves inside the control restart the pause, so they must arrive.
        widget->setMouseTracking(true);
        control_ = widget;
        Apply(timing_.PointerOver(widget));
      }
      break;
    case QEvent::MouseMove:
      // Moves with a button held do not restart the pause. The timing compares bare addresses,
      // which works for both pointer types because QObject is QWidget's first base.
      if (watched == timing_.Control() &&
          static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
        Apply(timing_.PointerOver(watched));
      }
      break;
    case QEvent::Leave:
      Apply(timing_.PointerLeft(watched));
      break;
    default:
      if (Cancels(event)) Apply(timing_.Cancel());
      break;
  }
  return false;
}

// Stopping comes before starting, since one call can ask for both: going from a pausing control to
// another gives 2 | 1 = 3 and must end with the pause running.
void HintController::Apply(int steps) {
  const QStyle* style = QApplication::style();
  if (steps & HintTiming::kStopPause) pause_.stop();
  if (steps & HintTiming::kStartPause) {
    pause_.start(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
  }
  if (steps & HintTiming::kHide) {
    hide_pause_.stop();
    window_->hide();
  }
  // The QPointer turns null if the control is destroyed, and then nothing is shown.
  if ((steps & HintTiming::kShow) && control_) {
    window_->ShowAt(HintText(control_), QCursor::pos(), PointerImageHeight(*control_),
                    control_->layoutDirection());
    hide_pause_.start(style->styleHint(HintStyle::kHintHidePause));
  }
}

// The conditions are checked now, as they may have changed during the pause. If they fail, the
// timing stays in its pausing phase, so the next move over the control starts the pause again.
void HintController::PauseElapsed() {
  const bool may_show = control_ && control_->underMouse() &&
                        QGuiApplication::applicationState() == Qt::ApplicationActive &&
                        !HintText(control_).isEmpty();
  Apply(timing_.PauseElapsed(may_show));
}

void HintController::HidePauseElapsed() { Apply(timing_.HidePauseElapsed()); }

}  // namespace ui
