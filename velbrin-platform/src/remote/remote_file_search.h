#pragma once

// Finds files of a clicked name on an SSH host, below a session's folder: one find command run
// over ssh that skips build and tool folders and stops at 200 paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::remote {

inline constexpr std::size_t kMaxRemoteSearchResults = 200;

// Every file whose name ends with `name`; folder and name travel inside double quotes, escaped.
std::string remote_file_search_script(std::string_view folder, std::string_view name);

// The paths find printed, relative to the folder, without their leading "./".
std::vector<std::string> remote_search_paths(std::string_view output);

// Empty when the host cannot be reached or nothing matches.
std::vector<std::string> find_remote_files(const std::string& destination, std::optional<std::uint16_t> port,
                                           std::string_view folder, std::string_view name);

}  // namespace velbrin::remote
