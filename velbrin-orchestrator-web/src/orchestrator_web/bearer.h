#pragma once
// The API key check: the whole Authorization value against "Bearer " + key, the scheme in any
// case, in constant time for values of the expected length.

#include <optional>
#include <string_view>

namespace velbrin::orchestrator_web {

bool authorization_matches(std::optional<std::string_view> header, std::string_view expected);

}  // namespace velbrin::orchestrator_web
