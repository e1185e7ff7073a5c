#pragma once

// What a task asks of the windowing toolkit, as plain data: the runtime hands each action to
// the toolkit driver on the GUI thread, and tests read them straight out of the task.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/ids.h"
#include "runtime/window_action.h"

namespace velbrin::runtime {

// Straight-alpha RGBA, rows top to bottom.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const WindowIcon&, const WindowIcon&) = default;
};

// Sizes are in the toolkit's logical units; the toolkit multiplies them by the window's scale
// factor.
struct WindowSettings {
  Size size{1024, 768};
  std::optional<Point> position;  // none: the system places the window
  std::optional<Size> min_size;
  std::optional<Size> max_size;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool exit_on_close_request = true;
  bool accepts_dropped_files = true;
  std::optional<WindowIcon> icon;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// Window edges and corners for an edge resize, clockwise from the top.
enum class ResizeDirection : std::uint8_t {
  North,
  NorthEast,
  East,
  SouthEast,
  South,
  SouthWest,
  West,
  NorthWest,
};

struct FocusTextInput {
  std::string widget_id;
  std::string scope_id;  // a container holding it; empty: the first field with the id anywhere
  friend bool operator==(const FocusTextInput&, const FocusTextInput&) = default;
};
// Takes the keyboard focus away from the text fields to the container with the id.
struct FocusContainer {
  std::string widget_id;
  friend bool operator==(const FocusContainer&, const FocusContainer&) = default;
};
struct ScrollTo {
  std::string widget_id;
  Point offset;  // absolute offset in logical pixels
  friend bool operator==(const ScrollTo&, const ScrollTo&) = default;
};
// A relative position: 0 is the start and 1 the end of the content on each axis.
struct SnapTo {
  std::string widget_id;
  Point relative;
  friend bool operator==(const SnapTo&, const SnapTo&) = default;
};
struct OpenWindow {
  WindowId window;
  WindowSettings settings;
  friend bool operator==(const OpenWindow&, const OpenWindow&) = default;
};
struct CloseWindow {
  WindowId window;
  friend bool operator==(const CloseWindow&, const CloseWindow&) = default;
};
struct MoveWindow {
  WindowId window;
  Point position;
  friend bool operator==(const MoveWindow&, const MoveWindow&) = default;
};
struct ResizeWindow {
  WindowId window;
  Size size;
  friend bool operator==(const ResizeWindow&, const ResizeWindow&) = default;
};
struct StartWindowMove {
  WindowId window;
  friend bool operator==(const StartWindowMove&, const StartWindowMove&) = default;
};
struct StartWindowResize {
  WindowId window;
  ResizeDirection direction = ResizeDirection::SouthEast;
  friend bool operator==(const StartWindowResize&, const StartWindowResize&) = default;
};
// The mode changes of a window's frame buttons.
enum class WindowModeChange : std::uint8_t { ToggleMaximized, ToggleFullscreen, Minimize };
struct ChangeWindowMode {
  WindowId window;
  WindowModeChange change = WindowModeChange::Minimize;
  friend bool operator==(const ChangeWindowMode&, const ChangeWindowMode&) = default;
};
struct SetClipboardText {
  std::string text;
  friend bool operator==(const SetClipboardText&, const SetClipboardText&) = default;
};
struct ExitApplication {
  friend bool operator==(const ExitApplication&, const ExitApplication&) = default;
};
// Brings the window to the front with the keyboard focus.
struct FocusWindow {
  WindowId window;
  friend bool operator==(const FocusWindow&, const FocusWindow&) = default;
};

// Tab in a dialog: the keyboard focus goes on to the next (or back to the previous) field of the
// dialog drawn on top in the window.
struct CycleFocus {
  WindowId window;
  bool forward = true;
  friend bool operator==(const CycleFocus&, const CycleFocus&) = default;
};

using ToolkitAction =
    std::variant<FocusTextInput, ScrollTo, SnapTo, OpenWindow, CloseWindow, MoveWindow, ResizeWindow,
                 StartWindowMove, StartWindowResize, ChangeWindowMode, SetClipboardText, ExitApplication,
                 FocusWindow, FocusContainer, CycleFocus>;

// Executes actions on the GUI thread.
class ToolkitDriver {
 public:
  virtual ~ToolkitDriver() = default;
  virtual void execute(const ToolkitAction& action) = 0;
  // Runs work on the window's native handle and answers once.
  virtual WindowReply run_window_action(const WindowAction& action) = 0;
};

// A new window identifier; never reused within the process, never 0.
WindowId next_window_id();

}  // namespace velbrin::runtime
