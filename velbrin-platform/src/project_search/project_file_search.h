#pragma once

// Finds files of a clicked name in a local project: a depth-first walk, at most 12 folders deep
// and 100 results, that skips build and tool folders and follows no links.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::project_search {

// Build and tool folders: never searched, locally or on a host.
inline constexpr std::array<std::string_view, 12> kSkippedFolders = {
    ".git",  "node_modules", "target", ".venv",       "venv",  "dist",
    "build", ".next",        ".cache", "__pycache__", ".idea", ".gradle"};

inline constexpr int kMaxDepth = 12;
inline constexpr std::size_t kMaxResults = 100;

// A file named `file_name` is found for `name` when the two are equal or when the file's name ends
// with a blank and `name`: terminal text cut at a blank keeps only the tail of such a name.
bool is_search_candidate(std::string_view file_name, std::string_view name);

// Appends project-relative paths with "/" separators to `results`.
void search_project_files(const std::filesystem::path& root, const std::filesystem::path& folder, int depth,
                          const std::string& query, std::vector<std::string>& results);

}  // namespace velbrin::project_search
