/*
 * Ties X11 requests to the display Qt uses. The display name, default screen and shared connection
 * all come from Qt's native interface, so a connection opened here reaches the same server.
 * InternAtom, GetProperty and RootOf each send one request and block until its reply arrives.
 */
#include <QGuiApplication>

#include "ui/platform/x11_connection.h"

// After Qt's headers: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>

namespace ui::x11 {

namespace {

const QNativeInterface::QX11Application* QtX11() {
  return qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                            : nullptr;
}

// Qt opens the display through Xlib where it has it: the name it used, and
// the screen that name gives. Without Xlib it connects to $DISPLAY.
const char* QtDisplayName() {
  const auto* x11 = QtX11();
  return x11 != nullptr && x11->display() != nullptr ? XDisplayString(x11->display()) : nullptr;
}

int QtDefaultScreen() {
  const auto* x11 = QtX11();
  if (x11 != nullptr && x11->display() != nullptr) return DefaultScreen(x11->display());
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // Zero means the name could not be parsed, so the first screen is taken.
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  return screen;
}

}  // namespace

xcb_connection_t* QtConnection() {
  const auto* x11 = QtX11();
  return x11 != nullptr ? x11->connection() : nullptr;
}

ConnectionPtr ConnectToQtDisplay() {
  if (QtConnection() == nullptr) return nullptr;
  ConnectionPtr connection(xcb_connect(QtDisplayName(), nullptr));
  // xcb_connect returns an object even when it fails, so the error is asked for separately; the
  // pointer still disconnects that object.
  if (xcb_connection_has_error(connection.get()) != 0) return nullptr;
  return connection;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name, bool only_if_exists) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, only_if_exists ? 1 : 0,
                                            static_cast<uint16_t>(name.size()), name.data()),
                            nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPtr<xcb_get_property_reply_t> GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type,
                                               std::uint32_t length) {
  // The zeros keep the property in place and read from its start. A missing property still gives a
  // reply, with format 0 and no data, so callers check format and length.
  return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr));
}

xcb_window_t DefaultRoot(xcb_connection_t* connection) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // `rem` counts the current screen too, so the walk stops on the last one: with two screens,
  // number 1 steps once, and number 5 also ends on the second.
  for (int i = QtDefaultScreen(); i > 0 && screens.rem > 1; --i) xcb_screen_next(&screens);
  return screens.data->root;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace ui::x11
