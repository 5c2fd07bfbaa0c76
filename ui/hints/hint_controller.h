#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "ui/hints/hint_timing.h"

class QWidget;

namespace ui {

class HintWindow;

// Shows the hint of a control with a tooltip text after the pause and hides
// it after the hide pause, both taken from the application's style. Watches
// the whole application for the events that cancel a hint; Qt's own
// tooltips are suppressed so that these rules alone apply, except those of
// item views' cells, which no hint stands for.
class HintController : public QObject {
  Q_OBJECT

 public:
  explicit HintController(QObject* parent);
  ~HintController() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(int steps);
  void PauseElapsed();
  void HidePauseElapsed();

  HintTiming timing_;
  QPointer<QWidget> control_;
  QTimer pause_;
  QTimer hide_pause_;
  std::unique_ptr<HintWindow> window_;
};

}  // namespace ui
