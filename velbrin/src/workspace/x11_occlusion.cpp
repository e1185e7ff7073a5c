#include "workspace/x11_occlusion.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "x11_atoms/atoms.h"

namespace velbrin::workspace {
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
    "_NET_ACTIVE_WINDOW",           x11_atoms::kWmState,
    x11_atoms::kNetWmState,         "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",     x11_atoms::kWindowOpacity,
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
  std::vector<xcb_window_t> roots;
  // A window whose events this connection asked for, and whether its property changes too.
  struct Watched {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool properties = false;
  };
  std::vector<Watched> watched;
  // The windows looked at for the caller: their own states are the toolkit's connection's to
  // read, so this one never asks for their property changes (a user time set at every key).
  std::vector<xcb_window_t> handles;
  bool taken_change = false;  // a wait took an event that may change an answer

  void select_events(xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
  }

  // Every root's top-level windows and properties (the active window is one).
  void watch_roots() {
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
      roots.push_back(screens.data->root);
      select_events(screens.data->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
  }

  // True when the window was not watched before. Its property changes are asked for unless it
  // is one of the handles.
  bool watch(xcb_window_t window) {
    const bool properties = std::find(handles.begin(), handles.end(), window) == handles.end();
    const auto found = std::find_if(watched.begin(), watched.end(),
                                    [&](const Watched& seen) { return seen.window == window; });
    if (found != watched.end() && found->properties == properties) return false;
    select_events(window,
                  XCB_EVENT_MASK_STRUCTURE_NOTIFY | (properties ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0));
    if (found != watched.end()) {
      found->properties = properties;
      return false;
    }
    watched.push_back({window, properties});
    return true;
  }

  // The handles' structure (a manager that follows the ICCCM alone minimizes by unmapping, which
  // that and the root's substructure tell).
  void watch_handles(std::span<const std::uint64_t> given, bool& changed) {
    handles.clear();
    for (const std::uint64_t handle : given) {
      if (handle == 0 || handle > std::numeric_limits<std::uint32_t>::max()) continue;
      handles.push_back(static_cast<xcb_window_t>(handle));
    }
    for (const xcb_window_t handle : handles) changed = watch(handle) || changed;
  }

  // One round trip: every event the server made before answering it is in hand.
  void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

  bool changed_since_last_call(std::span<const std::uint64_t> given) {
    bool changed = std::exchange(taken_change, false);
    watch_handles(given, changed);
    sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      changed = take_event(*event) || changed;
      std::free(event);
    }
    return changed;
  }

  // Whether the event may change an answer; a window gone is no longer watched (its id may come
  // back as another window's).
  bool take_event(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
      const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
      std::erase_if(watched, [&](const Watched& seen) { return seen.window == gone; });
    }
    return may_change_answer(event);
  }

  // A property the look never reads (a title, a user time) cannot change an answer; every other
  // event (stacking, mapping, geometry, an error) may.
  bool may_change_answer(const xcb_generic_event_t& event) const {
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return true;
    const xcb_atom_t atom = reinterpret_cast<const xcb_property_notify_event_t&>(event).atom;
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
  }

  // Events that change no answer (a user time set on each key press) are taken and dropped
  // while waiting, so that they cost no look and no round trip.
  void wait_for_events(int wake, std::chrono::milliseconds longest) {
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (true) {
      // Read with a reply earlier, an event may wait in the connection's queue, not in the socket;
      // taken here, it still counts at the next call.
      if (take_events(xcb_poll_for_queued_event) || xcb_connection_has_error(connection)) return;
      xcb_flush(connection);
      int timeout = -1;
      if (longest.count() >= 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        timeout = static_cast<int>(left.count());
      }
      std::array<pollfd, 2> ready{{{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake, POLLIN, 0}}};
      const int got = ::poll(ready.data(), wake >= 0 ? 2 : 1, timeout);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || ready[1].revents != 0) return;
      if (take_events(xcb_poll_for_event) || xcb_connection_has_error(connection)) return;
    }
  }

  // Takes what `next` hands over until one may change an answer (true) or none is left.
  bool take_events(xcb_generic_event_t* (*next)(xcb_connection_t*)) {
    while (xcb_generic_event_t* event = next(connection)) {
      const bool changes = take_event(*event);
      std::free(event);
      if (changes) {
        taken_change = true;
        return true;
      }
    }
    return false;
  }

  ~Impl() {
    if (connection != nullptr) xcb_disconnect(connection);
  }

  // Requests go out together and their replies are read after: one round trip per batch, where
  // each reply read in turn would cost one each.
  xcb_query_tree_cookie_t tree_request(xcb_window_t window) { return xcb_query_tree(connection, window); }

  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_query_tree_reply(connection, cookie, &error);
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

  static std::span<const xcb_window_t> children_of(const Reply<xcb_query_tree_reply_t>& tree) {
    if (!tree) return {};
    return {xcb_query_tree_children(tree.get()),
            static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()))};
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

  xcb_get_property_cookie_t net_wm_state_request(xcb_window_t window) {
    return property_request(window, kNetWmState, XCB_ATOM_ATOM, 64);
  }
  xcb_get_property_cookie_t wm_state_presence_request(xcb_window_t window) {
    return property_request(window, kWmState, XCB_GET_PROPERTY_TYPE_ANY, 0);
  }
  xcb_get_property_cookie_t opacity_request(xcb_window_t window) {
    return property_request(window, kWindowOpacity, XCB_ATOM_CARDINAL, 1);
  }

  bool has_wm_state(xcb_get_property_cookie_t cookie) {
    const auto reply = property(cookie);
    return reply && reply->type != XCB_ATOM_NONE;
  }

  bool translucent(xcb_get_property_cookie_t cookie) {
    const auto opacity = values(property(cookie));
    return !opacity.empty() && opacity[0] < kOpaque;
  }

  // A viewable window above the tested one whose bounds hold the tested area.
  struct Candidate {
    xcb_window_t frame = XCB_WINDOW_NONE;
    Rect bounds;
    xcb_window_t client = XCB_WINDOW_NONE;  // the application's window in the frame, once known
    bool translucent = false;
    Reply<xcb_get_property_reply_t> state;  // the client's _NET_WM_STATE
  };

  // Windows below a frame that are looked at for WM_STATE, in the order they are looked at.
  struct Descendant {
    std::size_t candidate = 0;
    xcb_window_t window = XCB_WINDOW_NONE;
  };

  // Looks the descendants up for WM_STATE (and, but for the last level, for their children): the
  // first that has it is their candidate's client. The next level, in the same order.
  std::vector<Descendant> find_clients(std::vector<Candidate>& candidates,
                                       const std::vector<Descendant>& level, bool last_level) {
    std::vector<xcb_get_property_cookie_t> states;
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const Descendant& descendant : level) {
      watch(descendant.window);
      states.push_back(wm_state_presence_request(descendant.window));
      if (!last_level) trees.push_back(tree_request(descendant.window));
    }
    std::vector<Descendant> next;
    for (std::size_t i = 0; i < level.size(); ++i) {
      Candidate& candidate = candidates[level[i].candidate];
      const bool found = has_wm_state(states[i]);
      const auto children = last_level ? Reply<xcb_query_tree_reply_t>() : tree(trees[i]);
      if (candidate.client != XCB_WINDOW_NONE) continue;
      if (found) {
        candidate.client = level[i].window;
        continue;
      }
      for (const xcb_window_t child : children_of(children)) next.push_back({level[i].candidate, child});
    }
    std::erase_if(next,
                  [&](const Descendant& d) { return candidates[d.candidate].client != XCB_WINDOW_NONE; });
    return next;
  }

  // Each frame's client: the frame itself or the nearest descendant carrying WM_STATE (two levels
  // down at most), the frame when none does; with the client's state and whether either is
  // translucent. One round trip per level looked at, for all candidates at once.
  void read_clients(std::vector<Candidate>& candidates) {
    std::vector<xcb_get_property_cookie_t> frame_wm_states, frame_states, frame_opacities;
    std::vector<xcb_query_tree_cookie_t> frame_trees;
    for (const Candidate& candidate : candidates) {
      // A window whose properties a look reads tells of their changes (turning translucent, say);
      // one of the program's own windows tells the program instead.
      watch(candidate.frame);
      frame_wm_states.push_back(wm_state_presence_request(candidate.frame));
      frame_states.push_back(net_wm_state_request(candidate.frame));
      frame_opacities.push_back(opacity_request(candidate.frame));
      frame_trees.push_back(tree_request(candidate.frame));
    }
    std::vector<Descendant> level;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      Candidate& candidate = candidates[i];
      const bool framed_client = has_wm_state(frame_wm_states[i]);
      candidate.state = property(frame_states[i]);  // the client's, when none is found below
      candidate.translucent = translucent(frame_opacities[i]);
      const auto children = tree(frame_trees[i]);
      if (framed_client) {
        candidate.client = candidate.frame;
        continue;
      }
      for (const xcb_window_t child : children_of(children)) level.push_back({i, child});
    }
    for (int depth = 0; depth < 2 && !level.empty(); ++depth)
      level = find_clients(candidates, level, depth == 1);
    std::vector<std::size_t> inside;
    std::vector<xcb_get_property_cookie_t> client_states, client_opacities;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      Candidate& candidate = candidates[i];
      if (candidate.client == XCB_WINDOW_NONE) candidate.client = candidate.frame;
      if (candidate.client == candidate.frame) continue;
      client_states.push_back(net_wm_state_request(candidate.client));
      client_opacities.push_back(opacity_request(candidate.client));
      inside.push_back(i);
    }
    for (std::size_t k = 0; k < inside.size(); ++k) {
      Candidate& candidate = candidates[inside[k]];
      candidate.state = property(client_states[k]);
      if (translucent(client_opacities[k])) candidate.translucent = true;
    }
  }

  // What a candidate hides: none when it hides nothing for sure.
  std::optional<Rect> cover_of(const Candidate& candidate) const {
    if (has_atom(candidate.state, kStateHidden)) return std::nullopt;
    if (candidate.translucent) return std::nullopt;
    const bool maximized =
        (has_atom(candidate.state, kStateMaximizedVert) && has_atom(candidate.state, kStateMaximizedHorz)) ||
        has_atom(candidate.state, kStateFullscreen);
    if (maximized) return candidate.bounds;
    const Rect shrunk = candidate.bounds.shrunk(kCoverShrink);
    if (shrunk.empty()) return std::nullopt;
    return shrunk;
  }

  bool covered_by_windows_above(std::span<const xcb_window_t> stack, xcb_window_t top_level,
                                const Rect& area) {
    const auto found = std::find(stack.begin(), stack.end(), top_level);
    if (found == stack.end()) return false;
    // Nearest first.
    const auto after = static_cast<std::size_t>(found - stack.begin()) + 1;
    const std::span<const xcb_window_t> above =
        stack.subspan(after, std::min<std::size_t>(stack.size() - after, kMaxWindowsAbove));
    std::vector<xcb_get_window_attributes_cookie_t> attribute_cookies;
    std::vector<xcb_get_geometry_cookie_t> geometry_cookies;
    for (const xcb_window_t window : above) {
      attribute_cookies.push_back(xcb_get_window_attributes(connection, window));
      geometry_cookies.push_back(xcb_get_geometry(connection, window));
    }
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < above.size(); ++i) {
      xcb_generic_error_t* error = nullptr;
      const auto attributes =
          take(xcb_get_window_attributes_reply(connection, attribute_cookies[i], &error), error);
      error = nullptr;
      const auto geometry = take(xcb_get_geometry_reply(connection, geometry_cookies[i], &error), error);
      if (!attributes || !geometry) continue;
      if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      // Input-only windows draw nothing; per-pixel alpha windows may show what is below.
      if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || geometry->depth == kArgbDepth) continue;
      const Rect bounds = outer_bounds(*geometry);
      if (bounds.contains(area)) candidates.push_back(Candidate{.frame = above[i], .bounds = bounds});
    }
    read_clients(candidates);
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& candidate) {
      const std::optional<Rect> cover = cover_of(candidate);
      return cover && cover->contains(area);
    });
  }

  bool window_is_occluded(std::uint64_t handle) {
    if (handle == 0 || handle > std::numeric_limits<std::uint32_t>::max()) return false;
    const auto window = static_cast<xcb_window_t>(handle);
    const auto own_tree_cookie = tree_request(window);
    const auto attributes_cookie = xcb_get_window_attributes(connection, window);
    const auto geometry_cookie = xcb_get_geometry(connection, window);
    const auto state_cookie = net_wm_state_request(window);
    const auto wm_state_cookie = property_request(window, kWmState, XCB_GET_PROPERTY_TYPE_ANY, 1);
    const auto own_tree = tree(own_tree_cookie);
    xcb_generic_error_t* error = nullptr;
    const auto attributes =
        take(xcb_get_window_attributes_reply(connection, attributes_cookie, &error), error);
    error = nullptr;
    const auto geometry = take(xcb_get_geometry_reply(connection, geometry_cookie, &error), error);
    const auto state = property(state_cookie);
    const auto wm_state = property(wm_state_cookie);
    if (!own_tree) return false;  // no such window
    const xcb_window_t root = own_tree->root;

    // The root's children are the stacking order; the window's parent starts the way up to ours.
    const auto position_cookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto active_cookie = property_request(root, kActiveWindow, XCB_ATOM_WINDOW, 1);
    const auto stack_cookie = tree_request(root);
    const xcb_window_t parent = own_tree->parent;
    const bool parent_is_root = parent == root || parent == XCB_WINDOW_NONE;
    std::optional<xcb_query_tree_cookie_t> parent_cookie;
    if (!parent_is_root) parent_cookie = tree_request(parent);
    error = nullptr;
    const auto position = take(xcb_translate_coordinates_reply(connection, position_cookie, &error), error);
    const auto active = property(active_cookie);
    const auto stack = tree(stack_cookie);
    auto up = parent_cookie ? tree(*parent_cookie) : Reply<xcb_query_tree_reply_t>();

    const auto active_window = values(active);
    if (!active_window.empty() && active_window[0] == window) return false;
    if (!attributes || !geometry || !position) return false;
    const Rect area{position->dst_x, position->dst_y, position->dst_x + geometry->width,
                    position->dst_y + geometry->height};
    if (area.empty()) return false;
    if (has_atom(state, kStateHidden) || iconic(wm_state)) return true;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return true;

    // Our top-level window: the frame, under a reparenting window manager.
    xcb_window_t top_level = window;
    if (parent == XCB_WINDOW_NONE) return false;
    if (!parent_is_root) {
      top_level = parent;
      for (int depth = 1;; ++depth) {
        if (!up) return false;
        const xcb_window_t next = up->parent;
        if (next == root) break;
        if (depth == kMaxTreeDepth || next == XCB_WINDOW_NONE) return false;
        top_level = next;
        up = tree(tree_request(top_level));
      }
    }
    if (!stack) return false;
    return covered_by_windows_above(children_of(stack), top_level, area);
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
  impl->atoms = x11_atoms::intern_atoms(impl->connection, kAtomNames);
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

}  // namespace velbrin::workspace
