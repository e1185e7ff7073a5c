#pragma once

// Runs a piece of code in a child of the test process, with its own environment and current
// folder, and collects what it wrote to standard error and the text it returned.
// `run_forked` runs it in a forked copy, which keeps every process-wide record the test process
// has set so far; `run_in_fresh_program` runs it in a new start of the test program, which has none.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// Set in a new start of the test program made by `run_in_fresh_program`: the scratch folder of
// the run it was started for.
inline constexpr const char* kFreshRunVariable = "VELBRIN_TEST_FRESH_RUN";

inline std::optional<std::filesystem::path> fresh_run_scratch() {
  const char* value = std::getenv(kFreshRunVariable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

namespace detail {

// Runs `body` in the child, keeps its result in the scratch folder and ends the child: exit
// code 0 when `body` returned, 3 when it threw.
[[noreturn]] inline void finish_child(const std::filesystem::path& scratch,
                                      const std::function<std::string()>& body) {
  int code = 0;
  std::string result;
  try {
    result = body();
  } catch (...) {
    code = 3;
  }
  std::ofstream(scratch / "forked-result.txt", std::ios::binary) << result;
  std::fflush(nullptr);
  ::_exit(code);
}

// Forks; the child sends standard error to the scratch folder, takes the environment and
// current folder, then runs `child`, which ends it.
inline ForkedRun fork_and_collect(const std::filesystem::path& scratch,
                                  const std::map<std::string, std::string>& environment,
                                  const std::filesystem::path& current_folder,
                                  const std::function<void()>& child) {
  const auto err_path = scratch / "forked-stderr.txt";
  std::filesystem::remove(scratch / "forked-result.txt");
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
    child();
    ::_exit(6);
  }
  ForkedRun run;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.standard_error = read_whole_file(err_path);
  run.result = read_whole_file(scratch / "forked-result.txt");
  return run;
}

}  // namespace detail

// `environment` entries replace variables; an empty value unsets one. Exit code 0 when `body`
// returned, 3 when it threw.
inline ForkedRun run_forked(const std::filesystem::path& scratch,
                            const std::map<std::string, std::string>& environment,
                            const std::filesystem::path& current_folder,
                            const std::function<std::string()>& body) {
  return detail::fork_and_collect(scratch, environment, current_folder,
                                  [&] { detail::finish_child(scratch, body); });
}

// As `run_forked`, in a new start of the test program that runs only the current test. The test
// runs there from its beginning and must reach this call with the same scratch folder (it reads
// `fresh_run_scratch`); there `body` runs and the program ends. Nothing the test program did
// before (per-user folders set once, the interface language) is seen by `body`.
inline ForkedRun run_in_fresh_program(const std::filesystem::path& scratch,
                                      const std::map<std::string, std::string>& environment,
                                      const std::filesystem::path& current_folder,
                                      const std::function<std::string()>& body) {
  if (fresh_run_scratch() == scratch) detail::finish_child(scratch, body);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::map<std::string, std::string> fresh_environment = environment;
  fresh_environment[kFreshRunVariable] = scratch.string();
  fresh_environment["GTEST_OUTPUT"] = "";  // the test program's report is the first start's
  return detail::fork_and_collect(scratch, fresh_environment, current_folder, [&] {
    // The new start's own test report is not wanted.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(7);
    std::string program = "velbrin-test-copy";
    char* const arguments[] = {program.data(), filter.data(), nullptr};
    ::execv("/proc/self/exe", arguments);
  });
}

}  // namespace velbrin::test_support
