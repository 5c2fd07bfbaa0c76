#include <xcb/xcb.h>

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/platform/bus_autolaunch.h"

namespace ui {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// libdbus's own order: the variable, then the per-user bus socket.
bool SessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime_dir.isEmpty() && QFileInfo::exists(runtime_dir + QStringLiteral("/bus"));
}

xcb_window_t DefaultRootWindow(xcb_connection_t* connection) {
  int screen_number = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen_number) == 0) screen_number = 0;
  std::free(host);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
  return screens.data->root;
}

// The accessibility bus address that at-spi-bus-launcher puts on the root
// window; empty when there is none.
QByteArray AccessibilityBusOnRootWindow(xcb_connection_t* connection) {
  static const char kName[] = "AT_SPI_BUS";
  const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};
  const ReplyPtr<xcb_get_property_reply_t> property(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, DefaultRootWindow(connection),
                                              atom->atom, XCB_ATOM_STRING, 0, 1024),
                             nullptr));
  if (!property || property->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                    xcb_get_property_value_length(property.get()));
}

}  // namespace

void AvoidBusAutolaunch() {
  if (SessionBusKnown()) return;
  if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
    // Other platforms, offscreen among them, may answer with no connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
      const QByteArray address = AccessibilityBusOnRootWindow(x11->connection());
      if (!address.isEmpty()) qputenv("AT_SPI_BUS_ADDRESS", address);
    }
  }
  // No transport is called "disabled", so a connection fails at once.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace ui
