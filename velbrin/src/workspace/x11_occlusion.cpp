#include "workspace/x11_occlusion.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace velbrin::app_streams {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Takes a reply, dropping the error record a failed request leaves instead.
template <class T>
Reply<T> take(T* reply, xcb_generic_error_t* error) {
  std::free(error);
  return Reply<T>(reply);
}

enum Atom : std::size_t {
  kActiveWindow,
  kWmState,
  kNetWmState,
  kStateHidden,
  kStateMaximizedVert,
  kStateMaximizedHorz,
  kStateFullscreen,
  kWindowOpacity,
  kAtomCount,
};
constexpr std::array<std::string_view, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",
    "WM_STATE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_WINDOW_OPACITY",
};

constexpr std::uint32_t kOpaque = std::numeric_limits<std::uint32_t>::max();
constexpr int kMaxTreeDepth = 64;
constexpr std::uint8_t kArgbDepth = 32;
constexpr std::uint32_t kIconicState = 3;

struct Rect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  bool empty() const { return right <= left || bottom <= top; }
  bool contains(const Rect& other) const {
    return left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom;
  }
  Rect shrunk(std::int64_t by) const { return Rect{left + by, top + by, right - by, bottom - by}; }
};

// The outer bounds (border included) of a child of the root, in root coordinates.
Rect outer_bounds(const xcb_get_geometry_reply_t& geometry) {
  const std::int64_t border = geometry.border_width;
  return Rect{geometry.x, geometry.y, geometry.x + geometry.width + 2 * border,
              geometry.y + geometry.height + 2 * border};
}

}  // namespace

struct X11Screen::Impl {
  xcb_connection_t* connection = nullptr;
  std::array<xcb_atom_t, kAtomCount> atoms{};
  std::vector<xcb_window_t> watched;  // windows whose events this connection asked for

  void select_events(xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
  }

  // Every root's top-level windows and properties (the active window is one).
  void watch_roots() {
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots))
      select_events(roots.data->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
  }

  bool changed_since_last_call(std::span<const std::uint64_t> handles) {
    bool changed = false;
    for (const std::uint64_t handle : handles) {
      if (handle == 0 || handle > std::numeric_limits<std::uint32_t>::max()) continue;
      const auto window = static_cast<xcb_window_t>(handle);
      if (std::find(watched.begin(), watched.end(), window) != watched.end()) continue;
      select_events(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
      watched.push_back(window);
      changed = true;
    }
    // One round trip: every event the server made before answering it is in hand.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      changed = true;
      std::free(event);
    }
    return changed;
  }

  void wait_for_events(int wake, std::chrono::milliseconds longest) {
    // Read with a reply earlier, an event may wait in the connection's queue, not in the socket.
    if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection)) {
      std::free(queued);
      return;
    }
    xcb_flush(connection);
    std::array<pollfd, 2> ready{{{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake, POLLIN, 0}}};
    ::poll(ready.data(), wake >= 0 ? 2 : 1, static_cast<int>(longest.count()));
  }

  ~Impl() {
    if (connection != nullptr) xcb_disconnect(connection);
  }

  Reply<xcb_query_tree_reply_t> tree(xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &error);
    return take(reply, error);
  }

  xcb_get_property_cookie_t property_request(xcb_window_t window, Atom atom, xcb_atom_t type,
                                             std::uint32_t length) {
    return xcb_get_property(connection, 0, window, atoms[atom], type, 0, length);
  }

  Reply<xcb_get_property_reply_t> property(xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_property_reply(connection, cookie, &error);
    return take(reply, error);
  }

  // The 32-bit values of a property reply (atoms, windows, cardinals).
  static std::span<const std::uint32_t> values(const Reply<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()) / 4)};
  }

  bool has_atom(const Reply<xcb_get_property_reply_t>& state, Atom atom) const {
    if (atoms[atom] == XCB_ATOM_NONE) return false;
    for (std::uint32_t value : values(state)) {
      if (value == atoms[atom]) return true;
    }
    return false;
  }

  // The window manager's word (ICCCM WM_STATE) that the window is minimized.
  static bool iconic(const Reply<xcb_get_property_reply_t>& wm_state) {
    const auto state = values(wm_state);
    return !state.empty() && state[0] == kIconicState;
  }

  Reply<xcb_get_property_reply_t> net_wm_state(xcb_window_t window) {
    return property(property_request(window, kNetWmState, XCB_ATOM_ATOM, 64));
  }

  bool has_wm_state(xcb_window_t window) {
    const auto reply = property(property_request(window, kWmState, XCB_GET_PROPERTY_TYPE_ANY, 0));
    return reply && reply->type != XCB_ATOM_NONE;
  }

  // The application's own window inside a window manager's frame: the frame itself or the
  // nearest descendant carrying WM_STATE (two levels down at most); the frame when none does.
  xcb_window_t client_window(xcb_window_t frame) {
    if (has_wm_state(frame)) return frame;
    std::vector<xcb_window_t> level{frame};
    for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
      std::vector<xcb_window_t> next;
      for (xcb_window_t window : level) {
        const auto children = tree(window);
        if (!children) continue;
        const xcb_window_t* ids = xcb_query_tree_children(children.get());
        for (int i = 0; i < xcb_query_tree_children_length(children.get()); ++i) {
          if (has_wm_state(ids[i])) return ids[i];
          next.push_back(ids[i]);
        }
      }
      level = std::move(next);
    }
    return frame;
  }

  bool translucent(xcb_window_t window) {
    const auto values_reply = property(property_request(window, kWindowOpacity, XCB_ATOM_CARDINAL, 1));
    const auto opacity = values(values_reply);
    return !opacity.empty() && opacity[0] < kOpaque;
  }

  // What a viewable window above the tested one hides: none when it hides nothing for sure.
  std::optional<Rect> cover_of(xcb_window_t frame, const Rect& bounds) {
    const xcb_window_t client = client_window(frame);
    const auto state = net_wm_state(client);
    if (has_atom(state, kStateHidden)) return std::nullopt;
    if (translucent(frame) || (client != frame && translucent(client))) return std::nullopt;
    const bool maximized = (has_atom(state, kStateMaximizedVert) && has_atom(state, kStateMaximizedHorz)) ||
                           has_atom(state, kStateFullscreen);
    if (maximized) return bounds;
    const Rect shrunk = bounds.shrunk(kCoverShrink);
    if (shrunk.empty()) return std::nullopt;
    return shrunk;
  }

  bool covered_by_windows_above(xcb_window_t root, xcb_window_t top_level, const Rect& area) {
    const auto stack = tree(root);
    if (!stack) return false;
    const xcb_window_t* children = xcb_query_tree_children(stack.get());
    const int count = xcb_query_tree_children_length(stack.get());
    int index = 0;
    while (index < count && children[index] != top_level) ++index;
    if (index == count) return false;
    // Nearest first; all requests go out before the first answer is read.
    const int first = index + 1;
    const int last = std::min(count, first + kMaxWindowsAbove);
    std::vector<xcb_get_window_attributes_cookie_t> attribute_cookies;
    std::vector<xcb_get_geometry_cookie_t> geometry_cookies;
    for (int i = first; i < last; ++i) {
      attribute_cookies.push_back(xcb_get_window_attributes(connection, children[i]));
      geometry_cookies.push_back(xcb_get_geometry(connection, children[i]));
    }
    std::vector<std::pair<xcb_window_t, Rect>> candidates;
    for (int i = first; i < last; ++i) {
      xcb_generic_error_t* error = nullptr;
      const auto attributes =
          take(xcb_get_window_attributes_reply(connection, attribute_cookies[i - first], &error), error);
      error = nullptr;
      const auto geometry =
          take(xcb_get_geometry_reply(connection, geometry_cookies[i - first], &error), error);
      if (!attributes || !geometry) continue;
      if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      // Input-only windows draw nothing; per-pixel alpha windows may show what is below.
      if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || geometry->depth == kArgbDepth) continue;
      const Rect bounds = outer_bounds(*geometry);
      if (bounds.contains(area)) candidates.emplace_back(children[i], bounds);
    }
    for (const auto& [window, bounds] : candidates) {
      const std::optional<Rect> cover = cover_of(window, bounds);
      if (cover && cover->contains(area)) return true;
    }
    return false;
  }

  bool window_is_occluded(std::uint64_t handle) {
    if (handle == 0 || handle > std::numeric_limits<std::uint32_t>::max()) return false;
    const auto window = static_cast<xcb_window_t>(handle);
    const auto own_tree = tree(window);
    if (!own_tree) return false;  // no such window
    const xcb_window_t root = own_tree->root;

    const auto attributes_cookie = xcb_get_window_attributes(connection, window);
    const auto geometry_cookie = xcb_get_geometry(connection, window);
    const auto position_cookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto state_cookie = property_request(window, kNetWmState, XCB_ATOM_ATOM, 64);
    const auto wm_state_cookie = property_request(window, kWmState, XCB_GET_PROPERTY_TYPE_ANY, 1);
    const auto active_cookie = property_request(root, kActiveWindow, XCB_ATOM_WINDOW, 1);
    xcb_generic_error_t* error = nullptr;
    const auto attributes =
        take(xcb_get_window_attributes_reply(connection, attributes_cookie, &error), error);
    error = nullptr;
    const auto geometry = take(xcb_get_geometry_reply(connection, geometry_cookie, &error), error);
    error = nullptr;
    const auto position = take(xcb_translate_coordinates_reply(connection, position_cookie, &error), error);
    const auto state = property(state_cookie);
    const auto wm_state = property(wm_state_cookie);
    const auto active = property(active_cookie);

    const auto active_window = values(active);
    if (!active_window.empty() && active_window[0] == window) return false;
    if (!attributes || !geometry || !position) return false;
    const Rect area{position->dst_x, position->dst_y, position->dst_x + geometry->width,
                    position->dst_y + geometry->height};
    if (area.empty()) return false;
    if (has_atom(state, kStateHidden) || iconic(wm_state)) return true;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return true;

    // The stacking order is that of the root's children: find ours (the frame, under a
    // reparenting window manager).
    xcb_window_t top_level = window;
    xcb_window_t parent = own_tree->parent;
    for (int depth = 0; parent != root; ++depth) {
      if (depth == kMaxTreeDepth || parent == XCB_WINDOW_NONE) return false;
      top_level = parent;
      const auto up = tree(top_level);
      if (!up) return false;
      parent = up->parent;
    }
    return covered_by_windows_above(root, top_level, area);
  }
};

X11Screen::X11Screen(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Screen::X11Screen(X11Screen&&) noexcept = default;
X11Screen& X11Screen::operator=(X11Screen&&) noexcept = default;
X11Screen::~X11Screen() = default;

std::optional<X11Screen> X11Screen::open(const char* display_name) {
  auto impl = std::make_unique<Impl>();
  impl->connection = xcb_connect(display_name, nullptr);
  if (xcb_connection_has_error(impl->connection)) return std::nullopt;
  impl->watch_roots();
  // Made when missing, so that a connection opened before a window manager started reads its
  // states later on.
  std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    cookies[i] = xcb_intern_atom(impl->connection, 0, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                 kAtomNames[i].data());
  }
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    xcb_generic_error_t* error = nullptr;
    const auto reply = take(xcb_intern_atom_reply(impl->connection, cookies[i], &error), error);
    impl->atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  return X11Screen(std::move(impl));
}

bool X11Screen::window_is_occluded(std::uint64_t handle) { return impl_->window_is_occluded(handle); }

bool X11Screen::changed_since_last_call(std::span<const std::uint64_t> handles) {
  return impl_->changed_since_last_call(handles);
}

void X11Screen::wait_for_events(int wake, std::chrono::milliseconds longest) {
  impl_->wait_for_events(wake, longest);
}

bool X11Screen::stale() const { return xcb_connection_has_error(impl_->connection) != 0; }

}  // namespace velbrin::app_streams
