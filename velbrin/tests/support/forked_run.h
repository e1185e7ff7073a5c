#pragma once

// Runs a piece of code in a forked copy of the test process, with its own environment and
// current folder, and collects what it wrote to standard error and the text it returned.
// Process-wide state (the per-user folders, the interface language) stays in the child.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace velbrin::test_support {

struct ForkedRun {
  int exit_code = -1;
  std::string standard_error;
  std::string result;
};

inline std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `environment` entries replace variables; an empty value unsets one. Exit code 0 when `body`
// returned, 3 when it threw.
inline ForkedRun run_forked(const std::filesystem::path& scratch,
                            const std::map<std::string, std::string>& environment,
                            const std::filesystem::path& current_folder,
                            const std::function<std::string()>& body) {
  const auto err_path = scratch / "forked-stderr.txt";
  const auto out_path = scratch / "forked-result.txt";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(4);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (::chdir(current_folder.c_str()) != 0) ::_exit(5);
    int code = 0;
    std::string result;
    try {
      result = body();
    } catch (...) {
      code = 3;
    }
    std::ofstream(out_path, std::ios::binary) << result;
    std::fflush(nullptr);
    ::_exit(code);
  }
  ForkedRun run;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.standard_error = read_whole_file(err_path);
  run.result = read_whole_file(out_path);
  return run;
}

}  // namespace velbrin::test_support
