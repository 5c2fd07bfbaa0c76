#pragma once

class QWidget;

namespace ui {

// With TITRATION_EXIT_AFTER_FIRST_PAINT=1 in the environment, the program
// ends with exit code 0 once `window` has been painted and put on the screen
// for the first time. The start-up benchmark times the real program from
// exec to that exit; without the variable nothing changes.
void ExitAfterFirstPaintWhenAsked(QWidget& window);

}  // namespace ui
