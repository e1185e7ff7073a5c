#pragma once

// Polls every 150 ms the live state (busy, waiting, idle) of each watched Claude Code session
// from the session file Claude Code keeps for its process.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/polling_loop.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

inline constexpr std::chrono::milliseconds kClaudeSessionsPeriod{150};

inline constexpr std::uint8_t kClaudeBusy = 0;
inline constexpr std::uint8_t kClaudeWaiting = 1;
inline constexpr std::uint8_t kClaudeIdle = 2;
inline constexpr std::uint8_t kClaudeUnknown = 255;

struct ClaudeSessionWatch {
  std::uint64_t session_index = 0;
  std::uint32_t pid = 0;  // of the Claude Code process
  friend bool operator==(const ClaudeSessionWatch&, const ClaudeSessionWatch&) = default;
};

struct ClaudeLiveState {
  std::uint64_t session_index = 0;
  std::optional<std::string> session_id;
  std::uint8_t state = kClaudeUnknown;
  std::optional<std::string> name;  // never empty when present
  friend bool operator==(const ClaudeLiveState&, const ClaudeLiveState&) = default;
};

// "busy", "waiting" and "idle", compared byte for byte; anything else is unknown.
std::uint8_t claude_state_code(std::string_view status);

// One state per watch, in order, from the session files under `config_dir` (none: every
// session unknown).
std::vector<ClaudeLiveState> claude_live_state_job(const std::vector<ClaudeSessionWatch>& watches,
                                                   const std::optional<std::filesystem::path>& config_dir);
// The same under Claude Code's configuration folder of this user.
std::vector<ClaudeLiveState> claude_live_state_job(std::vector<ClaudeSessionWatch> watches);

using ClaudeLiveStateJob = std::function<std::vector<ClaudeLiveState>(std::vector<ClaudeSessionWatch>)>;

std::string claude_sessions_stream_key(const std::vector<ClaudeSessionWatch>& watches);

inline constexpr char kClaudeSessionsStreamName[] = "Claude Code live state";

// A failed poll reports no sessions; the next good one reports them all again.
using ClaudeSessionsPolicy = runtime::DirectPolicy<runtime::OnFailure::ReportEmpty, kClaudeSessionsStreamName,
                                                   std::vector<ClaudeSessionWatch>, ClaudeLiveStateJob>;

runtime::Subscription claude_sessions_stream_subscription(
    std::vector<ClaudeSessionWatch> watches,
    std::function<runtime::AppMessage(std::vector<ClaudeLiveState>)> wrap,
    ClaudeLiveStateJob job = [](std::vector<ClaudeSessionWatch> watches) {
      return claude_live_state_job(std::move(watches));
    });

}  // namespace velbrin::agents
