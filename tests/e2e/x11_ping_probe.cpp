// Asks a window whether its program answers, as a window manager does:
// a _NET_WM_PING client message, answered by the program's user-interface
// thread to the root window. Prints the milliseconds until the answer.
//   x11_ping_probe WINDOW-ID TIMEOUT-MS   exit 0 when answered in time
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11_ping_probe WINDOW-ID TIMEOUT-MS\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const long timeoutMs = std::atol(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  // Answers go to the root window with StructureNotify (Qt) or SubstructureNotify.
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  const Time stamp = 4242;

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = static_cast<long>(stamp);
  event.xclient.data.l[2] = static_cast<long>(window);
  const auto start = std::chrono::steady_clock::now();
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  for (;;) {
    while (XPending(display)) {
      XEvent reply;
      XNextEvent(display, &reply);
      if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
          static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
          static_cast<Time>(reply.xclient.data.l[1]) == stamp) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.1f\n", ms);
        return ms <= timeoutMs ? 0 : 1;
      }
    }
    const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (waited > 10.0 * timeoutMs + 5000) {
      std::printf("no answer\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}
