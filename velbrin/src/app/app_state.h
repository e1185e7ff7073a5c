#pragma once

// App: the state of the whole GUI application, owned by the event loop and changed only on
// the GUI thread, one message at a time. Fields of subsystems that are not part of the program
// yet join this record with them.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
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
#include "app_runtime/input_claim.h"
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
#include "live_share/engine/attachment_source.h"
#include "model_providers/editor_state.h"
#include "model_providers/provider_records.h"
#include "native_surface/barrier_state.h"
#include "native_surface/deferred_step.h"
#include "native_surface/probe_config.h"
#include "native_surface/redock_state.h"
#include "native_surface/surface_lifecycle_state.h"
#include "orchestrator/browser/browser_state.h"
#include "orchestrator/panel_records.h"
#include "orchestrator/setup_records.h"
#include "palette/command_palette.h"
#include "pane_table/pane_table.h"
#include "panes/file_open_records.h"
#include "panes/session_row.h"
#include "project_catalog/dialog_state.h"
#include "project_catalog/location_picker/picker_listing.h"
#include "projects/catalog.h"
#include "projects/project_groups.h"
#include "providers/provider_file.h"
#include "raster/font_raster.h"
#include "relay/secure_memory.h"
#include "remote_hosts/dock_stats_params.h"
#include "scheduled_input/schedule_form.h"
#include "secrets/secret_store.h"
#include "self_update/state.h"
#include "settings_dialog/editor_state.h"
#include "shortcuts/shortcuts.h"
#include "stores/mru_store.h"
#include "stores/recent_live_shares.h"
#include "stores/recent_locations.h"
#include "stores/scheduled_input.h"
#include "test_loop/state.h"
#include "theme/builtin_themes.h"
#include "theme/tokens.h"
#include "workspace/state.h"

namespace velbrin::session_host {
class SessionHost;
}  // namespace velbrin::session_host

namespace velbrin::project_view {
class CodexRolloutRegistry;
}  // namespace velbrin::project_view

namespace velbrin::orchestrator_web {
class WebHostHandle;
}  // namespace velbrin::orchestrator_web

namespace velbrin::app {

// A file upload into a pane's session; the uploader advances `sent` from its own thread.
struct UploadJob {
  std::string session_token;  // the session the files go to; a later session of the pane hides it
  std::string file_name;
  std::uint64_t file_count = 1;
  std::uint64_t total_bytes = 0;
  bool size_known = false;
  std::optional<std::string> message;  // the uploader's own word on where it stands
  std::shared_ptr<std::atomic<std::uint64_t>> sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t request_id = 0;  // the upload's result names it, so the card goes when it arrives
};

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

// A closed pane's child, interrupted and given until the deadline to end before it is killed.
struct ClosingChild {
  std::shared_ptr<os::ChildProcessHandle> child;
  std::chrono::steady_clock::time_point deadline;
  std::string watch_name;  // its entry in `session_exit_watches`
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

enum class AutoScrollDirection : std::uint8_t { None, TowardScrollback, TowardLiveScreen };

// The part of a pane's runtime state that its widget shares with the application.
struct PaneRuntimeState {
  bool selection_drag = false;
  AutoScrollDirection auto_scroll = AutoScrollDirection::None;
  std::uint64_t view_offset = 0;  // lines scrolled back from the live screen
};

struct PaneRuntime {
  std::mutex lock;
  PaneRuntimeState state;
};

enum class LocationTargetKind : std::uint8_t { Local = 0, Wsl = 1, Ssh = 2 };

// The agent session last seen in a pane and its confirmed title (none once a title change was
// reported, so that the same title is reported again while it stands).
struct TrackedSessionIdentity {
  std::string session_id;
  std::optional<std::string> title;
  friend bool operator==(const TrackedSessionIdentity&, const TrackedSessionIdentity&) = default;
};

// Where the picker's folder listing stands; the failure text sits in `failure`.
enum class PickerStatus : std::uint8_t { Ready, Loading, Failed, AuthNeeded };

struct LocationPicker {
  LocationTargetKind target = LocationTargetKind::Local;
  bool browsing = false;  // a remote target's folder browser is shown
  std::string path;       // the folder as typed or as listed
  AgentKind launch_agent = AgentKind::ClaudeCode;
  std::vector<std::string> wsl_distributions;
  std::optional<std::size_t> wsl_selection;
  std::vector<SshAlias> ssh_aliases;
  std::optional<std::size_t> ssh_alias_selection;
  // A typed destination was parsed into the host, user and port fields; else an alias is used.
  bool custom_destination = false;
  std::string ssh_host;
  std::string ssh_user;
  std::string ssh_port;                // as typed
  std::optional<std::string> failure;  // why the chosen place cannot be used
  // The subfolder names of the last listing, and where those that are folder links point.
  std::vector<std::string> entries;
  std::map<std::string, std::string> entry_links;
  bool show_hidden = false;
  // The target step's lists have arrived (possibly empty).
  bool wsl_distributions_loaded = false;
  bool ssh_aliases_loaded = false;
  PickerStatus status = PickerStatus::Ready;
  std::uint64_t listing_serial = 0;  // the listing whose result is awaited; 0 is never taken
  // Cleared when a listing starts: the folder last listed, and the path when that listing named
  // the folder itself (starting is offered only while the path still says that folder).
  std::optional<std::string> last_listed;
  std::optional<std::string> listed_path;
  // The typed last component of a listing that named no folder; it filters the shown entries.
  std::optional<std::string> unmatched;
  // The SSH destination as typed (it also filters the aliases) and why it does not parse.
  std::string ssh_destination;
  std::optional<std::string> destination_error;
  // Used only for this picker's listings; wiped when it is let go.
  relay::SecretText ssh_password;
};

// Set to give up a room creation in flight: the job then drops the room it made.
using AbortFlag = std::shared_ptr<std::atomic<bool>>;

struct ShareDialog {
  std::uint64_t pane_slot = 0;
  bool connecting = false;  // a room creation runs
  std::string label;
  std::vector<ServerOption> servers;  // zero or one entry
  std::string custom_url;
  std::optional<ServerOption> selected_server;
  std::optional<std::string> error;
  std::optional<std::chrono::steady_clock::time_point> connect_started;
  WindowId window;
  std::uint64_t generation = 0;  // this dialog and its connect attempt; never 0
  bool use_other_server = false;
  AbortFlag task;
};

enum class RecentShareState : std::uint8_t {
  Checking,
  Available,
  Connected,
  Unavailable,
  Undetermined,
  Joining
};

struct RecentShareStatus {
  RecentShareState state = RecentShareState::Checking;
  std::string reason;  // for Unavailable and Undetermined
  friend bool operator==(const RecentShareStatus&, const RecentShareStatus&) = default;
};

// One recent session of the join dialog; its record's room_id names it.
struct RecentShareRow {
  RecentShareStatus status;
  stores::RecentLiveShare record;
};

struct JoinDialog {
  bool connecting = false;           // a join runs
  std::string invite_text;           // the invite input's content
  relay::SecretText pending_invite;  // the canonical invite of the join in progress
  std::vector<RecentShareRow> rows;
  std::optional<std::string> joining_room;  // the recent session being joined, if any
  std::optional<std::string> error;
  std::optional<std::chrono::steady_clock::time_point> connect_started;
  bool invites_kept_in_memory = false;  // no credential store answers: saved invites end with the program
  WindowId window;                      // where the joined pane goes
  std::uint64_t generation = 0;         // this dialog instance; never 0
  AbortFlag task;
};

struct ScheduledInputEditor {
  WindowId window;
  PaneId pane;
  EditorContent instruction;  // the text to send
  std::string session_token;  // of the pane's session when the editor opened
  ScheduleForm form;
  std::optional<std::string> error;  // of the last failed create
  bool submit = true;                // Enter follows the text
  bool wait_for_ready = true;        // delivery waits for an idle agent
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

// An input claim routing keys to a native terminal surface's pane.
struct OverlayInputClaim {
  std::uint64_t claim_id = 0;
  WindowId window;
  std::uint64_t input_epoch = 0;
};

// The focus claim slot; its kinds that concern the whole application name no window.
struct FocusInputClaim {
  std::uint64_t claim_id = 0;
  std::optional<WindowId> window;
  std::uint64_t input_epoch = 0;
};

// The window and tab group showing an agent session, by its launch identifier.
struct SessionPlacement {
  WindowId window;
  NodeId group;
  friend bool operator==(const SessionPlacement&, const SessionPlacement&) = default;
};

// The features' slices are bases, so the root and every feature still read `app.<field>`.
struct App : SelfUpdateState, TestLoopState, BridgeState, StatusNoticeState, WorkspaceState {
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
  // New terminals start in mode 2027 (grapheme cluster widths).
  bool grapheme_clusters = false;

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
  // Room around the terminal inside its pane, logical pixels: left and right, above and below.
  std::array<float, 2> terminal_padding{0, 0};

  // Filled by application boot: launch profiles, model providers and the secret store that
  // holds their keys (shared with blocking jobs).
  launch_profiles::LaunchProfiles launch_profiles;
  providers::ProviderFile providers;
  std::vector<ProviderRow> provider_rows;
  secrets::SharedSecretStore secret_store;
  std::optional<ProviderEditor> provider_editor;
  // The Copilot token of each provider's last sign-in, by provider id.
  std::map<std::string, providers::CopilotToken> copilot_tokens;
  // Where the GitHub sign-in and the Copilot requests go.
  providers::GitHubHosts github_hosts;

  // Filled by application boot: store paths (none without their folder) and loaded records.
  std::optional<std::filesystem::path> mru_store;
  stores::MruMap mru;
  std::optional<std::filesystem::path> recent_launch_store;
  LastAgentByProject last_agent_by_project;
  // The catalog project each pane's agent was started in from the launcher.
  std::unordered_map<PaneId, ProjectLaunch> project_launches;
  std::optional<std::filesystem::path> recent_location_store;
  std::vector<stores::RecentLocation> recent_locations;
  std::optional<std::filesystem::path> scheduled_input_store;
  std::vector<stores::ScheduledInput> scheduled_inputs;
  std::optional<std::filesystem::path> recent_live_share_store;
  std::optional<std::filesystem::path> launch_config_store;
  std::optional<std::filesystem::path> hidden_prompt_store;
  std::optional<std::filesystem::path> session_state_store;
  projects::ProjectCatalog project_catalog;
  std::optional<std::filesystem::path> project_catalog_path;
  // The catalog's index (each project with its resolved target), kept beside the catalog.
  std::vector<projects::CatalogProjectEntry> project_entries;
  ProjectDialogs project_dialogs;

  // Transient state.
  std::optional<PendingShutdown> pending_shutdown;
  std::vector<ClosingChild> closing_children;
  // The "Close Velbrin?" question waits for an answer.
  bool close_confirmation_pending = false;
  std::optional<PaneCloseQuestion> pane_close_question;
  // A problem found while starting, shown as the status notice once the main window is open.
  std::optional<std::string> start_notice;
  // Animation frames of the project and session history loading area.
  std::uint64_t project_load_ticks = 0;

  // Kept by the message handlers.
  pane_table::PaneTable panes;
  // Agent attention and the session rows, rebuilt by the session refresh from what the status
  // polls leave per pane: the live status, a status script's reading, Claude Code's activity and
  // the agent session ids the polls report.
  std::unordered_map<PaneId, AttentionState> attention_states;
  std::vector<SessionRow> session_rows;
  std::unordered_set<PaneId> expanded_session_rows;
  std::uint32_t spinner_frame = 0;
  // Repaints for terminal output so far: output leaves freed memory in the allocator.
  std::uint64_t output_repaints = 0;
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
  std::unordered_map<PaneId, std::shared_ptr<PaneRuntime>> pane_runtimes;
  // The exit flag of every closed session whose child is still ending, by a name unique among them.
  std::unordered_map<std::string, std::shared_ptr<std::atomic<bool>>> session_exit_watches;
  std::optional<LocationPicker> location_picker;
  std::optional<SettingsEditor> settings_editor;  // present while the settings editor is open
  std::uint64_t picker_listing_counter = 0;       // the last listing serial taken
  LauncherOverlay launcher;                       // always present; closed while nothing is shown
  // The launch options dialog, absent while closed, and the serial of the next preset id made.
  std::optional<LaunchOptionsDialog> launch_options;
  std::uint64_t launch_preset_counter = 0;
  // The Codex rollouts found so far, kept so that each launcher refresh scans only what changed.
  std::shared_ptr<project_view::CodexRolloutRegistry> codex_rollouts;
  std::optional<ShareDialog> share_dialog;
  std::uint64_t share_dialog_counter = 0;
  std::optional<JoinDialog> join_dialog;
  std::uint64_t join_dialog_counter = 0;
  // The command palette, absent while closed; each opening takes the next generation.
  std::optional<palette::CommandPalette> palette;
  std::uint64_t palette_generation = 0;
  // Files dropped on or pasted into joined panes, by (pane, join): batches wait here and go to
  // the host one after another; the front one is being read or sent.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::deque<std::vector<live_share::AttachmentSource>>>
      attachment_queues;
  std::uint32_t paste_image_counter = 0;  // names pasted clipboard images apart; wraps
  std::optional<ScheduledInputEditor> scheduled_input_editor;
  // The scheduled tasks panel's window while it is open, and the panel's error line.
  std::optional<WindowId> scheduled_panel_window;
  std::optional<std::string> schedule_error;
  std::uint64_t scheduled_input_counter = 0;  // names records made in this run apart
  std::optional<SessionHistoryPalette> session_history_palette;
  std::uint64_t session_history_counter = 0;  // the last listing request id taken
  // The session actions palette, its request counter, and the Codex memory transfer checklist.
  std::optional<SessionPalette> session_palette;
  std::uint64_t palette_request_counter = 0;
  std::optional<MemoryTransfer> memory_transfer;
  std::optional<WindowId> prompt_dialog;
  std::optional<OverlayInputClaim> overlay_input_claim;
  std::optional<FocusInputClaim> focus_input_claim;
  std::unordered_map<PaneId, std::vector<UploadJob>> upload_jobs;
  std::uint64_t attachment_upload_counter = 0;  // request ids of `upload_jobs`
  // The clicked file that waits for "Open anyway", and the search matches that wait for a pick.
  std::optional<PendingOpenFile> pending_open_file;
  std::optional<FileLinkChoice> file_link_choice;
  std::unordered_map<std::string, SessionPlacement> session_placements;
  // The pane showing each Manager run ("{manager}:{run}:{launch}"); kept after the pane closes.
  std::unordered_map<std::string, PaneId> run_sessions;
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

  // Input claims by id, the focus targets they took focus from, and the input epoch of every
  // session a claim has covered.
  std::map<std::uint64_t, InputClaim> input_claims;
  std::map<std::uint64_t, FocusTarget> claim_focus_targets;
  std::unordered_map<PaneId, std::uint64_t> session_input_epochs;
  // Every window's input epoch (none: 0) and the last epoch handed out; pane events stamped
  // with an older epoch than their window's are dropped.
  std::unordered_map<WindowId, std::uint64_t> input_epochs;
  std::uint64_t input_epoch_counter = 0;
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

  // Services started after boot. The orchestrator session host, absent in an isolated session
  // and when its start failed; it stops (and removes its descriptor) when the last copy goes.
  std::shared_ptr<session_host::SessionHost> session_host;
  // The Orchestrator workbench's loopback web server, started when the Orchestrators view is first
  // shown and stopped at exit; `workbench_starting` while its start runs.
  std::shared_ptr<orchestrator_web::WebHostHandle> workbench_server;
  bool workbench_starting = false;
};

}  // namespace velbrin::app
