#pragma once

// Where a pane's agent runs: this machine, a WSL distribution, an SSH destination (with the
// remote folder and port the pane was started with, so it can be reached again), or a container a
// launch profile starts.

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
struct Container {
  friend bool operator==(const Container&, const Container&) = default;
};
}  // namespace launch_target

using LaunchTarget =
    std::variant<launch_target::Local, launch_target::Wsl, launch_target::Ssh, launch_target::Container>;

}  // namespace velbrin::pane_table
