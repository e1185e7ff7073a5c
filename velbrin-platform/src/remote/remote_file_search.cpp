/*
 * Builds a find command, runs it over ssh and turns the printed lines back into relative paths.
 * The name is checked before anything is sent, and each returned line is tested against it again,
 * because the pattern on the host matches just the end of a file name.
 */
#include "remote/remote_file_search.h"

#include <fmt/format.h>

#include "base/utf8.h"
#include "pathfind/found_paths.h"
#include "project_search/project_file_search.h"
#include "remote/shell_quote.h"
#include "remote/status_script.h"

namespace velbrin::remote {
namespace {

constexpr std::chrono::seconds kSearchTimeout{30};

// Gives an expression such as "-name a -o -name b". The folder names go in unquoted, so an entry
// of kSkippedFolders must hold no blanks or shell characters.
std::string pruned_folders() {
  std::string list;
  for (const std::string_view folder : project_search::kSkippedFolders) {
    if (!list.empty()) list += " -o ";
    list += fmt::format("-name {}", folder);
  }
  return list;
}

}  // namespace

bool remote_search_name_allowed(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte == '/' || byte < 0x20 || byte == 0x7f) return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xc2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
  }
  return true;
}

std::string remote_file_search_script(std::string_view folder, std::string_view name) {
  // Without a folder the search starts where ssh does: the user's home.
  const std::string enter =
      folder.empty() ? "" : fmt::format("cd \"{}\" && ", shell_escape_double_quoted(folder));
  // The name is escaped for find's pattern first and for the double quotes second, because the
  // shell removes its own layer before find reads the pattern.
  return fmt::format("{}find . \\( {} \\) -prune -o -type f -name \"*{}\" -print 2>/dev/null | head -n {}",
                     enter, pruned_folders(), shell_escape_double_quoted(pathfind::escape_glob(name)),
                     kMaxRemoteSearchLines);
}

std::vector<std::string> remote_search_paths(std::string_view output, std::string_view name) {
  std::vector<std::string> paths;
  // The limit counts accepted paths, not lines: of 200 lines with 150 candidates, the first 100
  // candidates are kept.
  while (!output.empty() && paths.size() < kMaxRemoteSearchResults) {
    const auto end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() >= 2 && line.starts_with("./")) line.remove_prefix(2);
    const std::size_t slash = line.rfind('/');
    const std::string_view file_name = slash == std::string_view::npos ? line : line.substr(slash + 1);
    if (project_search::is_search_candidate(file_name, name) && !file_name.empty()) paths.emplace_back(line);
  }
  return paths;
}

std::vector<std::string> find_remote_files(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::string_view folder, std::string_view name) {
  if (!remote_search_name_allowed(name)) return {};
  auto output = run_ssh_script(destination, port, remote_file_search_script(folder, name), kSearchTimeout);
  // In a POSIX shell a pipeline normally has the status of its last command, here head, so folders
  // that find cannot read do not fail the search, while a failed cd does.
  if (!output || !output->success) return {};
  return remote_search_paths(utf8_lossy(output->stdout_bytes), name);
}

}  // namespace velbrin::remote
