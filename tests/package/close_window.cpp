// Asks a top-level window to close the way a window manager does when the
// user presses Alt+F4 or clicks the close button: with a WM_DELETE_WINDOW
// message. The test display runs no window manager, so this stands in.
// Usage: close_window WINDOW-ID (decimal, as xdotool prints it).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool TakesPart(Display* display, Window window, Atom protocol) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == protocol;
  XFree(protocols);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: close_window WINDOW-ID\n", stderr);
    return 64;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("close_window: cannot open the display\n", stderr);
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 10);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // A window manager kills a window that does not take part in the protocol;
  // that would be no close at all.
  if (!TakesPart(display, window, delete_window)) {
    std::fprintf(stderr, "close_window: window %lu does not accept WM_DELETE_WINDOW\n", window);
    XCloseDisplay(display);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);  // flushes the message out
  return 0;
}
