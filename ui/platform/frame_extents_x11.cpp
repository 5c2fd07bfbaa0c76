#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/platform/frame_extents.h"

// After Qt's headers, like every X header.
#include <xcb/xcb.h>

namespace ui {

namespace {

// How long a window manager gets to answer; a wait at start-up, so short.
constexpr int kAnswerMilliseconds = 200;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t property, xcb_atom_t type, uint32_t length) {
  return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr));
}

// Whether the window manager lists the request among what it supports; a
// root window without the list has no EWMH window manager at all.
bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const auto supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  return std::find(atoms, atoms + count, request) != atoms + count;
}

}  // namespace

// The EWMH request for the frame extents of a window not yet mapped: the
// window manager writes them as _NET_FRAME_EXTENTS on the window.
std::optional<QMargins> AnnouncedFrameExtents(QWidget& window) {
  // The offscreen platform answers too, but with no connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (screen == nullptr || !Supports(connection, screen->root, request)) return std::nullopt;

  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kAnswerMilliseconds) {
    const auto answer = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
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
