/*
 * Forks the program in the constructor and from then on works on the parent's ends of three pipes,
 * without a thread or a lock. Bytes from standard output and error gather in one buffer per
 * stream, which fill() feeds and the line and remainder calls take from. wait() collects the exit
 * code, and the destructor kills and reaps a child that wait() has not.
 */
#pragma once

// Starts a program with pipes on its standard input, output and error, for tests that talk to a
// process mode as its peer would: write lines in, read lines out with a deadline.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::test_support {

class PipedChild {
 public:
  explicit PipedChild(std::vector<std::string> argv) {
    int in[2], out[2], err[2];
    // Close-on-exec drops these pipe ends at execv(), while the copies dup2() makes stay open; so
    // the program holds no write end of its own input, and close_input() can give it end of file.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    output_.fd = out[0];
    error_.fd = err[0];
  }
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  ~PipedChild() {
    // Once wait() has reaped the child, its process id may belong to another process, so it is not
    // signalled.
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    close_input();
    for (int fd : {output_.fd, error_.fd})
      if (fd >= 0) ::close(fd);
  }

  bool write(const std::string& text) {
    return input_ >= 0 && ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  // The next whole line (without its line feed) of standard output or error; none at the deadline.
  std::optional<std::string> output_line(std::chrono::milliseconds timeout) { return line(output_, timeout); }
  std::optional<std::string> error_line(std::chrono::milliseconds timeout) { return line(error_, timeout); }
  // Everything still buffered or readable on standard error without waiting.
  std::string remaining_error() {
    fill(error_, 0);
    return std::exchange(error_.buffer, {});
  }

  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // A death by signal is told as shells do: SIGKILL, 9, gives 137.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_code_;
      }
      // Draining standard error keeps a child that writes much there from blocking on a full pipe
      // before it can exit; the wait for data also spaces out the checks.
      fill(error_, 20);
    }
    return std::nullopt;
  }

 private:
  struct Stream {
    int fd = -1;
    std::string buffer;
  };

  static bool fill(Stream& stream, int timeout_ms) {
    pollfd fd{stream.fd, POLLIN, 0};
    if (stream.fd < 0 || ::poll(&fd, 1, timeout_ms) <= 0) return false;
    char chunk[4096];
    const ssize_t got = ::read(stream.fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    stream.buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  static std::optional<std::string> line(Stream& stream, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The buffer is searched before the clock is looked at: if one read brought "a\nb\n", this
      // call returns "a" and the next returns "b" without reading, even with no time left.
      if (auto end = stream.buffer.find('\n'); end != std::string::npos) {
        std::string text = stream.buffer.substr(0, end);
        stream.buffer.erase(0, end + 1);
        return text;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      fill(stream, static_cast<int>(left.count()));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  Stream output_;
  Stream error_;
  std::optional<int> exit_code_;
};

}  // namespace velbrin::test_support
