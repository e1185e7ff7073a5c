#pragma once

// A project's past agent sessions grouped by agent, in the order Claude Code, Codex, OpenCode;
// an agent without sessions (or whose list failed) has no group.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "project_view/session_source.h"

namespace velbrin::project_view {

struct AgentSessionGroup {
  AgentKind kind = AgentKind::ClaudeCode;
  std::vector<SessionMeta> sessions;  // never empty, in the order the source gave them
  bool expanded = true;
  bool show_all = false;
  friend bool operator==(const AgentSessionGroup&, const AgentSessionGroup&) = default;
};

// The remote helper's answer for one agent: a failure is logged as "remote <Kind>: <error>".
void add_remote_session_group(std::vector<AgentSessionGroup>& groups, AgentKind kind,
                              const expected<std::vector<SessionMeta>, std::string>& answer);

// Asks each source whose program is installed; a failed list is logged as
// "<Agent> reader error for <label>: <error>" and skipped.
std::vector<AgentSessionGroup> list_local_session_groups(
    const std::vector<std::unique_ptr<AgentSessionSource>>& sources, std::string_view project_path,
    std::string_view label);

}  // namespace velbrin::project_view
