/*
 * Checks relative source paths by their text alone, without touching the file system, and derives
 * a stable id from a root label and a path.
 */
#include "manager_context/source_path.h"

#include "manager_storage/text_hash.h"

namespace velbrin::manager {

bool is_valid_source_path(std::string_view path) {
  if (path.empty() || path.size() > kSourcePathLimit || path.front() == '/') return false;
  // The explicit length of 3 keeps the zero byte in the search set.
  if (path.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) return false;
  bool first = true;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (component == ".." || (first && component == ".")) return false;
    if (!component.empty()) first = false;
    start = end + 1;
  }
  return true;
}

std::string context_source_id(std::string_view root_label, std::string_view source_path) {
  std::string keyed(root_label);
  // Valid paths contain no zero byte, so "ab" with "c" and "a" with "bc" are hashed as different
  // texts.
  keyed.push_back('\0');
  keyed.append(source_path);
  return sha256_hex(keyed);
}

}  // namespace velbrin::manager
