#pragma once

// Where a program is started: this machine, a WSL distribution or an SSH destination.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "strict_json/strict_json.h"

namespace velbrin::projects {

namespace target {
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Wsl {
  std::string distro;
  friend bool operator==(const Wsl&, const Wsl&) = default;
};
struct Ssh {
  std::string host;  // an SSH configuration alias when `user` is empty
  std::string user;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
}  // namespace target

using ProjectTarget = std::variant<target::Local, target::Wsl, target::Ssh>;

// The SSH host, with ":" and the port in decimal when one is set; the user is not part of it. The
// labels and keys of SSH targets are built around it.
std::string ssh_host_text(const target::Ssh& ssh);

// The index of the "target" member: "local", "wsl" or "ssh", compared exactly.
strict_json::JsonResult<std::size_t> project_target_kind_from_text(const strict_json::JsonNode& node);
// The object tagged by its member "target"; other members are skipped.
strict_json::JsonResult<ProjectTarget> read_project_target(const strict_json::JsonNode& node);

}  // namespace velbrin::projects
