#pragma once

#include <QString>

namespace ui {

// The system's name of the user running the program, who standardises a
// lot or makes one current; empty when the system gives none.
QString LoginName();

}  // namespace ui
