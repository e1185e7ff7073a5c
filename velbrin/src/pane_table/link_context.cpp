#include "pane_table/link_context.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

namespace velbrin::pane_table {
namespace {

// Read for a press, a hover or an open: one readlink, where asking the link's size first cost a
// second walk through /proc.
std::optional<std::string> current_folder_of(const os::ChildProcessHandle& child) {
  const std::optional<std::uint32_t> pid = child.process_id();
  if (!pid) return std::nullopt;
  std::array<char, 32> link{};
  std::snprintf(link.data(), link.size(), "/proc/%u/cwd", *pid);
  std::array<char, PATH_MAX> folder{};
  const ssize_t length = ::readlink(link.data(), folder.data(), folder.size());
  // A folder as long as the buffer may have been cut short.
  if (length <= 0 || static_cast<std::size_t>(length) >= folder.size()) return std::nullopt;
  return std::string(folder.data(), static_cast<std::size_t>(length));
}

// The folder a running child works in now.
std::optional<std::string> running_folder(const os::ChildProcessHandle* child, bool exited) {
  if (child == nullptr || exited) return std::nullopt;
  return current_folder_of(*child);
}

pathlink::LinkContext local_link_context(std::optional<std::string> folder) {
  if (!folder || folder->empty()) return pathlink::UrlsOnlyContext{};
  return pathlink::LocalContext{std::move(*folder)};
}

// Where the child works now, else the folder it was started in.
pathlink::LinkContext local_link_context(const os::ChildProcessHandle* child, bool exited,
                                         const std::optional<std::string>& cwd) {
  return local_link_context(running_folder(child, exited).or_else([&] { return cwd; }));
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

std::function<pathlink::LinkContextKind()> live_link_kind(const PaneSession& session) {
  if (session.joined) return [] { return pathlink::LinkContextKind::deferred; };
  if (remote_link_context(session)) return [] { return pathlink::LinkContextKind::remote; };
  // A folder read or not, the start folder keeps the context local.
  if (session.cwd && !session.cwd->empty()) return [] { return pathlink::LinkContextKind::local; };
  return [child = session.child, exited = session.exited] {
    return pathlink::link_context_kind(local_link_context(running_folder(child.get(), exited->load())));
  };
}

}  // namespace velbrin::pane_table
