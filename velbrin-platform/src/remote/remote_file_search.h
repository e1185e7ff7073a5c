#pragma once

// Finds files of a clicked name on an SSH host, below a session's folder: one find command run
// over ssh that skips build and tool folders; the host sends at most 200 paths and 100 are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::remote {

inline constexpr std::size_t kMaxRemoteSearchLines = 200;
inline constexpr std::size_t kMaxRemoteSearchResults = 100;

// False for an empty name and for one holding "/" or a control character (below 32, 127 to 159):
// such a name is never sent to the host.
bool remote_search_name_allowed(std::string_view name);

// Files whose names end with `name`, taken literally: glob characters in it are escaped, and
// folder and name travel inside double quotes, escaped.
std::string remote_file_search_script(std::string_view folder, std::string_view name);

// The paths find printed, relative to the folder, without their leading "./", that are
// candidates for `name` (see is_search_candidate).
std::vector<std::string> remote_search_paths(std::string_view output, std::string_view name);

// Empty when the name is refused, the host cannot be reached, the folder is missing or nothing
// matches.
std::vector<std::string> find_remote_files(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::string_view folder, std::string_view name);

}  // namespace velbrin::remote
