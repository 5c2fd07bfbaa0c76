#include <poll.h>

#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>

#include "ui/platform/frame_extents.h"
#include "ui/platform/x11_connection.h"

namespace ui {

namespace {

// How long a window manager gets to answer; a wait at start-up, so short.
constexpr std::chrono::milliseconds kAnswerTime{200};

// Left, right, top, bottom, in device pixels.
using Sides = std::array<std::uint32_t, 4>;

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

void RequestFrameExtents(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                         xcb_atom_t request) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

std::optional<Sides> ReadExtents(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t extents) {
  const auto answer = x11::GetProperty(connection, window, extents, XCB_ATOM_CARDINAL, 4);
  if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) != 16) {
    return std::nullopt;
  }
  const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get()));
  return Sides{sides[0], sides[1], sides[2], sides[3]};
}

bool IsNewValueOf(const xcb_generic_event_t& event, xcb_window_t window, xcb_atom_t property) {
  // The top bit marks an event sent by a client rather than the server.
  if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
  return change.window == window && change.atom == property &&
         change.state == XCB_PROPERTY_NEW_VALUE;
}

// Sleeps on the connection until the window manager writes the window's
// frame extents, or until the time is up; the events of `connection` are
// this wait's alone.
std::optional<Sides> AwaitExtents(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t extents) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kAnswerTime;
  for (;;) {
    // Drains what xcb has read already before sleeping on the socket.
    while (const x11::ReplyPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if (IsNewValueOf(*event, window, extents)) return ReadExtents(connection, window, extents);
    }
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero() || xcb_connection_has_error(connection) != 0) {
      return std::nullopt;
    }
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&socket, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
}

}  // namespace

// The EWMH request for the frame extents of a window not yet mapped, sent to
// the root window of the window's own screen: the window manager writes
// them as _NET_FRAME_EXTENTS on the window, and the property change is
// awaited as an event. Qt's event reader takes every event on Qt's
// connection, so the request and the wait use a connection of their own.
std::optional<QMargins> AnnouncedFrameExtents(QWidget& window) {
  xcb_connection_t* qt = x11::QtConnection();
  if (qt == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Asked on Qt's connection, whose replies come back to the asker: without
  // a window manager that answers, no connection of its own is opened.
  const xcb_window_t root = x11::RootOf(qt, id);
  const xcb_atom_t request = x11::InternAtom(qt, "_NET_REQUEST_FRAME_EXTENTS");
  if (root == XCB_WINDOW_NONE || !Supports(qt, root, request)) return std::nullopt;
  // The reply to RootOf showed that the server has made the window, so
  // another connection may name it.
  const x11::ConnectionPtr own = x11::ConnectToQtDisplay();
  if (!own) return std::nullopt;
  xcb_connection_t* connection = own.get();

  // Property changes are selected before the request goes out, so the
  // answer cannot come before the wait is set up for it.
  const xcb_atom_t extents = x11::InternAtom(connection, "_NET_FRAME_EXTENTS");
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
  RequestFrameExtents(connection, root, id, request);
  xcb_flush(connection);
  const std::optional<Sides> sides = AwaitExtents(connection, id, extents);
  if (!sides) return std::nullopt;
  const qreal ratio = window.devicePixelRatioF();
  const auto logical = [ratio](std::uint32_t side) { return qRound(side / ratio); };
  return QMargins(logical((*sides)[0]), logical((*sides)[2]), logical((*sides)[1]),
                  logical((*sides)[3]));
}

}  // namespace ui
