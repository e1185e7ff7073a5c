#pragma once

// App: the state of the whole GUI application, owned by the event loop and changed only on
// the GUI thread, one message at a time. Fields of subsystems that are not part of the program
// yet join this record with them.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/boot_records.h"
#include "app/ids.h"
#include "app/runtime_event.h"
#include "fonts/font_settings.h"
#include "launch_profiles/launch_profile.h"
#include "projects/catalog.h"
#include "providers/provider_file.h"
#include "raster/font_raster.h"
#include "secrets/secret_store.h"
#include "shortcuts/shortcuts.h"
#include "stores/mru_store.h"
#include "stores/recent_locations.h"
#include "stores/scheduled_input.h"
#include "theme/builtin_themes.h"
#include "theme/tokens.h"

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

  // Filled by application boot: the rest of the configuration and the shortcut help.
  ShortcutLabels shortcut_labels;
  std::optional<RelayUrl> relay_url;
  shortcuts::Keybindings keybindings = shortcuts::default_keybindings();
  fonts::TerminalFontSettings terminal_font = fonts::boot_font_base();
  theme::ThemeTokens theme = theme::default_theme_colors();

  // Filled by application boot: the terminal font raster (resolver and glyph atlas behind the
  // raster's one lock, shared with the pane drawing code) and its logical cell size.
  std::shared_ptr<raster::FontRaster> font_raster;
  Size cell_size;

  // Filled by application boot: launch profiles, model providers and the secret store that
  // holds their keys (shared with blocking jobs).
  launch_profiles::LaunchProfiles launch_profiles;
  providers::ProviderFile providers;
  std::vector<ProviderRow> provider_rows;
  secrets::SharedSecretStore secret_store;

  // Filled by application boot: store paths (none without their folder) and loaded records.
  std::optional<std::filesystem::path> mru_store;
  stores::MruMap mru;
  std::optional<std::filesystem::path> recent_launch_store;
  LastAgentByProject last_agent_by_project;
  std::optional<std::filesystem::path> recent_location_store;
  std::vector<stores::RecentLocation> recent_locations;
  std::optional<std::filesystem::path> scheduled_input_store;
  std::vector<stores::ScheduledInput> scheduled_inputs;
  std::optional<std::filesystem::path> recent_live_share_store;
  std::optional<std::filesystem::path> launch_config_store;
  std::optional<std::filesystem::path> testloop_hint_store;
  std::optional<std::filesystem::path> hidden_prompt_store;
  std::optional<std::filesystem::path> session_state_store;
  projects::ProjectCatalog project_catalog;
  std::optional<std::filesystem::path> project_catalog_path;
  std::vector<ProjectEntry> project_entries;

  // Transient state.
  std::optional<PendingShutdown> pending_shutdown;
  std::optional<StatusNotice> status_notice;
  std::shared_ptr<PointerPositions> pointer_positions = std::make_shared<PointerPositions>();
  std::shared_ptr<std::atomic<bool>> dock_drag_active = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t occlusion_epoch = 0;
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
