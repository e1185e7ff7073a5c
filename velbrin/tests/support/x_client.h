#pragma once

// A test's own X client on a private server: finding a program's top-level window by its title,
// screenshots through GetImage, and a keyboard driven through the XTEST extension.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velbrin::test_support {

inline std::optional<std::string> utf8_property(Display* display, Window window, const char* name) {
  const Atom property = XInternAtom(display, name, False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::string text(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

// A window the program replaces can vanish between finding and reading it: the failed request
// then gives nothing instead of ending the test process.
inline void tolerate_vanished_windows() {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

// The first of the window's mapped children, itself included, whose title `matches` accepts.
inline std::optional<Window> titled_child(Display* display, Window window,
                                          const std::function<bool(std::string_view title)>& matches,
                                          int depth) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  const std::optional<std::string> title = utf8_property(display, window, "_NET_WM_NAME");
  if (title && matches(*title)) return window;
  if (depth == 0) return std::nullopt;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = titled_child(display, children[i], matches, depth - 1);
  if (children != nullptr) XFree(children);
  return found;
}

// A mapped top-level window whose title `matches` accepts; under a window manager, the one
// inside the manager's frame.
inline std::optional<Window> find_window(Display* display,
                                         const std::function<bool(std::string_view title)>& matches) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
    return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) found = titled_child(display, children[i], matches, 1);
  if (children != nullptr) XFree(children);
  return found;
}

// A mapped top-level window with this title.
inline std::optional<Window> find_window(Display* display, const std::string& title) {
  return find_window(display, [&](std::string_view shown) { return shown == title; });
}

// Pixels as RGB bytes, row by row.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

inline Shot grab(Display* display, Window window, int x, int y, int width, int height) {
  Shot shot{width, height, {}};
  XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  shot.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      shot.rgb.push_back((pixel >> 16) & 0xFF);
      shot.rgb.push_back((pixel >> 8) & 0xFF);
      shot.rgb.push_back(pixel & 0xFF);
    }
  }
  XDestroyImage(image);
  return shot;
}

// The whole window, also written to `file` as a PPM for a person to look at.
inline Shot screenshot(Display* display, Window window, int width, int height,
                       const std::filesystem::path& file) {
  Shot shot = grab(display, window, 0, 0, width, height);
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  return shot;
}

// Keys pressed as a user would through the server (the program cannot tell them from a keyboard).
class XKeyboard {
 public:
  explicit XKeyboard(Display* display) : display_(display) {}

  static bool available(Display* display) {
    int event, error, major, minor;
    return XTestQueryExtension(display, &event, &error, &major, &minor) == True;
  }

  // Holds the modifiers, taps the key, releases in reverse order.
  void chord(std::initializer_list<KeySym> modifiers, KeySym key) {
    for (const KeySym modifier : modifiers) send(modifier, true);
    tap(key);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) send(*it, false);
    XFlush(display_);
  }

  void tap(KeySym key) {
    send(key, true);
    send(key, false);
    XFlush(display_);
  }

  // ASCII text; characters on the shifted level of their key are typed with Shift.
  void type(std::string_view text) {
    for (const char c : text) type_char(c);
  }

  void type_char(char c) {
    const KeySym symbol = c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code == 0) return;
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
    if (shifted) send(XK_Shift_L, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) send(XK_Shift_L, false);
    XFlush(display_);
  }

 private:
  void send(KeySym symbol, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down ? True : False, CurrentTime);
  }

  Display* display_;
};

// Gives the window the keyboard (there is no window manager to do it) and waits until it has it.
inline bool focus_window(Display* display, Window window) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    Window focused;
    int revert;
    XGetInputFocus(display, &focused, &revert);
    if (focused == window) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The window manager's close request (what the close button of a frame sends).
inline void send_close_request(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Puts `keysym` alone on the key at `keycode`, as a user's layout or remapping would.
inline void map_key(Display* display, KeyCode keycode, KeySym keysym) {
  int per_keycode = 0;
  KeySym* current = XGetKeyboardMapping(display, keycode, 1, &per_keycode);
  XFree(current);
  std::vector<KeySym> syms(static_cast<std::size_t>(per_keycode), NoSymbol);
  syms[0] = keysym;
  XChangeKeyboardMapping(display, keycode, per_keycode, syms.data(), 1);
  XSync(display, False);
}

// Whether no level of the key at `keycode` has a symbol.
inline bool key_is_spare(Display* display, KeyCode keycode) {
  int per_keycode = 0;
  KeySym* current = XGetKeyboardMapping(display, keycode, 1, &per_keycode);
  bool spare = true;
  for (int level = 0; level < per_keycode; ++level) spare = spare && current[level] == NoSymbol;
  XFree(current);
  return spare;
}

// Gives each keysym the layout has no key for a spare key of its own, as a keyboard with those
// keys has them; false when the server has too few spare keys.
inline bool map_spare_keys(Display* display, std::initializer_list<KeySym> keysyms) {
  int code = 0;
  int last = 0;
  XDisplayKeycodes(display, &code, &last);
  for (const KeySym keysym : keysyms) {
    if (XKeysymToKeycode(display, keysym) != 0) continue;
    while (code <= last && !key_is_spare(display, static_cast<KeyCode>(code))) ++code;
    if (code > last) return false;
    map_key(display, static_cast<KeyCode>(code++), keysym);
  }
  return true;
}

// Presses the keys in order and releases them in reverse, as a user types a chord.
inline void press_chord(Display* display, std::initializer_list<KeySym> keys) {
  for (const KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
  }
  XFlush(display);
}

}  // namespace velbrin::test_support
