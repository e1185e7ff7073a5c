#pragma once

// Choosing among files of one name found on a remote host: the found path that agrees best with
// the wanted relative path comes first.

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::pathfind {

// The non-empty pieces between '/' and '\' separators.
std::vector<std::string_view> path_components(std::string_view path);

// How many trailing components of `found` equal those of `wanted` (case-sensitive).
std::size_t matching_suffix_len(const std::vector<std::string_view>& wanted, std::string_view found);

// Longer agreeing suffix first, then fewer components, then shorter text, then byte order.
std::strong_ordering compare_found_paths(const std::vector<std::string_view>& wanted, std::string_view a,
                                         std::string_view b);

std::vector<std::string> rank_found_paths(std::string_view wanted, const std::vector<std::string>& found);

// Puts a backslash before '*', '?' and '[' so that a file name matches only itself as a glob
// pattern (for example in find -name). This is glob escaping only: a command line that carries
// the result must still quote it for the shell.
std::string escape_glob(std::string_view name);

}  // namespace velbrin::pathfind
