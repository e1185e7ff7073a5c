/*
 * Turns a remote status watch into a polling subscription identified by a key. The key is written
 * from the watch's target lists, field by field, and its period, so watches that agree in these
 * fields share a key. The watch itself then moves into the policy, which runs the job on the
 * period.
 */
#include "agents/status/session_status_stream.h"

#include "runtime/stream_key.h"

namespace velbrin::agents {
namespace {

using runtime::StreamKey;

void write_port(StreamKey& key, const std::optional<std::uint16_t>& port) {
  key.optional(port, [](StreamKey& k, std::uint16_t value) { k.number(value); });
}

// The size goes first, so the number of pairs is part of the key. std::map iterates in name order,
// so equal maps write the same sequence whatever order their entries were added in.
void write_map(StreamKey& key, const std::map<std::string, std::string>& map) {
  key.list(map.size());
  for (const auto& [name, value] : map) key.text(name).text(value);
}

}  // namespace

std::string session_status_stream_key(const remote_hosts::RemoteStatusWatch& watch) {
  StreamKey key("remote-session-status");
  // Each target list is preceded by its size, even when it is empty, which marks where one agent's
  // targets end and the next agent's begin.
  key.list(watch.job.claude_targets.size());
  for (const auto& target : watch.job.claude_targets) {
    key.text(target.host).text(target.alt_session_id).text(target.session_id).text(target.cwd);
    key.list(target.excluded_session_ids.size());
    for (const auto& id : target.excluded_session_ids) key.text(id);
    key.optional(target.remote_pid, [](StreamKey& k, std::uint32_t pid) { k.number(pid); });
    key.number(target.key);
    write_port(key, target.port);
  }
  key.list(watch.job.codex_targets.size());
  for (const auto& target : watch.job.codex_targets) {
    key.optional(target.not_before_ms, [](StreamKey& k, std::uint64_t ms) { k.number(ms); });
    key.text(target.host).text(target.session_id).text(target.cwd).number(target.key);
    write_port(key, target.port);
  }
  key.list(watch.job.opencode_targets.size());
  for (const auto& target : watch.job.opencode_targets) {
    key.text(target.host).text(target.session_id).text(target.project_path).text(target.terminal_title);
    key.number(target.key).number(target.not_before_ms);
    write_port(key, target.port);
  }
  key.list(watch.job.helper_targets.size());
  for (const auto& target : watch.job.helper_targets) {
    key.text(target.host)
        .text(target.project_path)
        .text(target.session_id)
        .text(target.model)
        .number(target.key);
    write_map(key, target.params);
    write_port(key, target.port);
  }
  key.number(watch.period_secs);
  return std::move(key).take();
}

runtime::Subscription session_status_subscription(
    remote_hosts::RemoteStatusWatch watch, SessionStatusJob job,
    std::function<runtime::AppMessage(remote_hosts::RemoteStatusPolled)> wrap) {
  // The key must be built before the watch is moved into the policy, since it reads the target
  // lists that the move hands over.
  std::string key = session_status_stream_key(watch);
  const std::chrono::seconds period(watch.period_secs);
  return runtime::stream_subscription(
      std::move(key),
      runtime::polling_stream_body(SessionStatusPolicy(std::move(watch), std::move(job), std::move(wrap)),
                                   period),
      1);
}

}  // namespace velbrin::agents
