#pragma once

// The shared session state of a pane whose agent is learnt from its output (a launch profile's, or
// Claude Code on an SSH host): its agent session tracker, scanned by the session's reader, with the
// session's working folder reported beside a captured id.

#include <memory>
#include <string>

#include "agent_launch/agent_session_tracker.h"
#include "session/session_reader.h"

namespace velbrin::session {

std::shared_ptr<ScannerState> agent_session_state(agent_launch::AgentSessionTracker tracker, std::string cwd);

}  // namespace velbrin::session
