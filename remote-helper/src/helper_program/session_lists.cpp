#include "helper_program/session_lists.h"

#include <cstdlib>
#include <filesystem>

#include "project_view/claude_code/claude_store.h"
#include "project_view/codex/codex_store.h"

namespace velbrin::helper_program {
namespace {

namespace hw = helper_wire;

std::uint64_t unsigned_ms(std::int64_t ms) { return ms < 0 ? 0 : static_cast<std::uint64_t>(ms); }

}  // namespace

// The user database is not asked: a static program cannot load the host's name service modules,
// and ssh always sets HOME.
std::string helper_home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return ".";
}

hw::Response list_agent_sessions(hw::AgentTool tool, const std::string& home,
                                 const std::string& project_path) {
  const std::filesystem::path base(home);
  const bool claude = tool == hw::AgentTool::ClaudeCode;
  auto listed =
      claude ? project_view::ClaudeCodeSource(base / ".claude" / "projects").list_sessions(project_path)
             : project_view::CodexSource(base / ".codex").list_sessions(project_path);
  if (!listed) {
    // A Claude Code store that is not there is "not found"; every other reader failure is I/O.
    const bool missing =
        claude && std::holds_alternative<project_view::source_error::ToolNotAvailable>(listed.error());
    return hw::response::Error{{missing ? hw::HelperErrorCode::NotFound : hw::HelperErrorCode::Io,
                                project_view::session_source_error_text(listed.error())}};
  }
  hw::response::Sessions sessions;
  for (const auto& meta : *listed) {
    sessions.items.push_back({tool, meta.id, meta.title, unsigned_ms(meta.started_at_ms),
                              unsigned_ms(meta.updated_at_ms), meta.size_bytes});
  }
  return sessions;
}

}  // namespace velbrin::helper_program
