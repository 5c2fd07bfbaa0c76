// titration: the window program. Everything happens in the shell.
#include "ui/run.h"

int main(int argc, char** argv) { return ui::Run(argc, argv); }
