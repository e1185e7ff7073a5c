#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::helper_program {

// A dock_stats parameter holding Unix milliseconds: decimal digits with an optional leading "+",
// at most the largest signed 64-bit value; none when missing or anything else.
std::optional<std::int64_t> param_millis(const std::map<std::string, std::string>& params,
                                         std::string_view key);

}  // namespace velbrin::helper_program
