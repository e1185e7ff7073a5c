#include "agents/codex/catalogue.h"

#include "agents/status/local_status_poll.h"

namespace velbrin::agents {

agent_usage::CodexCatalogue local_codex_catalogue() {
  const auto home = LocalStatusFolders::current(false).codex_home;
  if (!home) return std::nullopt;
  return agent_usage::read_codex_models(*home);
}

}  // namespace velbrin::agents
