#pragma once

// The last "App under test" text per working place (testloop_hints.json).

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "strict_json/strict_json.h"

namespace velbrin::stores {

using TestloopHints = std::map<std::string, std::string>;

strict_json::JsonResult<TestloopHints> parse_testloop_hints(std::string_view text);

std::optional<std::filesystem::path> testloop_hints_path();
// Never logs: a missing, unreadable or malformed file is the empty map.
TestloopHints load_testloop_hints(const std::optional<std::filesystem::path>& path);
std::optional<std::string> testloop_hint_for(const std::optional<std::filesystem::path>& path,
                                             const std::string& key);
void save_testloop_hint(const std::optional<std::filesystem::path>& path, const std::string& key,
                        const std::string& value);

}  // namespace velbrin::stores
