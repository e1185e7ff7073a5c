#include "remote/remote_file_search.h"

#include <fmt/format.h>

#include "base/utf8.h"
#include "project_search/project_file_search.h"
#include "remote/shell_quote.h"
#include "remote/status_script.h"

namespace velbrin::remote {
namespace {

constexpr std::chrono::seconds kSearchTimeout{30};

std::string pruned_folders() {
  std::string list;
  for (const std::string_view folder : project_search::kSkippedFolders) {
    if (!list.empty()) list += " -o ";
    list += fmt::format("-name {}", folder);
  }
  return list;
}

}  // namespace

std::string remote_file_search_script(std::string_view folder, std::string_view name) {
  // Without a folder the search starts where ssh does: the user's home.
  const std::string enter =
      folder.empty() ? "" : fmt::format("cd \"{}\" && ", shell_escape_double_quoted(folder));
  return fmt::format("{}find . \\( {} \\) -prune -o -type f -name \"*{}\" -print 2>/dev/null | head -n {}",
                     enter, pruned_folders(), shell_escape_double_quoted(name), kMaxRemoteSearchResults);
}

std::vector<std::string> remote_search_paths(std::string_view output) {
  std::vector<std::string> paths;
  while (!output.empty() && paths.size() < kMaxRemoteSearchResults) {
    const auto end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("./")) line.remove_prefix(2);
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}

std::vector<std::string> find_remote_files(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::string_view folder, std::string_view name) {
  auto output = run_ssh_script(destination, port, remote_file_search_script(folder, name), kSearchTimeout);
  if (!output) return {};
  return remote_search_paths(utf8_lossy(output->stdout_bytes));
}

}  // namespace velbrin::remote
