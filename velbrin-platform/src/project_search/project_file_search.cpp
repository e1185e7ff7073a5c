/*
 * Walks a project folder recursively and collects the relative paths of files whose names match
 * the query. The whole recursion appends to one results list, so its size is the running total
 * that stops each level. Folders that cannot be opened and entries whose status cannot be read are
 * passed over without an error.
 */
#include "project_search/project_file_search.h"

#include <array>
#include <string_view>

#include "base/utf8.h"

namespace velbrin::project_search {
namespace {

bool full(const std::vector<std::string>& results) { return results.size() >= kMaxResults; }

}  // namespace

bool is_search_candidate(std::string_view file_name, std::string_view name) {
  if (file_name == name) return true;
  // The strict size test guarantees a character before the tail. For "my plan.md" and "plan.md"
  // the index is 10 - 7 - 1 = 2, the blank; "myplan.md" does not match.
  return file_name.size() > name.size() && file_name.ends_with(name) &&
         file_name[file_name.size() - name.size() - 1] == ' ';
}

void search_project_files(const std::filesystem::path& root, const std::filesystem::path& folder, int depth,
                          const std::string& query, std::vector<std::string>& results) {
  if (depth > kMaxDepth || full(results)) return;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const auto& entry : entries) {
    if (full(results)) return;
    const std::string name = utf8_lossy(entry.path().filename().native());
    std::error_code status_error;
    // Looks at the link itself, not its destination; a followed link could leave the project or
    // lead round in a loop.
    auto status = entry.symlink_status(status_error);
    if (status_error || std::filesystem::is_symlink(status)) continue;
    if (std::filesystem::is_directory(status)) {
      bool skipped = false;
      for (auto skip : kSkippedFolders) skipped = skipped || name == skip;
      if (!skipped) search_project_files(root, entry.path(), depth + 1, query, results);
      continue;
    }
    if (!is_search_candidate(name, query)) continue;
    const auto& path = entry.path().native();
    const auto& base = root.native();
    if (!path.starts_with(base)) continue;
    // With root "/p" the entry "/p/src/a.c" leaves "/src/a.c", and the loop then drops the leading
    // slash.
    std::string_view relative = std::string_view(path).substr(base.size());
    while (relative.starts_with('/')) relative.remove_prefix(1);
    std::string text = utf8_lossy(relative);
    for (char& c : text) {
      if (c == '\\') c = '/';
    }
    results.push_back(std::move(text));
  }
}

}  // namespace velbrin::project_search
