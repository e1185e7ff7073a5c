/*
 * Runs one child process from start to finish and keeps its output only if everything succeeded.
 * Pipes are made first, the child is spawned with its standard streams redirected, then input is
 * written, output read to its end and the child reaped. Every failure gives the same empty result.
 */
#include "helper_program/child_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace velbrin::helper_program {

namespace {

// Writes all of `text`, then closes the pipe so that the child sees the end of its input.
void feed(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;  // the child stopped reading
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  ::close(fd);
}

}  // namespace

std::optional<std::string> successful_output(const std::vector<std::string>& argv,
                                             std::optional<std::string_view> input,
                                             std::size_t output_limit) {
  int pipe_fds[2];
  // Close-on-exec keeps the original pipe ends out of the child, while the copies dup2 makes at 0
  // and 1 stay open. Otherwise the child would hold the write end of its own input and never see
  // it end.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  int input_fds[2] = {-1, -1};
  if (input && ::pipe2(input_fds, O_CLOEXEC) != 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) {
    posix_spawn_file_actions_adddup2(&actions, input_fds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (input) ::close(input_fds[0]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    if (input) ::close(input_fds[1]);
    return std::nullopt;
  }
  if (input) feed(input_fds[1], *input);
  std::string output;
  bool overflowed = false;
  char buffer[8192];
  while (true) {
    ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Subtracting cannot wrap, as output never exceeds the limit, while adding could with the
    // default maximum. With a limit of 100 and 90 bytes held, 10 more are kept and 11 kill the
    // child.
    if (static_cast<std::size_t>(got) > output_limit - output.size()) {
      overflowed = true;
      ::kill(pid, SIGKILL);
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  // Waits after a kill too, so no zombie process remains.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (overflowed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace velbrin::helper_program
