#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>

#include "ui/platform/bus_autolaunch.h"
#include "ui/platform/x11_connection.h"

namespace ui {

namespace {

// libdbus's own order: the variable, then the per-user bus socket.
bool SessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime_dir.isEmpty() && QFileInfo::exists(runtime_dir + QStringLiteral("/bus"));
}

// The accessibility bus address that at-spi-bus-launcher puts on the root
// window of its display's default screen; empty when there is none.
QByteArray AccessibilityBusOnRootWindow(xcb_connection_t* connection) {
  const xcb_atom_t atom = x11::InternAtom(connection, "AT_SPI_BUS", true);
  if (atom == XCB_ATOM_NONE) return {};
  const auto property =
      x11::GetProperty(connection, x11::DefaultRoot(connection), atom, XCB_ATOM_STRING, 1024);
  if (!property || property->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                    xcb_get_property_value_length(property.get()));
}

}  // namespace

void AvoidBusAutolaunch() {
  if (SessionBusKnown()) return;
  if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
    if (xcb_connection_t* connection = x11::QtConnection()) {
      const QByteArray address = AccessibilityBusOnRootWindow(connection);
      if (!address.isEmpty()) qputenv("AT_SPI_BUS_ADDRESS", address);
    }
  }
  // No transport is called "disabled", so a connection fails at once.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace ui
