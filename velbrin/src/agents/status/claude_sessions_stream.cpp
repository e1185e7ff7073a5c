/*
 * Reads the live state of watched Claude Code processes and wraps that job in a polled
 * subscription. Each poll resolves the configuration folder from the environment, looks up one
 * session per process id and maps its status word to a code. The result has one row per watch in
 * the same order, whether or not a session was found.
 */
#include "agents/status/claude_sessions_stream.h"

#include <cstdlib>

#include "app_paths/app_paths.h"
#include "project_view/claude_process_session.h"
#include "runtime/stream_key.h"

namespace velbrin::agents {

std::uint8_t claude_state_code(std::string_view status) {
  if (status == "busy") return kClaudeBusy;
  if (status == "waiting") return kClaudeWaiting;
  if (status == "idle") return kClaudeIdle;
  return kClaudeUnknown;
}

std::vector<ClaudeLiveState> claude_live_state_job(const std::vector<ClaudeSessionWatch>& watches,
                                                   const std::optional<std::filesystem::path>& config_dir) {
  std::vector<ClaudeLiveState> states;
  states.reserve(watches.size());
  for (const ClaudeSessionWatch& watch : watches) {
    // Starts as unknown, so a missing folder or an unreadable session still leaves a row for this
    // watch.
    ClaudeLiveState state{watch.session_index, std::nullopt, kClaudeUnknown, std::nullopt};
    if (config_dir) {
      if (auto session = project_view::claude_process_session(*config_dir, watch.pid)) {
        state.session_id = std::move(session->session_id);
        // A session without a status word becomes "", which matches no known word and gives
        // kClaudeUnknown.
        state.state = claude_state_code(session->status.value_or(""));
        // An empty name is dropped here, which keeps the rule that a present name is never empty.
        if (session->name && !session->name->empty()) state.name = std::move(session->name);
      }
    }
    states.push_back(std::move(state));
  }
  return states;
}

std::vector<ClaudeLiveState> claude_live_state_job(std::vector<ClaudeSessionWatch> watches) {
  // getenv returns null for an unset variable, and a std::string must not be built from null,
  // hence the test below. A variable set to nothing is passed on as an empty string, not as
  // absent.
  const char* variable = std::getenv("CLAUDE_CONFIG_DIR");
  const std::optional<std::string> home = user_folder_environment().home;
  const auto config_dir =
      project_view::claude_config_dir(variable ? std::optional<std::string>(variable) : std::nullopt,
                                      home ? std::optional<std::filesystem::path>(*home) : std::nullopt);
  return claude_live_state_job(watches, config_dir);
}

std::string claude_sessions_stream_key(const std::vector<ClaudeSessionWatch>& watches) {
  runtime::StreamKey key("claude-sessions");
  key.list(watches.size());
  // The process id is part of the key, so a new process in the same pane changes it.
  for (const ClaudeSessionWatch& watch : watches) key.number(watch.session_index).number(watch.pid);
  return std::move(key).take();
}

runtime::Subscription claude_sessions_stream_subscription(
    std::vector<ClaudeSessionWatch> watches,
    std::function<runtime::AppMessage(std::vector<ClaudeLiveState>)> wrap, ClaudeLiveStateJob job) {
  // The key must be built before `watches` is moved into the policy below.
  std::string key = claude_sessions_stream_key(watches);
  return runtime::stream_subscription(
      std::move(key),
      runtime::polling_stream_body(ClaudeSessionsPolicy(std::move(watches), std::move(job), std::move(wrap)),
                                   kClaudeSessionsPeriod),
      1);
}

}  // namespace velbrin::agents
