#include "remote/remote_sessions.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "base/unicode_text.h"
#include "helper_proto/helper_client.h"

namespace velbrin::remote {
namespace {

namespace hw = helper_wire;

std::optional<std::chrono::system_clock::time_point> from_unix_ms(std::uint64_t ms) {
  using Duration = std::chrono::system_clock::duration;
  constexpr auto kMaxMs = std::chrono::duration_cast<std::chrono::milliseconds>(Duration::max()).count();
  if (ms > static_cast<std::uint64_t>(kMaxMs)) return std::nullopt;
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

hw::AgentTool wire_tool(project_view::AgentKind kind) {
  switch (kind) {
    case project_view::AgentKind::Codex:
      return hw::AgentTool::Codex;
    case project_view::AgentKind::OpenCode:
      return hw::AgentTool::OpenCode;
    default:
      return hw::AgentTool::ClaudeCode;
  }
}

}  // namespace

std::string ssh_destination(const std::string& host, const std::string& user) {
  if (trim_unicode_white_space(user).empty()) return host;
  return fmt::format("{}@{}", user, host);
}

std::optional<SessionEntry> session_entry_from_meta(const hw::SessionMeta& meta) {
  auto started = from_unix_ms(meta.started_at_ms);
  auto updated = from_unix_ms(meta.updated_at_ms);
  if (!started || !updated) return std::nullopt;
  return SessionEntry{meta.id, meta.title, *started, *updated, meta.size_bytes, meta.tool};
}

std::vector<AgentSessionGroup> list_remote_agent_sessions(const RemoteSessionListRequest& request,
                                                          const HelperAccess& access) {
  const std::string destination = ssh_destination(request.ssh_host, request.ssh_user);
  auto give_up = [&](const std::string& why) {
    access.error_line(fmt::format("remote sessions for {}: {}", request.label, why));
    return std::vector<AgentSessionGroup>{};
  };
  if (!access.ensure(destination, request.ssh_port)) {
    return give_up(fmt::format("remote helper bootstrap failed for {}", destination));
  }
  auto connection = access.connect(destination, request.ssh_port);
  if (!connection) return give_up(helper_proto::helper_error_text(connection.error()));
  if (auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion); !hello) {
    return give_up(helper_proto::helper_error_text(hello.error()));
  }
  std::vector<AgentSessionGroup> groups;
  auto add = [&](hw::AgentTool tool, helper_proto::HelperResult<std::vector<hw::SessionMeta>> listed) {
    if (!listed) {
      access.error_line(fmt::format("remote {}: {}", hw::kAgentToolNames[static_cast<int>(tool)],
                                    helper_proto::helper_error_text(listed.error())));
      return;
    }
    AgentSessionGroup group;
    group.agent = tool;
    for (const auto& meta : *listed) {
      if (auto entry = session_entry_from_meta(meta)) group.sessions.push_back(std::move(*entry));
    }
    if (!group.sessions.empty()) groups.push_back(std::move(group));
  };
  add(hw::AgentTool::ClaudeCode,
      helper_proto::helper_list_claude_sessions(*connection, request.project_path));
  add(hw::AgentTool::Codex, helper_proto::helper_list_codex_sessions(*connection, request.project_path));
  add(hw::AgentTool::OpenCode, helper_proto::helper_list_opencode_sessions(*connection));
  (void)helper_proto::helper_shutdown(std::move(*connection));
  return groups;
}

std::vector<AgentSessionGroup> list_local_agent_sessions(
    const std::string& label, const std::string& project_path,
    const std::vector<const project_view::AgentSessionSource*>& sources,
    const std::function<void(std::string_view)>& error_line) {
  std::vector<AgentSessionGroup> groups;
  for (const auto* source : sources) {
    if (!source->find_cli()) continue;
    auto listed = source->list_sessions(project_path);
    if (!listed) {
      error_line(fmt::format("{} reader error for {}: {}", project_view::agent_display_name(source->kind()),
                             label, project_view::session_source_error_text(listed.error())));
      continue;
    }
    AgentSessionGroup group;
    group.agent = wire_tool(source->kind());
    for (const auto& meta : *listed) {
      hw::SessionMeta wire{group.agent,
                           meta.id,
                           meta.title,
                           static_cast<std::uint64_t>(std::max<std::int64_t>(meta.started_at_ms, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(meta.updated_at_ms, 0)),
                           meta.size_bytes};
      if (auto entry = session_entry_from_meta(wire)) group.sessions.push_back(std::move(*entry));
    }
    if (!group.sessions.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace velbrin::remote
