/*
 * Orders found paths by how well their ends agree with a wanted path, and escapes names for glob
 * patterns. rank_found_paths splits the wanted path once and stable-sorts a copy of the list
 * through compare_found_paths. The component views point into the text they were split from, which
 * must outlive them.
 */
#include "pathfind/found_paths.h"

#include <algorithm>

namespace velbrin::pathfind {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t i = 0;
  while (i < path.size()) {
    // The minimum turns npos into the end of the text, which finishes the loop after the last
    // piece. Splitting "/a//b\c" gives a, b and c.
    const std::size_t end = std::min(path.find_first_of("/\\", i), path.size());
    if (end > i) components.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return components;
}

std::size_t matching_suffix_len(const std::vector<std::string_view>& wanted, std::string_view found) {
  const std::vector<std::string_view> components = path_components(found);
  std::size_t count = 0;
  auto w = wanted.rbegin();
  auto f = components.rbegin();
  while (w != wanted.rend() && f != components.rend() && *w == *f) {
    ++count;
    ++w;
    ++f;
  }
  return count;
}

std::strong_ordering compare_found_paths(const std::vector<std::string_view>& wanted, std::string_view a,
                                         std::string_view b) {
  const std::size_t suffix_a = matching_suffix_len(wanted, a);
  const std::size_t suffix_b = matching_suffix_len(wanted, b);
  // The operands are swapped so that the longer suffix sorts first: for wanted "src/a.cpp",
  // "x/src/a.cpp" scores 2 and precedes "a.cpp" with 1.
  if (suffix_a != suffix_b) return suffix_b <=> suffix_a;
  const std::size_t components_a = path_components(a).size();
  const std::size_t components_b = path_components(b).size();
  if (components_a != components_b) return components_a <=> components_b;
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

std::vector<std::string> rank_found_paths(std::string_view wanted, const std::vector<std::string>& found) {
  const std::vector<std::string_view> wanted_components = path_components(wanted);
  std::vector<std::string> ranked = found;
  std::stable_sort(ranked.begin(), ranked.end(), [&](const std::string& a, const std::string& b) {
    return compare_found_paths(wanted_components, a, b) == std::strong_ordering::less;
  });
  return ranked;
}

std::string escape_glob(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (c == '*' || c == '?' || c == '[') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace velbrin::pathfind
