#include "git_probe/local_git_probe.h"

#include "base/utf8.h"
#include "git_info/git_probe.h"

namespace velbrin::git_probe {

std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder, os::CommandRunner& runner) {
  return git_info::probe_git_repo(folder,
                                  [&](const std::vector<std::string>& args) -> std::optional<std::string> {
                                    auto output = runner.run("git", args);
                                    if (!output || !output->success) return std::nullopt;
                                    return utf8_lossy(output->stdout_bytes);
                                  });
}

std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder) {
  os::SystemCommandRunner runner;
  return probe_git_repo(folder, runner);
}

}  // namespace velbrin::git_probe
