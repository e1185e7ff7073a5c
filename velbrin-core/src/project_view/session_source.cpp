#include "project_view/session_source.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/utf8.h"

namespace velbrin::project_view {

std::string session_source_error_text(const SessionSourceError& error) {
  struct Text {
    std::string operator()(const source_error::Io& e) const { return "IO error: " + e.error.message; }
    std::string operator()(const source_error::Parse& e) const { return "parse error: " + e.text; }
    std::string operator()(const source_error::ToolNotAvailable&) const { return "tool not available"; }
  };
  return std::visit(Text{}, error);
}

bool find_agent_cli_in(std::string_view name, std::string_view path_variable) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(path_variable.find(':', start), path_variable.size());
    const std::filesystem::path folder(std::string(path_variable.substr(start, end - start)));
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / std::string(name), error)) return true;
    if (end == path_variable.size()) return false;
    start = end + 1;
  }
}

bool find_agent_cli(std::string_view name) {
  const char* path = std::getenv("PATH");
  return find_agent_cli_in(name, path != nullptr && is_valid_utf8(path) ? path : "");
}

void sort_newest_first(std::vector<SessionMeta>& sessions) {
  std::stable_sort(sessions.begin(), sessions.end(), [](const SessionMeta& a, const SessionMeta& b) {
    return a.updated_at_ms > b.updated_at_ms;
  });
}

}  // namespace velbrin::project_view
