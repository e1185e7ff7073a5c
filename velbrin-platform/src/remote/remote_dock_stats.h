#pragma once

// The live status of one agent session on an SSH host, asked of its helper's dock_stats.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper_wire/wire_records.h"
#include "remote/helper_access.h"

namespace velbrin::remote {

struct RemoteUsage {
  std::optional<std::int64_t> reset_5h;  // Unix seconds
  std::optional<std::int64_t> reset_week;
  std::optional<float> five_hour_pct;
  std::optional<float> week_pct;
  friend bool operator==(const RemoteUsage&, const RemoteUsage&) = default;
};

struct RemoteActivity {
  std::optional<std::string> title;
  std::optional<std::string> task;
  std::optional<std::string> action;
  friend bool operator==(const RemoteActivity&, const RemoteActivity&) = default;
};

// What one dock_stats answer says about a session.
struct RemoteLiveStatus {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> tokens;  // used, limit
  std::optional<RemoteUsage> usage;
  std::optional<helper_wire::GitInfoWire> git;
  std::optional<RemoteActivity> activity;
  std::optional<std::pair<std::string, std::uint64_t>> codex_rollout;  // session id, rollout size
  std::optional<std::chrono::system_clock::time_point> codex_not_before;
  std::optional<std::pair<std::string, std::uint64_t>> opencode_session;  // session id, updated ms
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<std::uint64_t> last_activity_ms;
  friend bool operator==(const RemoteLiveStatus&, const RemoteLiveStatus&) = default;
};

struct RemoteDockStatsRequest {
  std::string destination;
  std::optional<std::uint16_t> port;
  std::string project_path;
  std::string session_id;
  std::string model;
};

// Decimal with an optional "+" (and "-" for the signed one), nothing else; none on overflow.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);
std::optional<std::int64_t> parse_signed_decimal(std::string_view text);

RemoteLiveStatus live_status_from_dock_stats(
    const helper_wire::DockStatsWire& wire,
    std::optional<std::chrono::system_clock::time_point> codex_not_before);

// One helper round trip; none on any failure.
std::optional<helper_wire::DockStatsWire> query_remote_dock_stats(
    const RemoteDockStatsRequest& request, const std::map<std::string, std::string>& params,
    const HelperAccess& access);

// Bootstraps, asks, and after a failed answer forgets the host, bootstraps again and asks once
// more; none when there is no status this round.
std::optional<RemoteLiveStatus> poll_remote_dock_stats(const RemoteDockStatsRequest& request,
                                                       std::map<std::string, std::string> params,
                                                       const HelperAccess& access);

}  // namespace velbrin::remote
