#include "agents/status/opencode_sessions_stream.h"

#include "runtime/stream_key.h"

namespace velbrin::agents {

std::string opencode_sessions_stream_key(const std::vector<OpenCodeTarget>& targets) {
  runtime::StreamKey key("opencode-sessions");
  key.list(targets.size());
  for (const OpenCodeTarget& target : targets) {
    key.number(target.session_index).text(target.directory);
    key.optional(target.session_id, [](runtime::StreamKey& k, const std::string& id) { k.text(id); });
    key.text(target.title).number(target.launched_at_ms);
  }
  return std::move(key).take();
}

}  // namespace velbrin::agents
