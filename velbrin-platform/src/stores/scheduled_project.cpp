/*
 * Gives a scheduled input's project its display label, compares its folder with a location, and
 * converts between the stored record and a plain location. Matching rests on a normalised path key
 * that is meant for comparing, not for opening files, since it may change slashes and letter case.
 */
#include "stores/scheduled_project.h"

#include <algorithm>
#include <variant>

#include "base/overloaded.h"

namespace velbrin::stores {

std::string scheduled_project_label(const ScheduledProject& project) {
  return std::visit(Overloaded{
                        [](const projects::target::Local&) { return std::string("Local"); },
                        [](const projects::target::Wsl& wsl) { return "WSL · " + wsl.distro; },
                        [](const projects::target::Ssh& ssh) {
                          const std::string user = ssh.user.empty() ? "" : ssh.user + "@";
                          return "SSH · " + user + projects::ssh_host_text(ssh);
                        },
                    },
                    project.target);
}

// For a local target "C:\Work\" becomes "c:/work" and "\\Srv\Share\" becomes "//srv/share". With
// another target, backslashes and letter case stay as they are.
std::string project_path_key(const projects::ProjectTarget& target, std::string_view path) {
  const bool local = std::holds_alternative<projects::target::Local>(target);
  std::string key(path);
  if (local) std::replace(key.begin(), key.end(), '\\', '/');
  // A drive root such as "C:/" keeps its slash, as "C:" alone means something else on Windows.
  const bool drive_root = key.size() == 3 && key[1] == ':' && key[2] == '/';
  if (!drive_root) {
    // Leaves a lone "/" whole instead of trimming it to nothing.
    if (key.size() < 2) return key;
    while (!key.empty() && key.back() == '/') key.pop_back();
  }
  if (local && key.size() > 1 && (key[1] == ':' || key.starts_with("//"))) {
    for (char& c : key) {
      // Folds only the letters A to Z; other letters still have to match exactly.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return key;
}

bool scheduled_project_matches(const ScheduledProject& project, const ProjectLocation& location) {
  return project.target == location.target &&
         project_path_key(project.target, project.path) == project_path_key(project.target, location.path);
}

// The project_id is dropped here, so the way back needs it passed in again.
ProjectLocation scheduled_project_location(const ScheduledProject& project) {
  return ProjectLocation{project.name, project.path, project.target};
}

ScheduledProject scheduled_project_from_location(std::optional<std::string> project_id,
                                                 ProjectLocation location) {
  return ScheduledProject{std::move(project_id), std::move(location.name), std::move(location.path),
                          std::move(location.target)};
}

}  // namespace velbrin::stores
