#pragma once

// Work that needs a window's native handle: the toolkit runs it once on the GUI thread and the
// reply comes back as the message its handler chose. Plain data, so tests read it out of a task.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "runtime/ids.h"
#include "runtime/native_surface.h"
#include "runtime/outcome.h"

namespace velbrin::runtime {

// The window's top-level window, found from its handle.
struct ResolveRootWindow {
  friend bool operator==(const ResolveRootWindow&, const ResolveRootWindow&) = default;
};

// The system share sheet for a file, owned by the window.
struct ShowShareSheet {
  std::filesystem::path file;
  friend bool operator==(const ShowShareSheet&, const ShowShareSheet&) = default;
};

// The system's move (code 255) or resize loop from an edge or corner (0 top, 1 bottom, 2 right,
// 3 left, 4 top-right, 5 top-left, 6 bottom-right, 7 bottom-left), as from the window's frame.
inline constexpr std::uint8_t kFrameMove = 255;
struct StartWindowFrame {
  std::uint8_t code = kFrameMove;
  friend bool operator==(const StartWindowFrame&, const StartWindowFrame&) = default;
};

// A native terminal surface on the window: terminal content when set, else the probe's content.
struct CreateNativeSurface {
  bool terminal_content = true;
  friend bool operator==(const CreateNativeSurface&, const CreateNativeSurface&) = default;
};

// The window's device pixel ratio.
struct QueryWindowScale {
  friend bool operator==(const QueryWindowScale&, const QueryWindowScale&) = default;
};

// The system's folder picker over the window, with no start folder; an empty title leaves the
// system's own.
struct PickFolder {
  std::string title;
  friend bool operator==(const PickFolder&, const PickFolder&) = default;
};

// The window's size in logical units.
struct QueryWindowSize {
  friend bool operator==(const QueryWindowSize&, const QueryWindowSize&) = default;
};

// Which widget inside the container with the id has the keyboard focus; moves nothing.
struct QueryFocusWithin {
  std::string scope_id;
  friend bool operator==(const QueryFocusWithin&, const QueryFocusWithin&) = default;
};

using WindowWork = std::variant<ResolveRootWindow, ShowShareSheet, StartWindowFrame, CreateNativeSurface,
                                QueryWindowScale, PickFolder, QueryWindowSize, QueryFocusWithin>;

struct RootWindow {
  bool live = false;  // the handle named a window of the kind the native surfaces need
  std::uint64_t handle = 0;
  friend bool operator==(const RootWindow&, const RootWindow&) = default;
};

struct WindowScale {
  float scale_factor = 1;
  friend bool operator==(const WindowScale&, const WindowScale&) = default;
};

struct PickedFolder {
  std::optional<std::string> path;  // none when the picker was cancelled
  friend bool operator==(const PickedFolder&, const PickedFolder&) = default;
};

struct WindowSize {
  Size size;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The id of the focused widget inside a container: none when no widget there has the focus;
// kUnknownObservedFocus when the focused widget has no id or more than one claims the focus.
inline constexpr char kUnknownObservedFocus[] = "manager-setup-unknown-observed-focus";
struct FocusWithin {
  std::optional<std::string> widget_id;
  friend bool operator==(const FocusWithin&, const FocusWithin&) = default;
};

// One reply per work kind, in the same order: the root window; success or the error text (share
// sheet, frame action); the new surface or the error text; the window's scale; the
// chosen folder; its size; the focused widget in a container.
using WindowReply = std::variant<RootWindow, Outcome<void>, Outcome<NativeSurface>, WindowScale, PickedFolder,
                                 WindowSize, FocusWithin>;

struct WindowAction {
  WindowId window;
  WindowWork work;
  friend bool operator==(const WindowAction&, const WindowAction&) = default;
};

// The error text of a window without a native handle.
std::string window_handle_error(const std::string& toolkit_error);

}  // namespace velbrin::runtime
