#pragma once

// A project's past agent sessions on an SSH host, through one helper connection.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "helper_wire/wire_records.h"
#include "project_view/session_groups.h"
#include "remote/helper_access.h"

namespace velbrin::remote {

struct RemoteSessionListRequest {
  std::string label;  // names the project in diagnostics only
  std::string project_path;
  std::string ssh_host;
  std::string ssh_user;  // blank: the host alone
  std::optional<std::uint16_t> ssh_port;
};

// "user@host", or the host alone for a blank user.
std::string ssh_destination(const std::string& host, const std::string& user);

// The Claude Code, Codex and OpenCode groups that have sessions; empty when the host cannot be
// reached (with a diagnostic line).
std::vector<project_view::AgentSessionGroup> list_remote_agent_sessions(
    const RemoteSessionListRequest& request, const HelperAccess& access);

}  // namespace velbrin::remote
