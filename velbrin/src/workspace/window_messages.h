/*
 * Defines the messages that carry window events, frame clicks and window system reports to their
 * handlers. Each record is a plain value with a fixed `kNumber` and memberwise equality, and
 * WindowMessages gathers them, with a few records from the included headers, into one type list.
 * Most name their window by id, so a handler has to look up the state and cope with a window that
 * has closed meanwhile. A new record needs a number of its own and a place in the list.
 */
#pragma once

// Windows: opening, closing, focus, geometry, state reports, scale, the custom frame's buttons and
// the window's keyboard and mouse events. Each variant keeps its catalogue number
// (message_catalogue.h).

#include "panes/rescale_answer.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "runtime/window_open_close.h"
#include "workspace/window_occlusion.h"

namespace velbrin::workspace {

// Without fields, any two ticks compare equal; the type and number are the whole message.
struct ShutdownTick {
  static constexpr std::uint16_t kNumber = 7;
  friend bool operator==(const ShutdownTick&, const ShutdownTick&) = default;
};
struct WindowEvent {
  static constexpr std::uint16_t kNumber = 50;
  // The runtime event travels whole; `note_window_event` takes this same type and picks out
  // modifiers and file hovers.
  runtime::RuntimeEvent event;
  friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};
struct WindowImeClosed {
  static constexpr std::uint16_t kNumber = 51;
  runtime::WindowId window;
  friend bool operator==(const WindowImeClosed&, const WindowImeClosed&) = default;
};
struct WindowScaleReady {
  static constexpr std::uint16_t kNumber = 52;
  runtime::WindowId window;
  float scale_factor = 0;
  friend bool operator==(const WindowScaleReady&, const WindowScaleReady&) = default;
};
// Has the same fields as WindowScaleReady but stays a separate type, so equal values still reach
// the handler as different messages.
struct WindowRescaled {
  static constexpr std::uint16_t kNumber = 53;
  runtime::WindowId window;
  // Compared exactly, so the slightest difference in scale makes two messages unequal; 0 is just
  // the value before one is set.
  float scale_factor = 0;
  friend bool operator==(const WindowRescaled&, const WindowRescaled&) = default;
};
struct ToggleShortcutOverlay {
  static constexpr std::uint16_t kNumber = 66;
  friend bool operator==(const ToggleShortcutOverlay&, const ToggleShortcutOverlay&) = default;
};
// The three scale messages carry no amount, so the handler has to take the step and the current
// scale from elsewhere.
struct InterfaceScaleDown {
  static constexpr std::uint16_t kNumber = 67;
  friend bool operator==(const InterfaceScaleDown&, const InterfaceScaleDown&) = default;
};
struct InterfaceScaleReset {
  static constexpr std::uint16_t kNumber = 68;
  friend bool operator==(const InterfaceScaleReset&, const InterfaceScaleReset&) = default;
};
struct InterfaceScaleUp {
  static constexpr std::uint16_t kNumber = 69;
  friend bool operator==(const InterfaceScaleUp&, const InterfaceScaleUp&) = default;
};
// Carries no pointer position; `handle_title_bar_drag` takes it from the window's last known one.
struct TitleBarDragStarted {
  static constexpr std::uint16_t kNumber = 101;
  runtime::WindowId window;
  friend bool operator==(const TitleBarDragStarted&, const TitleBarDragStarted&) = default;
};
// Asks for a flip, not for a given state: handled twice, it brings the `maximized` flag back to
// where it was. WindowMaximizedReported, in contrast, states the value.
struct ToggleMaximizeWindow {
  static constexpr std::uint16_t kNumber = 102;
  runtime::WindowId window;
  friend bool operator==(const ToggleMaximizeWindow&, const ToggleMaximizeWindow&) = default;
};
struct ToggleFullscreenWindow {
  static constexpr std::uint16_t kNumber = 103;
  runtime::WindowId window;
  friend bool operator==(const ToggleFullscreenWindow&, const ToggleFullscreenWindow&) = default;
};
struct MinimizeWindow {
  static constexpr std::uint16_t kNumber = 104;
  runtime::WindowId window;
  friend bool operator==(const MinimizeWindow&, const MinimizeWindow&) = default;
};
struct CloseWindowClicked {
  static constexpr std::uint16_t kNumber = 105;
  runtime::WindowId window;
  friend bool operator==(const CloseWindowClicked&, const CloseWindowClicked&) = default;
};
struct StartWindowEdgeResize {
  static constexpr std::uint16_t kNumber = 181;
  runtime::WindowId window;
  // The default 0 is a real grip, the top edge, and not "none"; `handle_edge_resize` ignores codes
  // above 7.
  std::uint8_t direction = 0;
  friend bool operator==(const StartWindowEdgeResize&, const StartWindowEdgeResize&) = default;
};
struct WindowClosed {
  static constexpr std::uint16_t kNumber = 282;
  runtime::WindowId window;
  friend bool operator==(const WindowClosed&, const WindowClosed&) = default;
};
struct WindowGeometryChanged {
  static constexpr std::uint16_t kNumber = 283;
  runtime::WindowId window;
  // Each of the three parts can be absent on its own, so test it before reading. An absent size is
  // not the same as a size of zero, and the two compare unequal.
  std::optional<element::Point> position;
  std::optional<element::Size> size;
  std::optional<element::Rect> screen_area;
  friend bool operator==(const WindowGeometryChanged&, const WindowGeometryChanged&) = default;
};
struct WindowUnfocused {
  static constexpr std::uint16_t kNumber = 284;
  runtime::WindowId window;
  friend bool operator==(const WindowUnfocused&, const WindowUnfocused&) = default;
};
struct WindowMinimizedReported {
  static constexpr std::uint16_t kNumber = 285;
  runtime::WindowId window;
  // Has three states: empty is neither true nor false and must not be read as "not minimized". The
  // maximized and fullscreen reports use a plain bool and cannot express this.
  std::optional<bool> minimized;
  friend bool operator==(const WindowMinimizedReported&, const WindowMinimizedReported&) = default;
};
struct WindowHandleReported {
  static constexpr std::uint16_t kNumber = 286;
  // Comes before `window`, unlike in the other records, so a positional initialiser must give the
  // handle first. Empty differs from a handle of 0.
  std::optional<std::uint64_t> native_handle;
  runtime::WindowId window;
  friend bool operator==(const WindowHandleReported&, const WindowHandleReported&) = default;
};
// One message covers several windows, so the ids sit in the entries. Equality follows the vector's
// order: the same entries in another order, or with another `focus_sequence`, compare unequal.
struct WindowOcclusionReported {
  static constexpr std::uint16_t kNumber = 293;
  std::vector<WindowOcclusion> windows;
  std::uint64_t focus_sequence = 0;
  friend bool operator==(const WindowOcclusionReported&, const WindowOcclusionReported&) = default;
};
struct WindowMaximizedReported {
  static constexpr std::uint16_t kNumber = 294;
  runtime::WindowId window;
  bool maximized = false;
  friend bool operator==(const WindowMaximizedReported&, const WindowMaximizedReported&) = default;
};
struct WindowFullscreenReported {
  static constexpr std::uint16_t kNumber = 295;
  runtime::WindowId window;
  bool fullscreen = false;
  friend bool operator==(const WindowFullscreenReported&, const WindowFullscreenReported&) = default;
};
struct WindowFocused {
  static constexpr std::uint16_t kNumber = 296;
  runtime::WindowId window;
  friend bool operator==(const WindowFocused&, const WindowFocused&) = default;
};
// The window manager set the window's states anew: what the occlusion stream answered may no
// longer hold (it does not watch the program's own windows' states).
struct WindowManagerStateSet {
  // Higher than the numbers of the two records below, which is why the list, ordered by number,
  // puts this type last.
  static constexpr std::uint16_t kNumber = 339;
  runtime::WindowId window;
  friend bool operator==(const WindowManagerStateSet&, const WindowManagerStateSet&) = default;
};
// Neither this nor CloseCancelled names a window, so the receiver has to know from its own state
// which close was being asked about.
struct CloseConfirmed {
  static constexpr std::uint16_t kNumber = 299;
  friend bool operator==(const CloseConfirmed&, const CloseConfirmed&) = default;
};
struct CloseCancelled {
  static constexpr std::uint16_t kNumber = 300;
  friend bool operator==(const CloseCancelled&, const CloseCancelled&) = default;
};

// The family's variants, in catalogue order.
using WindowMessages = runtime::MessageTypeList<
    ShutdownTick, WindowEvent, WindowImeClosed, WindowScaleReady, WindowRescaled,
    panes::WindowSizeAfterRescale, ToggleShortcutOverlay, InterfaceScaleDown, InterfaceScaleReset,
    InterfaceScaleUp, TitleBarDragStarted, ToggleMaximizeWindow, ToggleFullscreenWindow, MinimizeWindow,
    CloseWindowClicked, StartWindowEdgeResize, runtime::WindowOpened, WindowClosed, WindowGeometryChanged,
    WindowUnfocused, WindowMinimizedReported, WindowHandleReported, WindowOcclusionReported,
    WindowMaximizedReported, WindowFullscreenReported, WindowFocused, runtime::WindowCloseRequested,
    CloseConfirmed, CloseCancelled, WindowManagerStateSet>;

}  // namespace velbrin::workspace
