#pragma once

// The order in which files found for a clicked name are offered: the ones whose trailing folders
// agree most with the clicked text first, then the shallower and shorter paths.

#include <string>
#include <string_view>
#include <vector>

namespace velbrin::project_search {

// A stable sort: more trailing components equal to the clicked path's first, then fewer
// components, then the shorter text, then byte order. Components are the non-empty parts between
// "/" and "\".
std::vector<std::string> rank_path_candidates(std::string_view clicked, std::vector<std::string> candidates);

}  // namespace velbrin::project_search
