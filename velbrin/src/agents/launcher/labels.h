#pragma once

// Short texts of the launcher rows: where a launch runs, how old it is, which agent it names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "projects/project_target.h"
#include "runtime/ids.h"

namespace velbrin::agents {

// "wsl · distro", "ssh · host" or "ssh · host:port"; none for this machine. The SSH user is not
// shown.
std::optional<std::string> project_target_label(const projects::ProjectTarget& target);

// The age of a launch at `now_ms`: "now" under a minute (and for times ahead of now), else whole
// minutes, hours, days or weeks with "m", "h", "d" or "w".
std::string short_age_label(std::int64_t ts_ms, std::int64_t now_ms);

}  // namespace velbrin::agents
