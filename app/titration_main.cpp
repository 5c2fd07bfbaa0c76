// titration: the window program. The shell runs it around the main window;
// the History window keeps and shows what its presses showed.
#include "app/window_program.h"

int main(int argc, char** argv) { return app::RunWindowProgram(argc, argv); }
