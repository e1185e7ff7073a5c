/*
 * Queries the watched remote sessions one after another and lets sessions with the same usage key
 * share one usage request. The stream's job first has the table classify the keys, then hands each
 * started request to one session, reports its outcome to the table, waits for requests of other
 * runs, and only then fills in the usage. The refresh job uses neither the table nor the waiting.
 */
#include "agents/status/dock_stats_job.h"

#include "remote/probe_timeout.h"

namespace velbrin::agents {
namespace {

using Params = std::map<std::string, std::string>;

// With a probe time-out of 10 s, a run waits at most 40 s.
constexpr int kWaitProbeTimeouts = 4;

// Points into the caller's target list, which must stay alive and unchanged while the item is
// used.
struct WorkItem {
  const RemoteStatusTarget* target = nullptr;
  Params params;
  std::optional<std::pair<remote_hosts::UsageHostKey, std::uint64_t>>
      request;  // the usage request it carries
};

remote::RemoteDockStatsRequest request_of(const RemoteStatusTarget& target) {
  return {target.destination, target.port, target.project_path, target.session_id, target.model};
}

std::optional<remote_hosts::UsageHostKey> key_of(const RemoteStatusTarget& target) {
  return remote_hosts::usage_host_key(target.destination, target.port, target.agent);
}

// Uses up plan.started: a request is erased once a session carries it. If sessions A and B share a
// started key, A gets the request and B finds none, so B is sent skip_subscription = 1. If the key
// was not started, both skip.
std::vector<WorkItem> work_items(const std::vector<RemoteStatusTarget>& targets,
                                 remote_hosts::UsagePlan& plan) {
  std::vector<WorkItem> items;
  for (const RemoteStatusTarget& target : targets) {
    WorkItem item{&target, Params(target.parameters.begin(), target.parameters.end()), std::nullopt};
    // OpenCode sessions keep their parameters as given and never carry a usage request.
    if (target.agent != session::AgentKind::OpenCode) {
      const std::optional<remote_hosts::UsageHostKey> key = key_of(target);
      const auto started = key ? plan.started.find(*key) : plan.started.end();
      if (started != plan.started.end()) {
        // Copied before the erase, which invalidates the iterator.
        item.request = *started;
        plan.started.erase(started);
      } else {
        item.params.insert_or_assign("skip_subscription", std::string("1"));
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

DockStatsQuery helper_dock_stats_query(remote::HelperAccess access) {
  return [access = std::move(access)](const remote::RemoteDockStatsRequest& request, Params params) {
    return remote::poll_remote_dock_stats(request, std::move(params), access);
  };
}

UsageSharing process_usage_sharing() {
  return UsageSharing{remote_hosts::remote_usage_table(), [] { return remote_hosts::UsageClock::now(); },
                      remote::remote_probe_timeout()};
}

SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_job(
    const std::vector<RemoteStatusTarget>& targets, const DockStatsQuery& query,
    const UsageSharing& sharing) {
  std::vector<std::optional<remote_hosts::UsageHostKey>> keys;
  for (const RemoteStatusTarget& target : targets) keys.push_back(key_of(target));
  remote_hosts::UsagePlan plan = sharing.table.classify(keys, sharing.now());

  std::vector<std::pair<const RemoteStatusTarget*, remote::RemoteLiveStatus>> answered;
  for (WorkItem& item : work_items(targets, plan)) {
    std::optional<remote::RemoteLiveStatus> status = query(request_of(*item.target), std::move(item.params));
    if (item.request) {
      // Reported even when the query gave no answer, with no usage, so that the table learns the
      // outcome of every request handed out.
      sharing.table.finish(item.request->first, item.request->second, status ? status->usage : std::nullopt);
    }
    if (status) answered.emplace_back(item.target, std::move(*status));
  }

  // Waiting comes after this run's own requests are finished, so two runs that need each other's
  // results do not hold each other up.
  if (!plan.waits.empty()) {
    sharing.table.wait_for(plan.waits, sharing.now() + kWaitProbeTimeouts * sharing.probe_timeout,
                           sharing.now);
  }

  SessionStatuses<remote::RemoteLiveStatus> rows;
  for (auto& [target, status] : answered) {
    // The table's usage replaces the answer's own, even for the session that made the request. It
    // is read after the wait, so usage fetched by another run can be included. A session without a
    // key keeps what its answer held.
    if (const std::optional<remote_hosts::UsageHostKey> key = key_of(*target))
      status.usage = sharing.table.usage(*key);
    rows.emplace_back(target->session_index, std::move(status));
  }
  return rows;
}

SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_refresh_job(
    const std::vector<RemoteStatusTarget>& targets, const DockStatsQuery& query) {
  SessionStatuses<remote::RemoteLiveStatus> rows;
  for (const RemoteStatusTarget& target : targets) {
    auto status = query(request_of(target), Params(target.parameters.begin(), target.parameters.end()));
    if (status) rows.emplace_back(target.session_index, std::move(*status));
  }
  return rows;
}

}  // namespace velbrin::agents
