#pragma once

#include <QObject>

namespace ui {

// Keeps the mouse press that is on its way from acting. A press on another
// control moves the focus first; when the mass field's exit handler then
// reports an error, the user has answered the box since, and the press
// would otherwise reach its control late, leaving a button held down or
// running the calculation into the same error again.
class PressSwallower : public QObject {
  Q_OBJECT

 public:
  explicit PressSwallower(QObject* parent);

  // Swallows the next press if it comes before the loop's next turn.
  void SwallowPendingPress();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Disarm();

  bool armed_ = false;
};

}  // namespace ui
