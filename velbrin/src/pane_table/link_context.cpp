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

}  // namespace

pathlink::LinkContext pane_link_context(const PaneSession& session) {
  // A joined pane shows the host's files: the host resolves them when one is asked for.
  if (session.joined) return pathlink::DeferredContext{};
  std::optional<std::string> folder;
  if (session.child && !session.exited->load()) folder = current_folder_of(*session.child);
  if (!folder) folder = session.cwd;
  if (!folder || folder->empty()) return pathlink::UrlsOnlyContext{};
  return pathlink::LocalContext{*folder};
}

}  // namespace velbrin::pane_table
