#pragma once

// The project context of a scheduled input: how it is labelled, how its folder compares, and
// the plain location (name, folder, target) a session is opened or matched by.

#include <optional>
#include <string>
#include <string_view>

#include "stores/scheduled_input.h"

namespace velbrin::stores {

struct ProjectLocation {
  std::string name;
  std::string path;
  projects::ProjectTarget target;
  friend bool operator==(const ProjectLocation&, const ProjectLocation&) = default;
};

// "Local", "WSL · {distro}", or "SSH · {user}@{host}[:{port}]" (the host alone for a blank user).
std::string scheduled_project_label(const ScheduledProject& project);

// Local folders compare regardless of slash direction, trailing slashes and (for drive or UNC
// paths) letter case; other targets only drop trailing slashes.
std::string project_path_key(const projects::ProjectTarget& target, std::string_view path);

// Equal targets and equal path keys, both keys taken with the record's target.
bool scheduled_project_matches(const ScheduledProject& project, const ProjectLocation& location);

ProjectLocation scheduled_project_location(const ScheduledProject& project);
ScheduledProject scheduled_project_from_location(std::optional<std::string> project_id,
                                                 ProjectLocation location);

}  // namespace velbrin::stores
