/*
 * Turns TOML text into a probe timeout, with a default for whatever cannot be used, and keeps the
 * value from the user's config file for the life of the process, so a later edit counts from the
 * next start.
 */
#include "remote/probe_timeout.h"

#include <toml++/toml.h>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/toml_nesting.h"
#include "config/config_file.h"

namespace velbrin::remote {

std::chrono::seconds probe_timeout_from_toml(std::string_view config_text) {
  constexpr std::chrono::seconds kDefault{20};
  if (!check_toml_nesting(config_text)) return kDefault;
  toml::table table;
  try {
    table = toml::parse(config_text);
  } catch (const toml::parse_error&) {
    return kDefault;
  }
  auto value = table["remote"]["probe_timeout_secs"].value_exact<std::int64_t>();
  if (!value || *value < 0) return kDefault;
  // 0 is not negative, so it becomes 5 here, and 500 becomes 120.
  return std::chrono::seconds(std::clamp<std::int64_t>(*value, 5, 120));
}

std::chrono::seconds remote_probe_timeout() {
  static const std::chrono::seconds timeout = [] {
    auto path = config::config_toml_path();
    if (!path) return probe_timeout_from_toml("");
    std::ifstream file(*path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return probe_timeout_from_toml(text.str());
  }();
  return timeout;
}

}  // namespace velbrin::remote
