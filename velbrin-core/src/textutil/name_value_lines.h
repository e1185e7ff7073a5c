#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velbrin::textutil {

// "name=value" per pair, as they stand, joined by line feeds without a trailing one.
std::string format_name_value_lines(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace velbrin::textutil
