#pragma once

// Member values of tool arguments read by JSON type alone: the typed pieces every argument
// reader of the Manager tools is made of.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace velbrin::manager {

template <class T>
using ArgumentResult = expected<T, std::string>;

// A non-negative integer up to 2^64-1; fractions, exponents, strings and null fail.
ArgumentResult<std::uint64_t> argument_u64(const nlohmann::json& value);
ArgumentResult<std::optional<std::uint64_t>> argument_optional_u64(const nlohmann::json& value);
ArgumentResult<std::string> argument_string(const nlohmann::json& value);
ArgumentResult<std::optional<std::string>> argument_optional_string(const nlohmann::json& value);

// Fails at the first member whose name is not one of `names`.
ArgumentResult<void> only_members(const nlohmann::json& object,
                                  std::initializer_list<std::string_view> names);
// The member's value, or a missing-field failure.
ArgumentResult<const nlohmann::json*> required_member(const nlohmann::json& object, std::string_view name);
// The member's value, or null when it is absent.
const nlohmann::json* optional_member(const nlohmann::json& object, std::string_view name);

}  // namespace velbrin::manager
