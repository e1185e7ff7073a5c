#include "pane_table/link_context.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace velbrin::pane_table {
namespace {

std::optional<std::string> current_folder_of(const os::ChildProcessHandle& child) {
  const std::optional<std::uint32_t> pid = child.process_id();
  if (!pid) return std::nullopt;
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/" + std::to_string(*pid) + "/cwd", error);
  if (error || folder.empty()) return std::nullopt;
  return folder.string();
}

pathlink::LinkContext local_link_context(const os::ChildProcessHandle* child, bool exited,
                                         const std::optional<std::string>& cwd) {
  std::optional<std::string> folder;
  if (child != nullptr && !exited) folder = current_folder_of(*child);
  if (!folder) folder = cwd;
  if (!folder || folder->empty()) return pathlink::UrlsOnlyContext{};
  return pathlink::LocalContext{*folder};
}

// The program of a pane on an SSH host shows the host's files, relative to its remote folder.
std::optional<pathlink::RemoteContext> remote_link_context(const PaneSession& session) {
  if (!session.launch_target) return std::nullopt;
  const auto* host = std::get_if<launch_target::Ssh>(&*session.launch_target);
  if (host == nullptr) return std::nullopt;
  return pathlink::RemoteContext{host->destination, host->folder, host->port};
}

}  // namespace

pathlink::LinkContext pane_link_context(const PaneSession& session) {
  // A joined pane shows the host's files: the host resolves them when one is asked for.
  if (session.joined) return pathlink::DeferredContext{};
  if (auto remote = remote_link_context(session)) return *remote;
  return local_link_context(session.child.get(), session.exited->load(), session.cwd);
}

std::function<pathlink::LinkContext()> live_link_context(const PaneSession& session) {
  if (session.joined) return [] { return pathlink::LinkContext(pathlink::DeferredContext{}); };
  if (auto remote = remote_link_context(session))
    return [remote = *remote] { return pathlink::LinkContext(remote); };
  return [child = session.child, exited = session.exited, cwd = session.cwd] {
    return local_link_context(child.get(), exited->load(), cwd);
  };
}

}  // namespace velbrin::pane_table
