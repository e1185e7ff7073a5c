#pragma once

#include <chrono>
#include <string_view>

namespace velbrin::remote {

// [remote] probe_timeout_secs of config.toml: default 20 seconds, kept between 5 and 120; a
// negative number, another type or an unreadable file give the default.
std::chrono::seconds probe_timeout_from_toml(std::string_view config_text);

// The same from this user's config.toml, read once per process.
std::chrono::seconds remote_probe_timeout();

}  // namespace velbrin::remote
