#pragma once

// Where a pane's agent runs: this machine, a WSL distribution, or an SSH destination (with the
// remote folder and port the pane was started with, so it can be reached again).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "projects/project_target.h"

namespace velbrin::pane_table {

namespace launch_target {
using Local = projects::target::Local;
using Wsl = projects::target::Wsl;
struct Ssh {
  std::string destination;  // "user@host", or the host alone for a blank user
  std::string folder;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
}  // namespace launch_target

using LaunchTarget = std::variant<launch_target::Local, launch_target::Wsl, launch_target::Ssh>;

}  // namespace velbrin::pane_table
