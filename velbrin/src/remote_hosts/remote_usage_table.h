#pragma once

// The account usage of agents on SSH hosts, asked for at most once per destination, port and
// agent in any 120 s across every remote status run of the process. A run that starts a request
// holds its ticket; only the holder of the current ticket may store the outcome, so a request
// taken over after 120 s can no longer overwrite a newer one.

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "remote/remote_dock_stats.h"
#include "session/agent_kind.h"

namespace velbrin::remote_hosts {

inline constexpr std::chrono::seconds kUsageRequestSpacing{120};

using UsageClock = std::chrono::steady_clock;

struct UsageHostKey {
  std::string destination;
  std::optional<std::uint16_t> port;
  session::AgentKind agent = session::AgentKind::ClaudeCode;  // Claude Code or Codex
  friend auto operator<=>(const UsageHostKey&, const UsageHostKey&) = default;
};

// Only Claude Code and Codex sessions have account usage; other agents give none.
std::optional<UsageHostKey> usage_host_key(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::optional<session::AgentKind> agent);

struct UsageRequestEntry {
  std::optional<remote::RemoteUsage> usage;
  std::optional<UsageClock::time_point> started_at;
  std::uint64_t ticket = 0;
  bool in_flight = false;
  friend bool operator==(const UsageRequestEntry&, const UsageRequestEntry&) = default;
};

// What one run does about usage: the requests it started (key and ticket), and the requests of
// other runs it waits for once its own queries are done.
struct UsagePlan {
  std::map<UsageHostKey, std::uint64_t> started;
  std::vector<UsageHostKey> waits;
  friend bool operator==(const UsagePlan&, const UsagePlan&) = default;
};

class RemoteUsageTable {
 public:
  // `last_ticket` is the counter's start (the first ticket is the next value that is not 0).
  explicit RemoteUsageTable(std::uint64_t last_ticket = 0) : last_ticket_(last_ticket) {}

  // The run's keys in input order (none for sessions without account usage); each key counts
  // once. A key whose request started under 120 s before `run_start` is waited for while in
  // flight and left alone when done; any other key gets a new request.
  UsagePlan classify(std::span<const std::optional<UsageHostKey>> keys, UsageClock::time_point run_start);

  // Ends the request with `ticket`, storing `fresh` when there is one; a request that has been
  // taken over changes nothing.
  void finish(const UsageHostKey& key, std::uint64_t ticket, const std::optional<remote::RemoteUsage>& fresh);

  // Returns once none of `keys` is in flight, or when `now` reaches `deadline`.
  void wait_for(std::span<const UsageHostKey> keys, UsageClock::time_point deadline,
                const std::function<UsageClock::time_point()>& now);

  std::optional<remote::RemoteUsage> usage(const UsageHostKey& key) const;
  std::optional<UsageRequestEntry> entry(const UsageHostKey& key) const;

 private:
  bool any_in_flight(std::span<const UsageHostKey> keys) const;  // mutex held
  std::uint64_t next_ticket();                                   // mutex held

  mutable std::mutex mutex_;  // never held during a remote query
  std::condition_variable finished_;
  std::map<UsageHostKey, UsageRequestEntry> entries_;
  std::uint64_t last_ticket_;
};

// The process's table, created on first use; entries are never removed.
RemoteUsageTable& remote_usage_table();

}  // namespace velbrin::remote_hosts
