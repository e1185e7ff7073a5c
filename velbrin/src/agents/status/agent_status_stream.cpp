/*
 * Numbers the remote status reports and turns a watch into the text key of its stream. Every field
 * of the watch and its targets enters the key, so a field added to either must be added here too.
 */
#include "agents/status/agent_status_stream.h"

#include "runtime/stream_key.h"

namespace velbrin::agents {

namespace {
// fetch_add returns the value before the addition, so the first caller gets 1 and the next 2, even
// from different threads.
std::atomic<std::uint64_t> remote_status_sequence{1};
}  // namespace

std::uint64_t next_remote_status_sequence() { return remote_status_sequence.fetch_add(1); }

std::string agent_status_stream_key(const RemoteAgentWatch& watch) {
  runtime::StreamKey key("remote-agent-status");
  key.list(watch.targets.size());
  for (const RemoteStatusTarget& target : watch.targets) {
    key.number(target.session_index);
    key.optional(target.agent, [](runtime::StreamKey& k, session::AgentKind kind) {
      k.number(static_cast<std::uint8_t>(kind));
    });
    key.text(target.destination);
    key.optional(target.port, [](runtime::StreamKey& k, std::uint16_t port) { k.number(port); });
    key.text(target.project_path).text(target.session_id).text(target.model);
    key.optional(target.opencode_title,
                 [](runtime::StreamKey& k, const std::string& title) { k.text(title); });
    key.list(target.parameters.size());
    for (const auto& [name, value] : target.parameters) key.text(name).text(value);
  }
  // With the stamp in the key, the same targets under a new stamp give a different key.
  key.number(watch.stamp);
  return std::move(key).take();
}

}  // namespace velbrin::agents
