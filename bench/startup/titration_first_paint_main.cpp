// The start-up benchmark's build of titration: the window program as users
// run it, except that it ends with exit code 0 right after its window's
// first paint. The benchmark times it from exec to that exit; the tests run
// it where the program must end by itself. Never installed.
#include "app/window_program.h"
#include "bench/startup/first_paint_exit.h"

int main(int argc, char** argv) {
  return app::RunWindowProgram(argc, argv, startup::ExitAfterFirstPaint);
}
