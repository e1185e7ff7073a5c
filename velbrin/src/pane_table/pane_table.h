#pragma once

// The application's panes: one slot per pane holding its terminal session. A pane's identifier
// is its slot index; a freed slot is reused by the next pane.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dock/ids.h"
#include "os/pty_process.h"
#include "pane_state/pane_view_state.h"
#include "pane_table/launch_record.h"
#include "pane_table/launch_target.h"
#include "pane_table/pane_project.h"
#include "pty_input/session_writer.h"
#include "session/agent_kind.h"
#include "session/terminal.h"
#include "share_state/state.h"
#include "vt/session_status.h"

namespace velbrin::share_engine {
class JoinedShare;
class ShareHandle;
}  // namespace velbrin::share_engine

namespace velbrin::manager {
class InteractiveSession;
}  // namespace velbrin::manager

namespace velbrin::session {
struct ScannerState;
}  // namespace velbrin::session

namespace velbrin::pane_table {

// What runs in a pane: an agent's command line, or a plain shell.
enum class SessionKind : std::uint8_t { ClaudeCode = 0, Codex = 1, OpenCode = 2, Shell = 3 };

// The word stored records name a pane's kind by: the agent's program ("claude", "codex",
// "opencode"), or "shell".
std::string_view session_kind_word(SessionKind kind);

// The number a pane took among the live panes of its place when it was registered ("demo 2").
struct PlaceNumber {
  std::string place;
  std::size_t number = 1;
  friend bool operator==(const PlaceNumber&, const PlaceNumber&) = default;
};

struct PaneSession {
  // The launch profile the pane was started from; empty for the default shell.
  std::string profile_id;
  std::string label;
  std::optional<session::AgentKind> agent;  // none: a plain terminal
  // The program the session runs, as started (its name groups agent panes at shutdown).
  std::string program;
  std::optional<std::string> cwd;
  SessionKind kind = SessionKind::Shell;
  // Part of the session token, which tells this session from a later one in the same slot.
  std::chrono::system_clock::time_point created_at = std::chrono::system_clock::now();
  // The identifier an agent session was launched with; none for shells.
  std::optional<std::string> launch_session_id;
  // Where an agent pane's session runs, and the extra arguments and variables of a fresh launch.
  std::optional<LaunchTarget> launch_target;
  // The project an agent pane was started in; none for a pane started elsewhere.
  std::optional<PaneProject> project;
  std::vector<std::string> launch_args;
  std::vector<std::pair<std::string, std::string>> launch_env;
  // Live Share: a share being started, the host's record once shared, the relay's record of a
  // session joined from elsewhere.
  bool share_starting = false;
  share_state::SharedSharingState share;                  // the state of `share_host`'s room, for the views
  std::shared_ptr<share_engine::ShareHandle> share_host;  // dropping the last copy stops sharing
  share_state::SharedRelayState relay;
  std::shared_ptr<share_engine::JoinedShare>
      joined;  // a joined session's engine; leaves the room when dropped
  // The join that made this pane: results of its transfers are not taken by a later session in the slot.
  std::uint64_t joined_generation = 0;
  std::shared_ptr<session::Terminal> terminal;
  std::shared_ptr<session::SessionWriter> writer;
  // Released with the pane: a child that still runs is hung up, then killed.
  std::shared_ptr<os::ChildProcessHandle> child;
  std::shared_ptr<std::atomic<bool>> exited = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> bell = std::make_shared<std::atomic<bool>>(false);
  // Selection, clicks and history scroll: the pane widget's pointer handling works on it.
  std::shared_ptr<pane_state::PaneViewState> view = std::make_shared<pane_state::PaneViewState>();
  // A watcher thread marks the exit; without one the exit is polled.
  bool exit_watch_armed = false;
  // Set for a session that stopped while its pane stays open: the pane shows the status line.
  std::optional<vt::SessionEndState> end_state;
  // When that session stopped: its running time ends there.
  std::optional<std::chrono::system_clock::time_point> ended_at;
  // A Manager run's agent: its transcript, its recorded exit and its observer; dropped before `child`.
  std::shared_ptr<manager::InteractiveSession> run_launch;
  // What the session can be started again from; none when it cannot be.
  std::optional<SessionLaunchRecord> launch_record;
  // The agent session of a profile's pane or of Claude Code on an SSH host as its reader captures
  // it; a profile's is saved for the profile on close.
  std::shared_ptr<session::ScannerState> session_state;
  // Kept while the pane's place stays the same, so closing another pane never renumbers this one.
  std::optional<PlaceNumber> place_number;
};

// Agents draw their own multi-row layout, so their copied rows stay apart instead of joining.
inline bool runs_coding_agent(const PaneSession& session) { return session.kind != SessionKind::Shell; }

// The folder the pane works in as its user knows it: on an SSH host the remote folder it was
// started in, not the local one its ssh client runs in.
std::optional<std::string> working_directory(const PaneSession& session);

class PaneTable {
 public:
  // Takes the lowest free slot.
  dock::PaneId insert(PaneSession session);
  // The pane's session, none for a free slot or an id past the table.
  const PaneSession* find(dock::PaneId pane) const;
  PaneSession* find(dock::PaneId pane);
  // Frees the slot; the session is handed back so the caller decides when it ends.
  std::optional<PaneSession> remove(dock::PaneId pane);
  std::size_t live_count() const;
  // The panes of the occupied slots, in slot order.
  std::vector<dock::PaneId> live_panes() const;

 private:
  std::vector<std::optional<PaneSession>> slots_;
};

}  // namespace velbrin::pane_table
