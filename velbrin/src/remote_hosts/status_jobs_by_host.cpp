/*
 * Regroups the targets of one job into a job per host, and reads the host back from such a job.
 * The four target lists are walked in a fixed order, each target being appended to the same kind
 * of list in its host's job, which is created on first sight.
 */
#include "remote_hosts/status_jobs_by_host.h"

#include <algorithm>
#include <utility>

namespace velbrin::remote_hosts {
namespace {

struct HostJobs {
  // A vector searched from the front, not a map, so that hosts keep the order in which they first
  // appear.
  std::vector<std::pair<StatusHost, RemoteStatusJob>> jobs;

  // The reference lasts only until the next call, which may grow the vector; callers use it within
  // one statement. Host and port are compared together, so a target without a port and one with an
  // explicit port get separate jobs even for the same destination.
  RemoteStatusJob& of(const std::string& destination, const std::optional<std::uint16_t>& port) {
    const StatusHost host{destination, port};
    const auto found = std::ranges::find(jobs, host, &std::pair<StatusHost, RemoteStatusJob>::first);
    if (found != jobs.end()) return found->second;
    return jobs.emplace_back(host, RemoteStatusJob{}).second;
  }
};

template <class Target>
const Target* first(const std::vector<Target>& targets) {
  return targets.empty() ? nullptr : &targets.front();
}

}  // namespace

std::vector<RemoteStatusJob> status_jobs_by_host(const RemoteStatusJob& job) {
  HostJobs hosts;
  for (const auto& target : job.claude_targets)
    hosts.of(target.host, target.port).claude_targets.push_back(target);
  for (const auto& target : job.codex_targets)
    hosts.of(target.host, target.port).codex_targets.push_back(target);
  for (const auto& target : job.opencode_targets)
    hosts.of(target.host, target.port).opencode_targets.push_back(target);
  for (const auto& target : job.helper_targets)
    hosts.of(target.host, target.port).helper_targets.push_back(target);
  std::vector<RemoteStatusJob> split;
  split.reserve(hosts.jobs.size());
  for (auto& [host, host_job] : hosts.jobs) split.push_back(std::move(host_job));
  return split;
}

// Any target will do, since all targets of a split job share one host; the lists are tried in turn
// because some may be empty. For an unsplit job this gives just the first target's host.
std::optional<StatusHost> status_job_host(const RemoteStatusJob& job) {
  if (const auto* target = first(job.claude_targets)) return StatusHost{target->host, target->port};
  if (const auto* target = first(job.codex_targets)) return StatusHost{target->host, target->port};
  if (const auto* target = first(job.opencode_targets)) return StatusHost{target->host, target->port};
  if (const auto* target = first(job.helper_targets)) return StatusHost{target->host, target->port};
  return std::nullopt;
}

}  // namespace velbrin::remote_hosts
