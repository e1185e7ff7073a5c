#pragma once

// Starts a program with its own environment and collects its standard error and exit code; its
// standard output goes to a file of the caller's, else nowhere.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velbrin::test_support {

extern "C" char** environ;

class ChildProcess {
 public:
  // `environment` entries replace or add variables; an empty value removes one.
  ChildProcess(std::vector<std::string> argv, const std::map<std::string, std::string>& environment,
               const std::string& standard_output = "/dev/null") {
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> env_strings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (!environment.contains(name)) env_strings.push_back(text);
    }
    for (const auto& [name, value] : environment) {
      if (!value.empty()) env_strings.push_back(name + "=" + value);
    }
    std::vector<char*> args, envs;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : env_strings) envs.push_back(e.data());
    envs.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(err[1], STDERR_FILENO);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      const int out = ::open(standard_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, STDOUT_FILENO);
      ::execve(args[0], args.data(), envs.data());
      ::_exit(127);
    }
    ::close(err[1]);
    stderr_fd_ = err[0];
  }

  ~ChildProcess() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stderr_fd_ >= 0) ::close(stderr_fd_);
  }

  // Waits for the exit; none on time-out. The child is asked at least once, so a zero time-out
  // tells whether it has ended by now.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    if (exit_code_) return exit_code_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      drain(timeout.count() > 0 ? 50 : 0);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        drain(0);
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_code_;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    }
  }

  void terminate() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGTERM);
      wait(std::chrono::seconds(5));
    }
  }

  const std::string& standard_error() {
    drain(0);
    return stderr_;
  }

  pid_t pid() const { return pid_; }

 private:
  void drain(int timeout_ms) {
    if (stderr_fd_ < 0) return;
    pollfd fd{stderr_fd_, POLLIN, 0};
    while (::poll(&fd, 1, timeout_ms) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(stderr_fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      stderr_.append(buffer, static_cast<std::size_t>(got));
      timeout_ms = 0;
    }
  }

  pid_t pid_ = -1;
  int stderr_fd_ = -1;
  std::string stderr_;
  std::optional<int> exit_code_;
};

}  // namespace velbrin::test_support
