#include "ui/platform/bus_autolaunch.h"

namespace ui {

// Elsewhere Qt reaches accessibility without a session bus.
void AvoidBusAutolaunch() {}

}  // namespace ui
