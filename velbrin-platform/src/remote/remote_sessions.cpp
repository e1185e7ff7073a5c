/*
 * Lists past agent sessions by asking the host's helper over one connection: bootstrap, connect,
 * hello, three list requests in turn, shutdown. A failure up to and including hello ends the
 * listing with an error line and no groups, whereas a failed list request concerns only its own
 * agent kind.
 */
#include "remote/remote_sessions.h"

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "helper_proto/helper_client.h"

namespace velbrin::remote {

namespace hw = helper_wire;

std::string ssh_destination(const std::string& host, const std::string& user) {
  if (trim_unicode_white_space(user).empty()) return host;
  return fmt::format("{}@{}", user, host);
}

std::vector<project_view::AgentSessionGroup> list_remote_agent_sessions(
    const RemoteSessionListRequest& request, const HelperAccess& access) {
  const std::string destination = ssh_destination(request.ssh_host, request.ssh_user);
  auto give_up = [&](const std::string& why) {
    access.error_line(fmt::format("remote sessions for {}: {}", request.label, why));
    return std::vector<project_view::AgentSessionGroup>{};
  };
  if (!access.ensure(destination, request.ssh_port)) {
    return give_up(fmt::format("remote helper bootstrap failed for {}", destination));
  }
  auto connection = access.connect(destination, request.ssh_port);
  if (!connection) return give_up(helper_proto::helper_error_text(connection.error()));
  if (auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion); !hello) {
    return give_up(helper_proto::helper_error_text(hello.error()));
  }
  std::vector<project_view::AgentSessionGroup> groups;
  auto add = [&](project_view::AgentKind kind,
                 helper_proto::HelperResult<std::vector<hw::SessionMeta>> listed) {
    // A failed request is handed on as an error with its text instead of ending the function, so
    // the remaining kinds are still asked and the groups already added stay.
    if (listed) return project_view::add_remote_session_group(groups, kind, std::move(*listed));
    project_view::add_remote_session_group(groups, kind,
                                           fail(helper_proto::helper_error_text(listed.error())));
  };
  add(project_view::AgentKind::ClaudeCode,
      helper_proto::helper_list_claude_sessions(*connection, request.project_path));
  add(project_view::AgentKind::Codex,
      helper_proto::helper_list_codex_sessions(*connection, request.project_path));
  // Unlike the two requests above, this one takes no project path, so the call itself does not
  // narrow the answer to the project.
  add(project_view::AgentKind::OpenCode, helper_proto::helper_list_opencode_sessions(*connection));
  (void)helper_proto::helper_shutdown(std::move(*connection));
  return groups;
}

}  // namespace velbrin::remote
