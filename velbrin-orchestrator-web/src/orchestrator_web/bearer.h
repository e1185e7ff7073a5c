#pragma once
// The API key check: the whole Authorization value against "Bearer " + key, the scheme in any
// case; and the check of a secret handed out as it stands. Both take constant time for values of
// the expected length.

#include <optional>
#include <string_view>

namespace velbrin::orchestrator_web {

bool authorization_matches(std::optional<std::string_view> header, std::string_view expected);

// A secret as issued: every byte exactly, in constant time for texts of the expected length.
bool secret_matches(std::string_view given, std::string_view expected);

}  // namespace velbrin::orchestrator_web
