#pragma once

// Polls every 180 s the dock status of the watched agent sessions on SSH hosts, through the
// remote helper. A host that does not answer this time keeps its session's previous status.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ids.h"
#include "runtime/polling_loop.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

inline constexpr std::chrono::seconds kRemoteStatusPeriod{180};

// One watched session on an SSH host, with what the remote helper is asked.
struct RemoteStatusTarget {
  std::uint64_t session_index = 0;
  std::optional<session::AgentKind> agent;
  std::string destination;
  std::optional<std::uint16_t> port;
  std::string project_path;
  std::string session_id;
  std::string model;
  std::optional<std::string> opencode_title;
  std::vector<std::pair<std::string, std::string>> parameters;  // dock_stats parameters, in order
  friend bool operator==(const RemoteStatusTarget&, const RemoteStatusTarget&) = default;
};

struct RemoteAgentWatch {
  std::vector<RemoteStatusTarget> targets;
  std::uint64_t stamp = 0;
  friend bool operator==(const RemoteAgentWatch&, const RemoteAgentWatch&) = default;
};

template <class Status>
using SessionStatuses = std::vector<std::pair<std::uint64_t, Status>>;

template <class Status>
struct RemoteAgentStatusReport {
  std::vector<RemoteStatusTarget> targets;
  std::uint64_t stamp = 0;
  SessionStatuses<Status> statuses;  // merged, in target order
  std::uint64_t sequence = 0;
  friend bool operator==(const RemoteAgentStatusReport&, const RemoteAgentStatusReport&) = default;
};

// The next number of the process-wide report sequence (first 1); distinct and increasing
// across every remote status stream of the process.
std::uint64_t next_remote_status_sequence();

// Target by target: the fresh status with its missing git facts, usage, model, effort (and, for
// Claude Code, context tokens) taken from the previous one; else the previous status; else no
// entry. Of two fresh entries for one session the later counts; unmatched fresh entries drop.
template <class Status>
SessionStatuses<Status> merge_remote_status(const std::vector<RemoteStatusTarget>& targets,
                                            SessionStatuses<Status> fresh_list,
                                            const SessionStatuses<Status>& previous_list) {
  std::map<std::uint64_t, const Status*> previous;
  for (const auto& [index, status] : previous_list) previous[index] = &status;
  std::map<std::uint64_t, Status> fresh;
  for (auto& [index, status] : fresh_list) fresh.insert_or_assign(index, std::move(status));

  SessionStatuses<Status> merged;
  for (const RemoteStatusTarget& target : targets) {
    const auto before = previous.find(target.session_index);
    const Status* old = before == previous.end() ? nullptr : before->second;
    if (auto node = fresh.extract(target.session_index)) {
      Status status = std::move(node.mapped());
      if (old != nullptr) {
        if (!status.git) status.git = old->git;
        if (!status.usage) status.usage = old->usage;
        if (!status.model) status.model = old->model;
        if (!status.effort) status.effort = old->effort;
        if (target.agent == session::AgentKind::ClaudeCode && !status.tokens) status.tokens = old->tokens;
      }
      merged.emplace_back(target.session_index, std::move(status));
    } else if (old != nullptr) {
      merged.emplace_back(target.session_index, *old);
    }
  }
  return merged;
}

template <class Status>
using RemoteStatusJob = std::function<SessionStatuses<Status>(std::vector<RemoteStatusTarget>)>;

std::string agent_status_stream_key(const RemoteAgentWatch& watch);

template <class Status>
class AgentStatusPolicy {
 public:
  using Report = RemoteAgentStatusReport<Status>;
  using Tick = std::uint64_t;  // the tick's sequence number
  using Result = SessionStatuses<Status>;
  using Item = Report;
  static constexpr std::string_view kName = "remote agent status";

  AgentStatusPolicy(RemoteAgentWatch watch, RemoteStatusJob<Status> job,
                    std::function<runtime::AppMessage(Report)> wrap)
      : watch_(std::move(watch)), job_(std::move(job)), wrap_(std::move(wrap)) {}

  Tick prepare() { return next_remote_status_sequence(); }
  Result run(const Tick&) { return job_(watch_.targets); }
  std::optional<Result> failed() { return std::nullopt; }
  Item complete(Result fresh, Tick&& sequence, const std::optional<Result>& last_sent) {
    Result merged = merge_remote_status(watch_.targets, std::move(fresh), last_sent ? *last_sent : Result{});
    return Report{watch_.targets, watch_.stamp, std::move(merged), sequence};
  }
  const Result& compared(const Item& item) { return item.statuses; }
  runtime::AppMessage message(Item item) { return wrap_(std::move(item)); }
  // Starts as an empty list, so a first merged list without entries is not sent.
  std::optional<Result> initial_last_sent() { return Result{}; }

 private:
  RemoteAgentWatch watch_;
  RemoteStatusJob<Status> job_;
  std::function<runtime::AppMessage(Report)> wrap_;
};

// `job` asks the remote helpers (the dock statistics job); `wrap` makes the report a message.
template <class Status>
runtime::Subscription agent_status_stream_subscription(
    RemoteAgentWatch watch, RemoteStatusJob<Status> job,
    std::function<runtime::AppMessage(RemoteAgentStatusReport<Status>)> wrap) {
  std::string key = agent_status_stream_key(watch);
  return runtime::stream_subscription(
      std::move(key),
      runtime::polling_stream_body(
          AgentStatusPolicy<Status>(std::move(watch), std::move(job), std::move(wrap)), kRemoteStatusPeriod),
      1);
}

}  // namespace velbrin::agents
