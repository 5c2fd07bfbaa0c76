#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "ui/platform/frame_extents.h"
#include "ui/platform/x11_connection.h"

namespace ui {

namespace {

// How long a window manager gets to answer; a wait at start-up, so short.
constexpr int kAnswerMilliseconds = 200;

// Whether the window manager lists the request among what it supports; a
// root window without the list has no EWMH window manager at all.
bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const auto supported = x11::GetProperty(
      connection, root, x11::InternAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  return std::find(atoms, atoms + count, request) != atoms + count;
}

}  // namespace

// The EWMH request for the frame extents of a window not yet mapped, sent to
// the root window of the window's own screen: the window manager writes
// them as _NET_FRAME_EXTENTS on the window.
std::optional<QMargins> AnnouncedFrameExtents(QWidget& window) {
  xcb_connection_t* connection = x11::QtConnection();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = x11::RootOf(connection, id);
  const xcb_atom_t request = x11::InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (root == XCB_WINDOW_NONE || !Supports(connection, root, request)) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  const xcb_atom_t extents = x11::InternAtom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kAnswerMilliseconds) {
    const auto answer = x11::GetProperty(connection, id, extents, XCB_ATOM_CARDINAL, 4);
    if (answer && answer->format == 32 && xcb_get_property_value_length(answer.get()) == 16) {
      const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
      // Left, right, top, bottom, in device pixels.
      const qreal ratio = window.devicePixelRatioF();
      return QMargins(qRound(sides[0] / ratio), qRound(sides[2] / ratio), qRound(sides[1] / ratio),
                      qRound(sides[3] / ratio));
    }
    QThread::msleep(5);
  }
  return std::nullopt;
}

}  // namespace ui
