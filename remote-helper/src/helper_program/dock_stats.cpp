#include "helper_program/dock_stats.h"

#include "base/utf8.h"
#include "git_info/git_probe.h"
#include "helper_program/child_output.h"

namespace velbrin::helper_program {

helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request) {
  helper_wire::DockStatsWire stats;
  stats.git = git_info::probe_git_repo(
      request.project_path, [](const std::vector<std::string>& args) -> std::optional<std::string> {
        std::vector<std::string> argv{"git"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto output = successful_output(argv);
        if (!output) return std::nullopt;
        return utf8_lossy(*output);
      });
  // The agents' session store readers are not part of this build yet: their facts stay absent.
  return stats;
}

}  // namespace velbrin::helper_program
