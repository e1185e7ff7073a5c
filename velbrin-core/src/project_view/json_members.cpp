/*
 * Parses a line of JSON and reads its members without throwing: every reader first makes sure it
 * has an object, so a discarded parse result, null or an array simply yields no member.
 */
#include "project_view/json_members.h"

namespace velbrin::project_view {

Json parse_json_line(std::string_view line) { return Json::parse(line, nullptr, false); }

// The pointer refers into the given object, so it is valid only while that object lives unchanged.
const Json* json_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> json_string_member(const Json& object, std::string_view key) {
  const Json* value = json_member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::string> json_nonempty_member(const Json& object, std::string_view key) {
  std::optional<std::string> value = json_string_member(object, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

bool json_has_type(const Json& object, std::string_view type) {
  // A missing or non-string "type" gives an empty optional, which never equals a value, not even
  // an empty one.
  return json_string_member(object, "type") == type;
}

std::optional<std::string> json_first_string_member(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  for (const auto& [key, value] : object.items()) {
    if (value.is_string()) return value.get<std::string>();
  }
  return std::nullopt;
}

}  // namespace velbrin::project_view
