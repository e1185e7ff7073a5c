#include "agents/status/local_agent_status_stream.h"

#include "runtime/stream_key.h"

namespace velbrin::agents {
namespace {

void write_text(runtime::StreamKey& key, const std::string& value) { key.text(value); }

}  // namespace

std::string local_agent_status_stream_key(const std::vector<LocalStatusTarget>& targets) {
  runtime::StreamKey key("local-agent-status");
  key.list(targets.size());
  for (const LocalStatusTarget& target : targets) {
    key.text(target.cwd).optional(target.session_id, write_text).optional(target.model_hint, write_text);
    key.optional(target.codex_launch, [](runtime::StreamKey& k, const CodexLaunch& launch) {
      k.text(launch.rollout_id).number(launch.launched_at).list(launch.baseline_ids.size());
      for (const std::string& id : launch.baseline_ids) k.text(id);
    });
    key.optional(target.pid, [](runtime::StreamKey& k, std::uint32_t pid) { k.number(pid); });
    key.number(target.key);
    key.optional(target.kind, [](runtime::StreamKey& k, session::AgentKind kind) {
      k.number(static_cast<std::uint8_t>(kind));
    });
  }
  return std::move(key).take();
}

}  // namespace velbrin::agents
