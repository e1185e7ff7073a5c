/*
 * Reads JSON members into typed values, or gives a short text saying why one does not fit. The
 * optional readers turn null into an empty optional and pass everything else to their strict
 * counterpart, so both report the same errors. The member lookups return pointers into the
 * caller's object, valid as long as that member stays in place.
 */
#include "manager_mcp/argument_values.h"

#include <algorithm>

namespace velbrin::manager {

ArgumentResult<std::uint64_t> argument_u64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // This test must come second, because is_number_integer also holds for unsigned values. A parsed
  // -1 stops here, while 1.0 is a floating number and gets the type error below.
  if (value.is_number_integer()) return fail(std::string("invalid value: negative integer"));
  return fail(std::string("invalid type: expected u64"));
}

ArgumentResult<std::optional<std::uint64_t>> argument_optional_u64(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::uint64_t>{};
  auto number = argument_u64(value);
  if (!number) return fail(std::move(number.error()));
  return std::optional<std::uint64_t>{*number};
}

ArgumentResult<std::string> argument_string(const nlohmann::json& value) {
  if (!value.is_string()) return fail(std::string("invalid type: expected a string"));
  return value.get<std::string>();
}

ArgumentResult<std::optional<std::string>> argument_optional_string(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::string>{};
  auto text = argument_string(value);
  if (!text) return fail(std::move(text.error()));
  return std::optional<std::string>{std::move(*text)};
}

ArgumentResult<void> only_members(const nlohmann::json& object,
                                  std::initializer_list<std::string_view> names) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(names.begin(), names.end(), std::string_view(key)) == names.end())
      return fail("unknown field `" + key + "`");
  }
  return {};
}

ArgumentResult<const nlohmann::json*> required_member(const nlohmann::json& object, std::string_view name) {
  // Absent and null are different: a member holding null is found and returned, and the value
  // reader decides about it.
  const nlohmann::json* value = optional_member(object, name);
  if (!value) return fail("missing field `" + std::string(name) + "`");
  return value;
}

const nlohmann::json* optional_member(const nlohmann::json& object, std::string_view name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace velbrin::manager
