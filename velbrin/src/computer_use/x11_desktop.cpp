#include "computer_use/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <thread>

#include "base/unicode_text.h"
#include "computer_use/key_chord.h"
#include "computer_use/png_image.h"

namespace velbrin::computer_use {
namespace {

constexpr std::chrono::milliseconds kMappingSettle{50};

struct Rect {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
};

KeySym named_keysym(NamedKey key) {
  switch (key) {
    case NamedKey::Return:
      return XK_Return;
    case NamedKey::Tab:
      return XK_Tab;
    case NamedKey::Escape:
      return XK_Escape;
    case NamedKey::Space:
      return XK_space;
    case NamedKey::Backspace:
      return XK_BackSpace;
    case NamedKey::Delete:
      return XK_Delete;
    case NamedKey::Home:
      return XK_Home;
    case NamedKey::End:
      return XK_End;
    case NamedKey::PageUp:
      return XK_Page_Up;
    case NamedKey::PageDown:
      return XK_Page_Down;
    case NamedKey::Up:
      return XK_Up;
    case NamedKey::Down:
      return XK_Down;
    case NamedKey::Left:
      return XK_Left;
    case NamedKey::Right:
      break;
  }
  return XK_Right;
}

KeySym modifier_keysym(Modifier modifier) {
  switch (modifier) {
    case Modifier::Control:
      return XK_Control_L;
    case Modifier::Shift:
      return XK_Shift_L;
    case Modifier::Alt:
      return XK_Alt_L;
    case Modifier::Meta:
      break;
  }
  return XK_Super_L;
}

KeySym character_keysym(char32_t c) {
  if (c == '\n' || c == '\r') return XK_Return;
  if (c == '\t') return XK_Tab;
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return static_cast<KeySym>(c);
  return static_cast<KeySym>(0x01000000 | c);
}

int shift_of(unsigned long mask) { return mask == 0 ? 0 : std::countr_zero(mask); }

class X11Desktop final : public DesktopOperations {
 public:
  X11Desktop() : display_(XOpenDisplay(nullptr)) {
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
  }
  ~X11Desktop() override {
    if (display_) XCloseDisplay(display_);
  }

  expected<std::vector<std::uint8_t>, std::string> capture_monitor_png() override {
    auto size = monitor_size();
    if (!size) return fail(size.error());
    return capture({0, 0, size->width, size->height});
  }

  expected<std::vector<std::uint8_t>, std::string> capture_window_png(std::uint32_t id) override {
    auto windows = list_top_level_windows();
    if (!windows) return fail(windows.error());
    auto found = std::ranges::find(*windows, id, &WindowInfo::id);
    if (found == windows->end()) return fail(fmt::format("window {} not found", id));
    // The window's pixels as they are on the screen, clipped to it.
    auto size = monitor_size();
    if (!size) return fail(size.error());
    const int left = std::max(found->x, 0), top = std::max(found->y, 0);
    const int right = std::min<long>(static_cast<long>(found->x) + found->width, size->width);
    const int bottom = std::min<long>(static_cast<long>(found->y) + found->height, size->height);
    if (right <= left || bottom <= top) return fail(fmt::format("window {} is not on the screen", id));
    return capture({left, top, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top)});
  }

  expected<ScreenSize, std::string> monitor_size() override {
    if (auto open = check_display(); !open) return fail(open.error());
    if (ScreenCount(display_) < 1) return fail(std::string("no monitor found"));
    Screen* screen = DefaultScreenOfDisplay(display_);
    return ScreenSize{static_cast<std::uint32_t>(WidthOfScreen(screen)),
                      static_cast<std::uint32_t>(HeightOfScreen(screen))};
  }

  expected<std::vector<WindowInfo>, std::string> list_top_level_windows() override {
    if (auto open = check_display(); !open) return fail(open.error());
    const Window root = DefaultRootWindow(display_);
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root_return, &parent, &children, &count))
      return fail(std::string("could not list the X windows"));
    std::vector<WindowInfo> windows;
    // The tree lists bottom to top; the list goes from the top.
    for (unsigned i = count; i-- > 0;) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable ||
          attributes.override_redirect || attributes.c_class != InputOutput)
        continue;
      WindowInfo info;
      info.id = static_cast<std::uint32_t>(children[i]);
      info.title = title_of(children[i]);
      info.app = app_of(children[i]);
      info.x = attributes.x;
      info.y = attributes.y;
      info.width = static_cast<std::uint32_t>(attributes.width);
      info.height = static_cast<std::uint32_t>(attributes.height);
      windows.push_back(std::move(info));
    }
    if (children) XFree(children);
    return windows;
  }

  expected<void, std::string> bring_window_to_foreground(std::uint32_t id) override {
    if (auto open = check_display(); !open) return fail(open.error());
    auto windows = list_top_level_windows();
    if (!windows) return fail(windows.error());
    if (std::ranges::find(*windows, id, &WindowInfo::id) == windows->end())
      return fail(std::string("could not bring window to foreground"));
    const auto window = static_cast<Window>(id);
    XMapRaised(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus != window) return fail(std::string("could not bring window to foreground"));
    return {};
  }

  expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) override {
    if (auto ready = check_input(); !ready) return ready;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
    return {};
  }

  expected<void, std::string> click_at(std::int32_t x, std::int32_t y, const std::string& button,
                                       std::uint32_t count) override {
    if (auto moved = move_cursor_to(x, y); !moved) return moved;
    const unsigned number = button == "right" ? 3 : button == "middle" ? 2 : 1;
    for (std::uint32_t i = 0; i < std::max<std::uint32_t>(count, 1); ++i) {
      XTestFakeButtonEvent(display_, number, True, CurrentTime);
      XTestFakeButtonEvent(display_, number, False, CurrentTime);
    }
    XSync(display_, False);
    return {};
  }

  expected<void, std::string> scroll_wheel(std::int32_t dy) override {
    if (auto ready = check_input(); !ready) return ready;
    const unsigned button = dy > 0 ? 5 : 4;
    for (std::int64_t i = 0; i < std::abs(static_cast<std::int64_t>(dy)); ++i) {
      XTestFakeButtonEvent(display_, button, True, CurrentTime);
      XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XSync(display_, False);
    return {};
  }

  expected<void, std::string> type_unicode_text(const std::string& text) override {
    if (auto ready = check_input(); !ready) return ready;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = 0;
      const char32_t c = utf8_decode_at(text, at, length);
      at += std::max<std::size_t>(length, 1);
      tap(character_keysym(c));
    }
    XSync(display_, False);
    return {};
  }

  expected<void, std::string> press_key_chord(const std::string& chord) override {
    auto parsed = parse_key_chord(chord);
    if (!parsed) return fail(parsed.error());
    if (auto ready = check_input(); !ready) return ready;
    for (auto modifier : parsed->modifiers) key_event(keycode_for(modifier_keysym(modifier)).code, true);
    const KeySym key = std::holds_alternative<NamedKey>(parsed->key)
                           ? named_keysym(std::get<NamedKey>(parsed->key))
                           : character_keysym(std::get<char32_t>(parsed->key));
    tap(key);
    for (auto it = parsed->modifiers.rbegin(); it != parsed->modifiers.rend(); ++it)
      key_event(keycode_for(modifier_keysym(*it)).code, false);
    XSync(display_, False);
    return {};
  }

 private:
  struct KeyCodeUse {
    KeyCode code = 0;
    bool shifted = false;
  };

  expected<void, std::string> check_display() const {
    if (!display_) return fail(std::string("could not open the X display"));
    return {};
  }
  expected<void, std::string> check_input() const {
    if (auto open = check_display(); !open) return open;
    if (!xtest_) return fail(std::string("the X server has no XTest extension"));
    return {};
  }

  void key_event(KeyCode code, bool press) {
    XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
  }

  KeyCodeUse keycode_for(KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) return {};
    const bool plain = XkbKeycodeToKeysym(display_, code, 0, 0) == keysym;
    return {code, !plain && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym};
  }

  // Presses and releases the key of a keysym, with Shift when the keysym is its shifted level; a
  // keysym the keyboard lacks is mapped to a spare key code for the moment.
  void tap(KeySym keysym) {
    auto use = keycode_for(keysym);
    if (use.code == 0) {
      tap_through_spare(keysym);
      return;
    }
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (use.shifted) key_event(shift, true);
    key_event(use.code, true);
    key_event(use.code, false);
    if (use.shifted) key_event(shift, false);
  }

  void tap_through_spare(KeySym keysym) {
    int min = 0, max = 0, per_code = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per_code);
    if (!map) return;
    int spare = 0;
    for (int code = max; code >= min && spare == 0; --code) {
      const KeySym* row = map + (code - min) * per_code;
      if (std::all_of(row, row + per_code, [](KeySym s) { return s == NoSymbol; })) spare = code;
    }
    XFree(map);
    if (spare == 0) return;
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display_, spare, 2, both, 1);
    XSync(display_, False);
    // Clients look the key up when they read the event: give them time to see the new mapping
    // before the press, and to read the press before the mapping goes again.
    std::this_thread::sleep_for(kMappingSettle);
    key_event(static_cast<KeyCode>(spare), true);
    key_event(static_cast<KeyCode>(spare), false);
    XSync(display_, False);
    std::this_thread::sleep_for(kMappingSettle);
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display_, spare, 2, none, 1);
  }

  expected<std::vector<std::uint8_t>, std::string> capture(Rect area) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, area.width, area.height,
                              AllPlanes, ZPixmap);
    if (!image) return fail(std::string("could not capture the screen"));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(area.width) * area.height * 4);
    const int red = shift_of(image->red_mask), green = shift_of(image->green_mask),
              blue = shift_of(image->blue_mask);
    const auto scale = [](unsigned long value, unsigned long mask, int shift) {
      const unsigned long max = mask >> shift;
      return static_cast<std::uint8_t>(max == 0 ? 0 : ((value & mask) >> shift) * 255 / max);
    };
    for (unsigned y = 0; y < area.height; ++y) {
      for (unsigned x = 0; x < area.width; ++x) {
        const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
        auto* out = &rgba[(static_cast<std::size_t>(y) * area.width + x) * 4];
        out[0] = scale(pixel, image->red_mask, red);
        out[1] = scale(pixel, image->green_mask, green);
        out[2] = scale(pixel, image->blue_mask, blue);
        out[3] = 255;
      }
    }
    XDestroyImage(image);
    return encode_rgba_png(rgba, area.width, area.height);
  }

  std::string title_of(Window window) {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
    if (auto text = text_property(window, net_name, utf8); !text.empty()) return text;
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
  }

  std::string app_of(Window window) {
    XClassHint hint{};
    std::string app;
    if (XGetClassHint(display_, window, &hint)) {
      if (hint.res_class) app = hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    return app;
  }

  std::string text_property(Window window, Atom property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display_, window, property, 0, 4096, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data && actual == type && format == 8)
      text.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return text;
  }

  Display* display_;
  bool xtest_ = false;
};

}  // namespace

std::unique_ptr<DesktopOperations> open_x11_desktop() { return std::make_unique<X11Desktop>(); }

}  // namespace velbrin::computer_use
