// Watches the X server for the first top-level window of a process and
// reports its size when it is mapped and every size it takes in the next
// 1.5 s, then the frame extents the window manager gave it:
//   mapped W H / resized W H / extents LEFT RIGHT TOP BOTTOM
// Prints "ready" once it is listening, so that the program can be started.
// Usage: first_map_watch PID
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

long Cardinal(Display* display, Window window, const char* name, int index) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 8, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && static_cast<int>(count) > index) {
    value = reinterpret_cast<long*>(data)[index];
  }
  if (data != nullptr) XFree(data);
  return value;
}

// Windows come and go while they are watched; a request about one already
// gone is no fault of the watcher's.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const long pid = std::atol(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSetErrorHandler(IgnoreError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  using Clock = std::chrono::steady_clock;
  std::set<Window> watched;
  Window client = None;
  Clock::time_point mapped_at;
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < give_up) {
    if (client != None && Clock::now() - mapped_at > std::chrono::milliseconds(1500)) break;
    if (XPending(display) == 0) {
      struct timespec pause {
        0, 2'000'000
      };
      nanosleep(&pause, nullptr);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && watched.insert(event.xcreatewindow.window).second) {
      XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
    } else if (event.type == MapNotify && client == None && watched.count(event.xmap.window) &&
               Cardinal(display, event.xmap.window, "_NET_WM_PID", 0) == pid) {
      client = event.xmap.window;
      mapped_at = Clock::now();
      XWindowAttributes attributes;
      XGetWindowAttributes(display, client, &attributes);
      std::printf("mapped %d %d\n", attributes.width, attributes.height);
    } else if (event.type == ConfigureNotify && client != None &&
               event.xconfigure.window == client) {
      std::printf("resized %d %d\n", event.xconfigure.width, event.xconfigure.height);
    }
  }
  if (client == None) return 1;
  std::printf("extents %ld %ld %ld %ld\n", Cardinal(display, client, "_NET_FRAME_EXTENTS", 0),
              Cardinal(display, client, "_NET_FRAME_EXTENTS", 1),
              Cardinal(display, client, "_NET_FRAME_EXTENTS", 2),
              Cardinal(display, client, "_NET_FRAME_EXTENTS", 3));
  XCloseDisplay(display);
  return 0;
}
