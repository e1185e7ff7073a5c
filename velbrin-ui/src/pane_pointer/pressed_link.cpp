/*
 * Probes the file system for a pressed link's candidates in order, and for its own target only
 * when the link is directory-only.
 */
#include "pane_pointer/pressed_link.h"

#include <filesystem>
#include <system_error>

namespace velbrin::pane_pointer {

bool names_directory(const pathlink::LinkTarget& target) {
  const auto* local = std::get_if<pathlink::LocalPath>(&target);
  if (!local) return false;
  std::error_code error;
  // The query does not follow links, and the error overload turns a failure into a non-directory
  // status instead of an exception.
  return std::filesystem::is_directory(std::filesystem::symlink_status(local->path, error));
}

std::optional<TerminalLink> check_pressed_link(TerminalLink link) {
  for (const pathlink::LinkTarget& candidate : link.candidates) {
    if (names_directory(candidate)) {
      link.target = candidate;
      link.directory_only = false;
      return link;
    }
  }
  if (link.directory_only && !names_directory(link.target)) return std::nullopt;
  return link;
}

}  // namespace velbrin::pane_pointer
