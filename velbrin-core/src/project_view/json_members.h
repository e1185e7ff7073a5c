#pragma once

// Member access on parsed JSON lines of the agents' files, where a member of the wrong type
// counts as absent. Objects iterate in ascending byte order of member names.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::project_view {

using Json = nlohmann::json;

// The line parsed, or a discarded value when it is not JSON.
Json parse_json_line(std::string_view line);

const Json* json_member(const Json& object, std::string_view key);
std::optional<std::string> json_string_member(const Json& object, std::string_view key);
// A string member that is not empty.
std::optional<std::string> json_nonempty_member(const Json& object, std::string_view key);
bool json_has_type(const Json& object, std::string_view type);
// The first member (in name order) whose value is a string.
std::optional<std::string> json_first_string_member(const Json& object);

}  // namespace velbrin::project_view
