// Test helper: holds a text as the X server's CLIPBOARD and PRIMARY selections, as an editor
// that copied it would, and hands it to whoever asks (as UTF8_STRING) until the time is up.
//   x_selection TEXT SECONDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// The server went away (the test is over): nothing to report.
int serverGone(Display*) { std::exit(0); }

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  XSetIOErrorHandler(serverGone);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_selection: no display\n");
    return 1;
  }
  const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False), utf8 = XInternAtom(display, "UTF8_STRING", False),
             targets = XInternAtom(display, "TARGETS", False);
  XSetSelectionOwner(display, clipboard, owner, CurrentTime);
  XSetSelectionOwner(display, XA_PRIMARY, owner, CurrentTime);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
  while (std::chrono::steady_clock::now() < end) {
    if (!XPending(display)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = r.property ? r.property : r.target;
    if (r.target == targets) {
      Atom offered[] = {targets, utf8};
      XChangeProperty(display, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 2);
    } else if (r.target == utf8 || r.target == XA_STRING) {
      XChangeProperty(display, r.requestor, reply.property, r.target, 8, PropModeReplace,
                      reinterpret_cast<unsigned char*>(argv[1]), int(std::strlen(argv[1])));
    } else {
      reply.property = None;
    }
    XSendEvent(display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }
  XCloseDisplay(display);
  return 0;
}
