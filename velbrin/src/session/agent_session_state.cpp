#include "session/agent_session_state.h"

namespace velbrin::session {
namespace {

class TrackerScanner final : public AgentSessionScanner {
 public:
  explicit TrackerScanner(agent_launch::AgentSessionTracker tracker) : tracker_(std::move(tracker)) {}

  ScanReport scan_remote_pid_marker(std::string_view bytes) override {
    ScanReport report;
    std::optional<std::string> captured = agent_launch::scan_remote_pid_marker(tracker_, bytes);
    if (const auto* claude = std::get_if<agent_launch::session_tracker::ClaudeSession>(&tracker_)) {
      report.remote_pid = claude->remote_pid;
      if (captured) report.captured = CapturedAgentSession{std::move(*captured), claude->cwd};
    }
    return report;
  }

 private:
  agent_launch::AgentSessionTracker tracker_;
};

}  // namespace

std::shared_ptr<ScannerState> agent_session_state(agent_launch::AgentSessionTracker tracker,
                                                  std::string cwd) {
  if (auto* claude = std::get_if<agent_launch::session_tracker::ClaudeSession>(&tracker))
    claude->cwd = std::move(cwd);
  auto state = std::make_shared<ScannerState>();
  state->scanner = std::make_unique<TrackerScanner>(std::move(tracker));
  return state;
}

}  // namespace velbrin::session
