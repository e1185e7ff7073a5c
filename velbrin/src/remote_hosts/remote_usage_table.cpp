/*
 * Lets concurrent status runs share usage requests through one mutex-guarded map. A run calls
 * classify, queries the hosts for the keys it was given tickets for, reports each through finish,
 * then calls wait_for on the keys other runs are fetching and reads the results with usage. Each
 * started key needs its finish call, even after a failed query, or other runs wait for it until
 * their deadline.
 */
#include "remote_hosts/remote_usage_table.h"

#include <set>

namespace velbrin::remote_hosts {

std::optional<UsageHostKey> usage_host_key(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::optional<session::AgentKind> agent) {
  if (agent != session::AgentKind::ClaudeCode && agent != session::AgentKind::Codex) return std::nullopt;
  return UsageHostKey{destination, port, *agent};
}

std::uint64_t RemoteUsageTable::next_ticket() {
  ++last_ticket_;
  if (last_ticket_ == 0) ++last_ticket_;  // 0 is the ticket of an entry that never asked
  return last_ticket_;
}

UsagePlan RemoteUsageTable::classify(std::span<const std::optional<UsageHostKey>> keys,
                                     UsageClock::time_point run_start) {
  UsagePlan plan;
  std::set<UsageHostKey> seen;
  std::lock_guard lock(mutex_);
  for (const std::optional<UsageHostKey>& key : keys) {
    if (!key || !seen.insert(*key).second) continue;
    // Creates the entry on first sight; without a start time it goes straight on to a new request.
    UsageRequestEntry& entry = entries_[*key];
    if (entry.started_at) {
      // Another run may have stored a start later than this run's own, which counts as age 0. Ages
      // are cut to whole seconds: 119.9 s gives 119 and is still too recent, while 120 s starts a
      // new request.
      const auto age = *entry.started_at > run_start
                           ? std::chrono::seconds(0)
                           : std::chrono::duration_cast<std::chrono::seconds>(run_start - *entry.started_at);
      if (age < kUsageRequestSpacing) {
        if (entry.in_flight) plan.waits.push_back(*key);
        continue;
      }
    }
    // Only the request fields change, so the previous usage stays readable until a new one
    // arrives. The new ticket also shuts out a request still running under the old one.
    entry.started_at = run_start;
    entry.ticket = next_ticket();
    entry.in_flight = true;
    plan.started.emplace(*key, entry.ticket);
  }
  return plan;
}

void RemoteUsageTable::finish(const UsageHostKey& key, std::uint64_t ticket,
                              const std::optional<remote::RemoteUsage>& fresh) {
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.in_flight || found->second.ticket != ticket) return;
    // A failed request keeps the older usage, and its start time stays too, so a retry also waits
    // out the spacing.
    if (fresh) found->second.usage = fresh;
    found->second.in_flight = false;
  }
  // Wakes all waiters, since each may be waiting for different keys.
  finished_.notify_all();
}

bool RemoteUsageTable::any_in_flight(std::span<const UsageHostKey> keys) const {
  for (const UsageHostKey& key : keys) {
    const auto found = entries_.find(key);
    if (found != entries_.end() && found->second.in_flight) return true;
  }
  return false;
}

void RemoteUsageTable::wait_for(std::span<const UsageHostKey> keys, UsageClock::time_point deadline,
                                const std::function<UsageClock::time_point()>& now) {
  std::unique_lock lock(mutex_);
  while (any_in_flight(keys)) {
    // Called with the mutex held, so the clock callback must not call back into this table.
    const UsageClock::time_point at = now();
    if (at >= deadline) return;
    // Releases the mutex while sleeping, which lets finish run; the loop then checks the keys
    // again, as the wake-up may concern another key.
    finished_.wait_for(lock, deadline - at);
  }
}

std::optional<remote::RemoteUsage> RemoteUsageTable::usage(const UsageHostKey& key) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  // Empty both for an unknown key and for one that has no stored usage yet; entry tells the two
  // apart.
  return found == entries_.end() ? std::nullopt : found->second.usage;
}

std::optional<UsageRequestEntry> RemoteUsageTable::entry(const UsageHostKey& key) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

RemoteUsageTable& remote_usage_table() {
  static RemoteUsageTable* const table = new RemoteUsageTable();  // never freed: runs may outlive main
  return *table;
}

}  // namespace velbrin::remote_hosts
