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
#include <unordered_set>
#include <variant>
#include <vector>

#include "agents/codex/watch_record.h"
#include "agents/launcher/launch_options_dialog.h"
#include "agents/launcher/launch_records.h"
#include "agents/launcher/state.h"
#include "agents/session_palette_state.h"
#include "agents/status/attention_state.h"
#include "agents/status/status_records.h"
#include "agents/typed_input_records.h"
#include "app_boot/boot_records.h"
#include "app_runtime/editor_content.h"
#include "app_runtime/ids.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_records.h"
#include "app_runtime/native_surface.h"
#include "app_runtime/runtime_event.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task_fwd.h"
#include "bridge/state.h"
#include "dock/drop_target.h"
#include "dock/geometry.h"
#include "dock/tree.h"
#include "fonts/font_settings.h"
#include "launch_profiles/launch_profile.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "native_surface/barrier_state.h"
#include "native_surface/deferred_step.h"
#include "native_surface/probe_config.h"
#include "native_surface/redock_state.h"
#include "native_surface/surface_lifecycle_state.h"
#include "orchestrator/browser/browser_state.h"
#include "orchestrator/panel_records.h"
#include "orchestrator/setup_records.h"
#include "orchestrator/state.h"
#include "palette/command_palette.h"
#include "panes/session_row.h"
#include "panes/state.h"
#include "project_catalog/state.h"
#include "projects/project_groups.h"
#include "remote_hosts/dock_stats_params.h"
#include "scheduled_input/state.h"
#include "secrets/secret_store.h"
#include "self_update/state.h"
#include "settings_dialog/editor_state.h"
#include "shortcuts/shortcuts.h"
#include "stores/mru_store.h"
#include "test_loop/state.h"
#include "workspace/state.h"

namespace velbrin::project_view {
class CodexRolloutRegistry;
}  // namespace velbrin::project_view

namespace velbrin::app {

struct CloseWindowAfterShutdown {
  WindowId window;
};
struct ExitAfterShutdown {};

// The confirmed update installs once the sessions have stopped; `install` is its installer task.
struct RestartForUpdateAfterShutdown {
  UpdateInfo info;
  std::shared_ptr<const Task> install;
};
using ShutdownAction =
    std::variant<CloseWindowAfterShutdown, ExitAfterShutdown, RestartForUpdateAfterShutdown>;

// A live session waiting its turn to stop: open (0), being stopped (1), closed (2), killed (3).
struct ClosingSession {
  std::string name;
  PaneId pane;
  std::uint8_t state = 0;
};

// Sessions of one group stop one after another; groups stop side by side.
struct CloseGroup {
  std::string key;
  std::vector<ClosingSession> sessions;
  std::size_t next = 0;
  std::shared_ptr<os::ChildProcessHandle> stopping;
  // The hang-up follows the interrupt after a pause; the kill follows at the deadline.
  std::optional<std::chrono::steady_clock::time_point> hang_up_at;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// A pane the user asked to close while a program other than its shell runs in it.
struct PaneCloseQuestion {
  WindowId window;
  dock::PaneId pane;
  std::string program;
};

struct PendingShutdown {
  std::vector<CloseGroup> groups;  // ascending key order
  ShutdownAction action;
  std::uint32_t ticks = 0;
};

// State the message handlers keep for panes, dialogs, panels and input claims. The subscriptions
// read the parts listed here; the handlers own everything else about them.

// The agent session last seen in a pane and its confirmed title (none once a title change was
// reported, so that the same title is reported again while it stands).
struct TrackedSessionIdentity {
  std::string session_id;
  std::optional<std::string> title;
  friend bool operator==(const TrackedSessionIdentity&, const TrackedSessionIdentity&) = default;
};

// The project session history dialog: one catalog project's past agent sessions, grouped by
// agent; loading until the listing with its request id arrives.
struct SessionHistoryPalette {
  std::string project_id;
  bool loading = false;
  pane_table::PaneProject project;  // as the catalog held it when the dialog opened
  std::vector<SessionGroup> groups;
  std::string search_text;
  bool search_visible = false;
  std::uint64_t request_id = 0;
};

// The window and tab group showing an agent session, by its launch identifier.
struct SessionPlacement {
  WindowId window;
  NodeId group;
  friend bool operator==(const SessionPlacement&, const SessionPlacement&) = default;
};

// The features' slices are bases, so the root and every feature still read `app.<field>`.
struct App : SelfUpdateState, TestLoopState, BridgeState, StatusNoticeState, PanesState, InputClaimsState,
             LookState, ProjectCatalogState, ScheduledInputState, ModelProvidersState, LiveShareState,
             OrchestratorState, WorkspaceState {
  // The one native terminal surface, and the surfaces stopped outside its lifecycle by the
  // generation of their stop.
  native_surface::NativeSurfaceLifecycle native_lifecycle;
  std::uint64_t lifecycle_generation = 0;
  std::map<std::uint64_t, std::shared_ptr<native_pane::NativeTerminalSurface>> orphan_surfaces;
  // What waits until no surface is attached, attaching or stopping.
  std::optional<native_surface::DeferredStep> deferred_step;

  // Configuration kept from the settings.
  bool confirm_on_close = false;
  bool auto_retry_capacity = true;
  bool allow_insecure_loopback = false;
  std::uint64_t remote_status_secs = 5;
  std::chrono::milliseconds shutdown_timeout{2000};
  std::uint64_t scrollback_rows = 50000;
  bool claude_fullscreen = false;
  bool codex_fullscreen = false;
  bool keep_agent_pane_on_exit = true;

  // Filled by application boot: the rest of the configuration and the shortcut help.
  ShortcutLabels shortcut_labels;
  std::optional<RelayUrl> relay_url;
  shortcuts::Keybindings keybindings = shortcuts::default_keybindings();
  fonts::TerminalFontSettings terminal_font = fonts::boot_font_base();

  // Filled by application boot: launch profiles and the secret store that holds the model
  // providers' keys (shared with blocking jobs).
  launch_profiles::LaunchProfiles launch_profiles;
  secrets::SharedSecretStore secret_store;

  // Filled by application boot: store paths (none without their folder) and loaded records.
  std::optional<std::filesystem::path> mru_store;
  stores::MruMap mru;
  std::optional<std::filesystem::path> recent_launch_store;
  LastAgentByProject last_agent_by_project;
  // The catalog project each pane's agent was started in from the launcher.
  std::unordered_map<PaneId, ProjectLaunch> project_launches;
  std::optional<std::filesystem::path> launch_config_store;
  std::optional<std::filesystem::path> hidden_prompt_store;
  std::optional<std::filesystem::path> session_state_store;

  // Transient state.
  std::optional<PendingShutdown> pending_shutdown;
  // The "Close Velbrin?" question waits for an answer.
  bool close_confirmation_pending = false;
  std::optional<PaneCloseQuestion> pane_close_question;
  // A problem found while starting, shown as the status notice once the main window is open.
  std::optional<std::string> start_notice;
  // Animation frames of the project and session history loading area.
  std::uint64_t project_load_ticks = 0;

  // Kept by the message handlers.
  // Agent attention and the session rows, rebuilt by the session refresh from what the status
  // polls leave per pane: the live status, a status script's reading, Claude Code's activity and
  // the agent session ids the polls report.
  std::unordered_map<PaneId, AttentionState> attention_states;
  std::vector<SessionRow> session_rows;
  std::unordered_set<PaneId> expanded_session_rows;
  std::uint32_t spinner_frame = 0;
  // Set by a joiner when the metadata its host publishes changed.
  std::shared_ptr<std::atomic<bool>> session_views_dirty = std::make_shared<std::atomic<bool>>(false);
  std::unordered_map<PaneId, AgentLiveStatus> pane_status;
  std::optional<std::string> claude_effort_level;  // Claude Code's own effort setting, one for all
  // The remote dock statistics poll: a new generation restarts it at once; the sequence number of
  // the last poll taken keeps older ones out.
  std::uint64_t dock_stats_generation = 0;
  std::uint64_t dock_stats_seq = 0;
  // The watch a restarted poll runs for until it first reports: refreshing that same watch again
  // would only start a second poll beside it.
  std::optional<DockStatsWatchList> dock_stats_pending;
  bool codex_dock_stats_in_flight = false;  // one one-shot Codex request at a time
  // The per-host status scripts of panes on SSH hosts: the last poll taken, and one one-shot
  // request at a time.
  std::uint64_t remote_status_seq = 0;
  bool remote_status_in_flight = false;
  // The check of which recent Claude Code launches on SSH hosts still have their transcript:
  // while it runs, the folder each checked launch ran in, by session id.
  std::optional<std::map<std::string, std::string>> remote_claude_scan;
  std::unordered_map<PaneId, ScriptAttention> script_status;
  std::unordered_map<PaneId, ClaudeActivity> claude_activity;
  std::unordered_map<PaneId, std::string> pane_live_session_id;
  std::unordered_map<PaneId, std::string> opencode_session_ids;
  std::uint64_t opencode_poll_generation = 0;  // of the last OpenCode status result taken
  // The Claude Code session title each pane reports as changed, and the session identity each
  // pane tracks to tell a change.
  std::unordered_map<PaneId, std::string> claude_session_names;
  std::unordered_map<PaneId, TrackedSessionIdentity> claude_session_identities;
  // Per agent session: what its input has typed since the last Enter, and the task title the
  // lines sent with Enter and the polled prompts settle.
  std::unordered_map<PaneId, TypedInputState> typed_inputs;
  std::unordered_map<PaneId, PromptTitleState> prompt_titles;
  std::optional<std::string> claude_session_id;  // recorded by the local Claude Code status
  std::optional<SettingsEditor> settings_editor;  // present while the settings editor is open
  LauncherOverlay launcher;                       // always present; closed while nothing is shown
  // The launch options dialog, absent while closed, and the serial of the next preset id made.
  std::optional<LaunchOptionsDialog> launch_options;
  std::uint64_t launch_preset_counter = 0;
  // The Codex rollouts found so far, kept so that each launcher refresh scans only what changed.
  std::shared_ptr<project_view::CodexRolloutRegistry> codex_rollouts;
  // The command palette, absent while closed; each opening takes the next generation.
  std::optional<palette::CommandPalette> palette;
  std::uint64_t palette_generation = 0;
  std::optional<SessionHistoryPalette> session_history_palette;
  std::uint64_t session_history_counter = 0;  // the last listing request id taken
  // The session actions palette, its request counter, and the Codex memory transfer checklist.
  std::optional<SessionPalette> session_palette;
  std::uint64_t palette_request_counter = 0;
  std::optional<MemoryTransfer> memory_transfer;
  std::optional<WindowId> prompt_dialog;
  std::unordered_map<std::string, SessionPlacement> session_placements;
  // Codex panes with their launch record and the Codex session the status polls bound them to;
  // the generation of the last local poll result that was allowed to advance a binding.
  std::unordered_map<PaneId, CodexBinding> codex_watch_table;
  std::uint64_t codex_poll_generation = 0;
  // What each Codex pane's user is typing, watched for commands that start a new conversation.
  std::unordered_map<PaneId, CodexLineTracker> codex_line_trackers;
  // The sequence number of the last status poll applied to each pane: an older one never
  // overwrites it.
  std::unordered_map<PaneId, std::uint64_t> status_seq;
  // Agent panes started fresh in a catalog project whose session the polls have yet to name; each
  // becomes a recent launch of its project once they do.
  std::unordered_set<PaneId> pending_recent_launches;

  // The overlay waiting for the native surface to hide, and the last overlay sequence handed out.
  std::optional<native_surface::OverlayBarrier> pending_overlay_barrier;
  std::uint64_t overlay_sequence = 0;
  // The probe's redock transition, and whether the probe window asked for one.
  native_surface::RedockPhase redock_phase;
  bool probe_transition_requested = false;
  // The native pane probe's configuration when it drives this run, and the window whose start-up
  // is to launch its panes.
  std::optional<native_surface::NativeProbeConfig> native_probe;
  std::optional<WindowId> pending_probe_launch;
};

}  // namespace velbrin::app
