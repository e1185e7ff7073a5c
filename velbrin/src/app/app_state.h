#pragma once

// App: the state of the whole GUI application, owned by the event loop and changed only on
// the GUI thread, one message at a time. Fields of subsystems that are not part of the program
// yet join this record with them.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "app/ids.h"
#include "app/runtime_event.h"

namespace velbrin::session_host {
class SessionHost;
}  // namespace velbrin::session_host

namespace velbrin::app {

struct WindowState {
  WindowKind kind = WindowKind::Main;
  Size window_size;
  SidePanelView side_panel_view = SidePanelView::Projects;
  bool side_panel_collapsed = false;
  bool minimized = false;
  bool covered = false;
  bool maximized = false;
  bool fullscreen = false;
  bool divider_drag = false;
  std::optional<std::uint64_t> native_handle;
};

enum class UpdateState : std::uint8_t { Unavailable, Idle };

struct StatusNotice {
  std::string text;
  std::chrono::steady_clock::time_point posted;
};

struct CloseWindowAfterShutdown {
  WindowId window;
};
struct ExitAfterShutdown {};
struct RestartForUpdateAfterShutdown {};
using PendingShutdown =
    std::variant<CloseWindowAfterShutdown, ExitAfterShutdown, RestartForUpdateAfterShutdown>;

// Last cursor position per window, written by the dock pointer tracker off the GUI thread.
struct PointerPositions {
  std::mutex lock;
  std::unordered_map<WindowId, Point> positions;
};

struct App {
  // Windows and input.
  std::optional<WindowId> main_window;
  std::optional<WindowId> last_focused_window;
  std::unordered_map<WindowId, WindowState> window_states;
  Modifiers keyboard_modifiers = 0;
  float scale_factor = 1.0f;
  float zoom_level = 0.0f;
  bool shortcut_help_visible = false;

  // Configuration kept from the settings.
  bool confirm_on_close = false;
  bool auto_update = true;
  bool auto_retry_capacity = true;
  bool allow_insecure_loopback = false;
  std::uint64_t remote_status_secs = 5;
  std::chrono::milliseconds shutdown_timeout{2000};
  std::uint64_t scrollback_rows = 50000;
  bool claude_fullscreen = false;
  bool codex_fullscreen = false;
  bool keep_agent_pane_on_exit = true;
  UpdateState update_state = UpdateState::Unavailable;

  // Transient state.
  std::optional<PendingShutdown> pending_shutdown;
  std::optional<StatusNotice> status_notice;
  std::shared_ptr<PointerPositions> pointer_positions = std::make_shared<PointerPositions>();
  std::shared_ptr<std::atomic<bool>> dock_drag_active = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t occlusion_epoch = 0;

  // Services started after boot. The orchestrator session host, absent in an isolated session
  // and when its start failed; it stops (and removes its descriptor) when the last copy goes.
  std::shared_ptr<session_host::SessionHost> session_host;
};

// 1.2 x 1.2^zoom_level, in 32-bit floats.
float interface_scale(float zoom_level);
// The same, raised to at least the single-precision epsilon, for dividing by it.
float interface_scale_divisor(float zoom_level);

// The window that window-independent actions go to: the last focused window while open, else
// the main window while open, else any open window.
std::optional<WindowId> target_window_id(const App& app);

// The state of that window; with no window open this is a broken invariant ("no window state").
WindowState& active_window_state(App& app);

}  // namespace velbrin::app
