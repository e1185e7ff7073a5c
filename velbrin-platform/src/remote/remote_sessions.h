#pragma once

// A project's past agent sessions on an SSH host, through one helper connection.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "helper_wire/wire_records.h"
#include "project_view/session_source.h"
#include "remote/helper_access.h"

namespace velbrin::remote {

struct SessionEntry {
  std::string id;
  std::string title;
  std::chrono::system_clock::time_point started;
  std::chrono::system_clock::time_point updated;
  std::uint64_t size_bytes = 0;
  helper_wire::AgentTool tool = helper_wire::AgentTool::ClaudeCode;
  friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

struct AgentSessionGroup {
  std::vector<SessionEntry> sessions;  // never empty
  bool expanded = true;
  bool show_all = false;
  helper_wire::AgentTool agent = helper_wire::AgentTool::ClaudeCode;
  friend bool operator==(const AgentSessionGroup&, const AgentSessionGroup&) = default;
};

struct RemoteSessionListRequest {
  std::string label;  // names the project in diagnostics only
  std::string project_path;
  std::string ssh_host;
  std::string ssh_user;  // blank: the host alone
  std::optional<std::uint16_t> ssh_port;
};

// "user@host", or the host alone for a blank user.
std::string ssh_destination(const std::string& host, const std::string& user);

// A helper session as the desktop's entry; none when a time cannot be represented.
std::optional<SessionEntry> session_entry_from_meta(const helper_wire::SessionMeta& meta);

// The Claude Code, Codex and OpenCode groups that have sessions; empty when the host cannot be
// reached (with a diagnostic line).
std::vector<AgentSessionGroup> list_remote_agent_sessions(const RemoteSessionListRequest& request,
                                                          const HelperAccess& access);

// The same from this machine's session sources, in their order: an agent whose program is not on
// PATH is skipped; a failing source writes "<agent> reader error for <label>: <text>".
std::vector<AgentSessionGroup> list_local_agent_sessions(
    const std::string& label, const std::string& project_path,
    const std::vector<const project_view::AgentSessionSource*>& sources,
    const std::function<void(std::string_view)>& error_line);

}  // namespace velbrin::remote
