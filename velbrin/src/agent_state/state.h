#pragma once

// The agents' slice of the application state: the launcher and its dialogs, the stores of recent
// launches, what the status polls leave per agent pane, the session rows and the session dialogs.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "agent_state/attention_state.h"
#include "agent_state/codex_watch_record.h"
#include "agent_state/launch_options_dialog.h"
#include "agent_state/launch_records.h"
#include "agent_state/launcher_state.h"
#include "agent_state/session_palette_state.h"
#include "agent_state/session_row.h"
#include "agent_state/status_records.h"
#include "agent_state/typed_input_records.h"
#include "app_boot/boot_records.h"
#include "pane_table/pane_table.h"
#include "remote_hosts/status_host.h"
#include "runtime/ids.h"

namespace velbrin::project_view {
class CodexRolloutRegistry;
}  // namespace velbrin::project_view

namespace velbrin::agent_state {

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
  runtime::WindowId window;
  dock::NodeId group;
  friend bool operator==(const SessionPlacement&, const SessionPlacement&) = default;
};

struct AgentsState {
  // Configuration kept from the settings.
  bool auto_retry_capacity = true;
  std::uint64_t remote_status_secs = 5;
  bool claude_fullscreen = false;
  bool codex_fullscreen = false;
  bool keep_agent_pane_on_exit = true;

  // Filled by application boot: store paths (none without their folder) and loaded records.
  std::optional<std::filesystem::path> recent_launch_store;
  app_boot::LastAgentByProject last_agent_by_project;
  // The catalog project each pane's agent was started in from the launcher.
  std::unordered_map<dock::PaneId, ProjectLaunch> project_launches;
  std::optional<std::filesystem::path> launch_config_store;
  std::optional<std::filesystem::path> hidden_prompt_store;

  // Animation frames of the project and session history loading area.
  std::uint64_t project_load_ticks = 0;

  // Agent attention and the session rows, rebuilt by the session refresh from what the status
  // polls leave per pane: the live status, a status script's reading, Claude Code's activity and
  // the agent session ids the polls report.
  std::unordered_map<dock::PaneId, AttentionState> attention_states;
  std::vector<SessionRow> session_rows;
  std::unordered_set<dock::PaneId> expanded_session_rows;
  std::uint32_t spinner_frame = 0;
  // Set by a joiner when the metadata its host publishes changed.
  std::shared_ptr<std::atomic<bool>> session_views_dirty = std::make_shared<std::atomic<bool>>(false);
  std::unordered_map<dock::PaneId, AgentLiveStatus> pane_status;
  std::optional<std::string> claude_effort_level;  // Claude Code's own effort setting, one for all
  // The remote dock statistics poll: a new generation restarts it at once; the sequence number of
  // the last poll taken keeps older ones out.
  std::uint64_t dock_stats_generation = 0;
  std::uint64_t dock_stats_seq = 0;
  // The watch a restarted poll runs for until it first reports: refreshing that same watch again
  // would only start a second poll beside it.
  std::optional<DockStatsWatchList> dock_stats_pending;
  bool codex_dock_stats_in_flight = false;  // one one-shot Codex request at a time
  // The per-host status scripts of panes on SSH hosts, each host on its own: the last poll taken
  // of each host, and the hosts a one-shot request is out for (one at a time per host).
  std::map<remote_hosts::StatusHost, std::uint64_t> remote_status_seq;
  std::set<remote_hosts::StatusHost> remote_status_in_flight;
  // The SSH panes whose host missed the last poll: they keep their reading through that one miss
  // (a dropped connection), not through the next.
  std::set<dock::PaneId> remote_status_missed;
  // The check of which recent Claude Code launches on SSH hosts still have their transcript:
  // while it runs, the folder each checked launch ran in, by session id.
  std::optional<std::map<std::string, std::string>> remote_claude_scan;
  std::unordered_map<dock::PaneId, ScriptAttention> script_status;
  std::unordered_map<dock::PaneId, ClaudeActivity> claude_activity;
  // When a local Claude Code's own word last turned busy or asking after being quiet (Unix
  // milliseconds), kept once it is quiet again: a live status older than that tells of an earlier
  // turn and no longer stands.
  std::unordered_map<dock::PaneId, std::int64_t> claude_turn_started_ms;
  std::unordered_map<dock::PaneId, std::string> pane_live_session_id;
  std::unordered_map<dock::PaneId, std::string> opencode_session_ids;
  std::uint64_t opencode_poll_generation = 0;  // of the last OpenCode status result taken
  // The Claude Code session title each pane reports as changed, and the session identity each
  // pane tracks to tell a change.
  std::unordered_map<dock::PaneId, std::string> claude_session_names;
  std::unordered_map<dock::PaneId, TrackedSessionIdentity> claude_session_identities;
  // Per agent session: what its input has typed since the last Enter, and the task title the
  // lines sent with Enter and the polled prompts settle.
  std::unordered_map<dock::PaneId, TypedInputState> typed_inputs;
  std::unordered_map<dock::PaneId, PromptTitleState> prompt_titles;
  LauncherOverlay launcher;  // always present; closed while nothing is shown
  // The launch options dialog, absent while closed, and the serial of the next preset id made.
  std::optional<LaunchOptionsDialog> launch_options;
  std::uint64_t launch_preset_counter = 0;
  // The Codex rollouts found so far, kept so that each launcher refresh scans only what changed.
  std::shared_ptr<project_view::CodexRolloutRegistry> codex_rollouts;
  std::optional<SessionHistoryPalette> session_history_palette;
  std::uint64_t session_history_counter = 0;  // the last listing request id taken
  // The session actions palette, its request counter, and the Codex memory transfer checklist.
  std::optional<SessionPalette> session_palette;
  std::uint64_t palette_request_counter = 0;
  std::optional<MemoryTransfer> memory_transfer;
  std::unordered_map<std::string, SessionPlacement> session_placements;
  // Codex panes with their launch record and the Codex session the status polls bound them to;
  // the generation of the last local poll result that was allowed to advance a binding.
  std::unordered_map<dock::PaneId, CodexBinding> codex_watch_table;
  std::uint64_t codex_poll_generation = 0;
  // The rollouts of Codex panes that closed: their sessions are never another pane's.
  std::set<std::string> closed_codex_rollouts;
  // What each Codex pane's user is typing, watched for commands that start a new conversation.
  std::unordered_map<dock::PaneId, CodexLineTracker> codex_line_trackers;
  // The sequence number of the last status poll applied to each pane: an older one never
  // overwrites it.
  std::unordered_map<dock::PaneId, std::uint64_t> status_seq;
  // Agent panes started fresh in a catalog project whose session the polls have yet to name; each
  // becomes a recent launch of its project once they do.
  std::unordered_set<dock::PaneId> pending_recent_launches;
};

}  // namespace velbrin::agent_state
