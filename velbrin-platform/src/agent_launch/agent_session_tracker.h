#pragma once

// What a terminal session knows of the agent it runs: Claude Code's own session id, caught in its
// output so the next launch of the same profile resumes that conversation, and the process id a
// remote shell announces. Profiles of other agents continue their last session or scan nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "launch_profiles/launch_profile.h"

namespace velbrin::agent_launch {

// A profile's session as its session-state file keeps it.
struct RememberedSession {
  std::string session_id;
  std::string cwd;
  friend bool operator==(const RememberedSession&, const RememberedSession&) = default;
};

namespace session_tracker {
struct Off {
  friend bool operator==(const Off&, const Off&) = default;
};
struct ContinueOnly {
  friend bool operator==(const ContinueOnly&, const ContinueOnly&) = default;
};
struct ClaudeSession {
  std::string text_window;  // the last 128 bytes of output text
  std::string pid_window;   // the last raw bytes, while no process id is known
  std::string session_id;   // set once
  std::string cwd;          // reported with the captured id
  std::string resume_session_id;
  std::string resume_cwd;
  std::optional<std::uint32_t> remote_pid;  // set once
  // A profile's agent prints its session id; elsewhere the host's process file names the session,
  // and a UUID in the output may be anything the agent shows.
  bool reads_session_id = true;
  friend bool operator==(const ClaudeSession&, const ClaudeSession&) = default;
};
}  // namespace session_tracker

using AgentSessionTracker =
    std::variant<session_tracker::Off, session_tracker::ContinueOnly, session_tracker::ClaudeSession>;

// Claude Code profiles scan for their session, OpenCode profiles continue, the rest do neither.
AgentSessionTracker tracker_for_profile(launch_profiles::ProfileAgentKind kind);

// Only a Claude Code tracker keeps the remembered session.
void set_resume_identity(AgentSessionTracker& tracker, const RememberedSession& remembered);

// The profile's agent arguments with the resume options its auto_resume asks for, unless the
// arguments already choose a session themselves.
std::vector<std::string> profile_agent_args(const AgentSessionTracker& tracker,
                                            const launch_profiles::LaunchProfile& profile);

// Looks at one block of output: the remote process marker (ESC "]777;VELBRIN_REMOTE_PID=" digits,
// ended by BEL or ESC "\"), then, where the tracker reads one, the first UUID in the last 128 bytes
// of text. Gives the session id when this block completed it.
std::optional<std::string> scan_remote_pid_marker(AgentSessionTracker& tracker, std::string_view bytes);

}  // namespace velbrin::agent_launch
