#include "computer_use/desktop_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace velbrin::computer_use {
namespace {

struct FreeX {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

std::optional<std::string> text_property(Display* display, Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                         &format, &count, &after, &raw) != Success ||
      raw == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, FreeX> data(raw);
  if (actual != type || format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

std::optional<unsigned long> cardinal_property(Display* display, Window window, const char* name) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_CARDINAL,
                         &actual, &format, &count, &after, &raw) != Success ||
      raw == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, FreeX> data(raw);
  if (actual != XA_CARDINAL || format != 32 || count != 1) return std::nullopt;
  return *reinterpret_cast<const unsigned long*>(data.get());
}

std::string window_title(Display* display, Window window) {
  if (auto title = text_property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)))
    return *title;
  return text_property(display, window, "WM_NAME", XA_STRING).value_or(std::string{});
}

// The program's own name as it declares it in its class hint.
std::string window_app(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return {};
  std::string app = hint.res_name != nullptr ? hint.res_name : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return app;
}

bool owned_by_this_process(Display* display, Window window) {
  const auto pid = cardinal_property(display, window, "_NET_WM_PID");
  return pid && *pid == static_cast<unsigned long>(::getpid());
}

bool has_wm_state(Display* display, Window window) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "WM_STATE", False), 0, 0, False,
                         AnyPropertyType, &actual, &format, &count, &after, &raw) != Success)
    return false;
  std::unique_ptr<unsigned char, FreeX> data(raw);
  return actual != None;
}

// The top-level window a client asked for: a window manager's frame holds it as a child carrying
// WM_STATE; without a window manager it is the root's child itself.
Window client_of(Display* display, Window frame) {
  if (has_wm_state(display, frame)) return frame;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(display, frame, &root, &parent, &children, &n) == 0) return frame;
  std::unique_ptr<Window, FreeX> owned(children);
  for (unsigned int i = 0; i < n; ++i)
    if (has_wm_state(display, children[i])) return children[i];
  return frame;
}

std::optional<WindowListEntry> listed_window(const XSession& session, Window frame) {
  Display* display = session.display();
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, frame, &attributes) == 0) return std::nullopt;
  if (attributes.map_state != IsViewable || attributes.override_redirect || attributes.c_class == InputOnly)
    return std::nullopt;
  if (attributes.width <= 0 || attributes.height <= 0) return std::nullopt;
  const Window client = client_of(display, frame);
  if (owned_by_this_process(display, client)) return std::nullopt;
  WindowListEntry entry;
  entry.id = static_cast<std::uint32_t>(client);
  entry.title = window_title(display, client);
  entry.app = window_app(display, client);
  entry.x = attributes.x;
  entry.y = attributes.y;
  entry.width = static_cast<std::uint32_t>(attributes.width + 2 * attributes.border_width);
  entry.height = static_cast<std::uint32_t>(attributes.height + 2 * attributes.border_width);
  return entry;
}

Window focused_top_level(Display* display, Window root) {
  Window focused = None;
  int revert = 0;
  XGetInputFocus(display, &focused, &revert);
  // The focus may sit on a child of the top-level window; climb to the root's child.
  while (focused != None && focused != PointerRoot && focused != root) {
    Window tree_root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, focused, &tree_root, &parent, &children, &n) == 0) return None;
    if (children != nullptr) XFree(children);
    if (parent == root) return focused;
    focused = parent;
  }
  return None;
}

bool is_foreground(const XSession& session, Window window) {
  Display* display = session.display();
  const Window focused = focused_top_level(display, session.root());
  return focused != None && (focused == window || client_of(display, focused) == window);
}

void request_activation(const XSession& session, Window window) {
  Display* display = session.display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // a pager-like source: the window manager should not refuse it
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, session.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

expected<void, std::string> move_cursor_to(const XSession& session, std::int32_t x, std::int32_t y) {
  if (XTestFakeMotionEvent(session.display(), -1, x, y, CurrentTime) == 0)
    return fail(std::string("XTEST motion event was refused"));
  XSync(session.display(), False);
  return {};
}

expected<std::vector<WindowListEntry>, std::string> list_top_level_windows(const XSession& session) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(session.display(), session.root(), &root, &parent, &children, &n) == 0)
    return fail(std::string("cannot read the X window tree"));
  std::unique_ptr<Window, FreeX> owned(children);
  std::vector<WindowListEntry> windows;
  // The tree lists the bottom of the stacking order first.
  for (unsigned int i = n; i-- > 0;) {
    if (auto entry = listed_window(session, children[i])) windows.push_back(std::move(*entry));
  }
  return windows;
}

expected<Monitor, std::string> first_monitor(const XSession& session) {
  Display* display = session.display();
  if (ScreenCount(display) <= 0) return fail(std::string("no monitor found"));
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  if (width <= 0 || height <= 0) return fail(std::string("no monitor found"));
  return Monitor{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

expected<void, std::string> bring_window_to_foreground(const XSession& session, std::uint32_t id) {
  const auto window = static_cast<Window>(id);
  if (is_foreground(session, window)) return {};
  Display* display = session.display();
  XMapRaised(display, window);
  request_activation(session, window);
  XSync(display, False);
  // Without a window manager nobody answers the activation request: give the keyboard directly,
  // once the window is viewable.
  for (int attempt = 0; attempt < 25 && !is_foreground(session, window); ++attempt) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    if (is_foreground(session, window)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!is_foreground(session, window)) return fail(std::string("could not bring window to foreground"));
  return {};
}

}  // namespace velbrin::computer_use
