#pragma once

// The X11 parts of the platform layer share these: replies that free
// themselves, atoms, properties and root windows, on Qt's connection to the
// X server or on one of their own to the same display. X11 builds only.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace ui::x11 {

// xcb hands over every reply and event for the caller to free().
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using ConnectionPtr = std::unique_ptr<xcb_connection_t, Disconnect>;

// Qt's connection to the X server; none on other platforms, offscreen
// among them.
xcb_connection_t* QtConnection();

// A connection of the caller's own to the display Qt draws on, for events
// that Qt's event reader would otherwise take; none where there is no Qt
// connection or the server refuses.
ConnectionPtr ConnectToQtDisplay();

// The atom named `name`; XCB_ATOM_NONE if the request fails or, with
// `only_if_exists`, if the server has no atom by that name.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name,
                      bool only_if_exists = false);

// The first `length` 32-bit units of a window's property of the given type;
// none if the request fails.
ReplyPtr<xcb_get_property_reply_t> GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type,
                                               std::uint32_t length);

// The root window of the screen Qt opens its windows on: the display name's
// screen (":0.1" is screen 1), as Qt took it when it connected.
xcb_window_t DefaultRoot(xcb_connection_t* connection);

// The root window of the screen `window` is on; XCB_WINDOW_NONE if the
// window does not exist.
xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window);

}  // namespace ui::x11
