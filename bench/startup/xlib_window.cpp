// The floor for a window program's start-up: a bare Xlib window that is
// mapped, drawn once on its first Expose and synced with the server.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("xlib_window: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 191, 107, 288, 255, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != Expose);
  GC gc = DefaultGC(display, screen);
  XFillRectangle(display, window, gc, 16, 128, 241, 49);
  XDrawString(display, window, gc, 8, 20, "Okey", 4);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
