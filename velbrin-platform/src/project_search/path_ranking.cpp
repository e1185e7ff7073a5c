/*
 * Orders candidate paths by how well they fit a clicked one. Each path is split into components
 * and compared with the clicked path from the last component backwards. The count and the depth
 * are stored beside the path, so the sort never has to split it again.
 */
#include "project_search/path_ranking.h"

#include <algorithm>
#include <cstddef>

namespace velbrin::project_search {
namespace {

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further separator the search gives npos, which min turns into the end of the text,
    // so the last part is still taken. "/src//a.cpp" yields "src" and "a.cpp".
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::size_t shared_tail(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  std::size_t shared = 0;
  // Stops at the first difference from the end: "a/src/x.cpp" and "b/src/x.cpp" share 2.
  while (shared < a.size() && shared < b.size() && a[a.size() - 1 - shared] == b[b.size() - 1 - shared])
    ++shared;
  return shared;
}

struct Ranked {
  std::string path;
  std::size_t shared = 0;
  std::size_t depth = 0;
};

}  // namespace

std::vector<std::string> rank_path_candidates(std::string_view clicked, std::vector<std::string> candidates) {
  const std::vector<std::string_view> clicked_parts = components(clicked);
  std::vector<Ranked> ranked;
  ranked.reserve(candidates.size());
  for (std::string& candidate : candidates) {
    const std::vector<std::string_view> parts = components(candidate);
    const std::size_t shared = shared_tail(parts, clicked_parts);
    // The views in parts point into candidate, so they must be compared before this move; the
    // vector's size stays usable after it.
    ranked.push_back({std::move(candidate), shared, parts.size()});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.shared != b.shared) return a.shared > b.shared;
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.path.size() != b.path.size()) return a.path.size() < b.path.size();
    return a.path < b.path;
  });
  std::vector<std::string> ordered;
  ordered.reserve(ranked.size());
  for (Ranked& entry : ranked) ordered.push_back(std::move(entry.path));
  return ordered;
}

}  // namespace velbrin::project_search
