/*
 * Compares home locations, splitting paths textually into components without touching the disk.
 */
#include "manager_records/home_location_eq.h"

#include <string_view>
#include <vector>

namespace velbrin::manager {
namespace {

struct PathParts {
  bool rooted = false;
  // The views point into the text given to path_parts, so that text must outlive them.
  std::vector<std::string_view> components;
  friend bool operator==(const PathParts&, const PathParts&) = default;
};

PathParts path_parts(std::string_view text) {
  PathParts parts;
  parts.rooted = text.starts_with('/');
  std::size_t start = 0;
  // The bound includes the end, which lets empty text or a trailing slash yield one last empty
  // piece that is skipped. Without a further slash, start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    const std::string_view piece = text.substr(start, slash - start);
    // "./a" gives [".", "a"] and so differs from "a", while "/a//./b/" gives a rooted [a, b],
    // equal to "/a/b".
    const bool leading_dot = piece == "." && !parts.rooted && parts.components.empty();
    if (!piece.empty() && (piece != "." || leading_dot)) parts.components.push_back(piece);
    start = slash + 1;
  }
  return parts;
}

}  // namespace

bool same_location_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.native() == b.native()) return true;
  return path_parts(a.native()) == path_parts(b.native());
}

bool home_location_eq(const HomeLocation& a, const HomeLocation& b) {
  return a.version == b.version && a.manager_id == b.manager_id &&
         same_location_path(a.registry_root, b.registry_root) && same_location_path(a.workspace, b.workspace);
}

}  // namespace velbrin::manager
