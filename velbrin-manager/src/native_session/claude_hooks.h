#pragma once

// Following an interactive Claude Code run through the agent's own HTTP hooks: a loopback listener
// with a per-run bearer value, the settings file that points the hooks at it, and the thread that
// turns the run's own turn into observations.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "agent_launch/launch_command.h"
#include "base/expected.h"
#include "native_session/launch_context.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

inline constexpr std::string_view kHookSettingsFile = "native-interactive-hooks.json";
inline constexpr std::string_view kHookSessionMissing = "interactive task session ID missing";
inline constexpr std::size_t kHookHeaderLimit = 8'192;
inline constexpr std::size_t kHookBodyLimit = 65'536;

// Prepared before the agent starts: the value every hook call must carry, and the bound listener.
struct ClaudeHooks {
  std::string authorization;  // never logged
  os::UniqueFd listener;      // non-blocking, 127.0.0.1
};

inline constexpr std::string_view kHookAuthorizationNotUtf8 =
    "hook settings not written: the authorization value is not UTF-8";

// One compact line: the four hook events, each calling the listener with the bearer value. An
// authorization value that cannot be a JSON string is an error, never a settings file without it.
expected<std::string, std::string> hook_settings_document(std::string_view authorization, std::uint16_t port);

// Binds the listener, writes the settings file into the run's receipt folder and adds
// "--session-id" and "--settings" to the agent's arguments.
expected<ClaudeHooks, std::string> prepare_claude_hooks(const InteractiveLaunchContext& context,
                                                        agent_launch::LaunchCommand& command);

// The body of one hook request, checked up to the payload's JSON; the failure text is never sent.
expected<std::string, std::string> read_hook_request(int connection, std::string_view authorization,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const std::atomic<bool>& stop);

// The thread "orchestrator-interactive-hooks", serving one call at a time until stopped.
expected<ObserverHandle, std::string> start_claude_hook_listener(
    ClaudeHooks hooks, std::shared_ptr<const InteractiveLaunchContext> context, std::string prompt);

}  // namespace velbrin::manager
