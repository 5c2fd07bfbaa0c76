#pragma once

class QWidget;

namespace startup {

// Ends the program with exit code 0 once `window` has been painted and put
// on the screen for the first time: the end of the start-up the benchmark
// times. Only the benchmark's builds link it.
void ExitAfterFirstPaint(QWidget& window);

}  // namespace startup
