#include "os/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/utf8.h"
#include "os/unique_fd.h"

namespace velbrin::os {
namespace {

// Reads both pipes to their ends together, so a child filling one never stalls on the other.
IoResult<void> drain_pipes(UniqueFd& out, UniqueFd& err, std::string& out_bytes, std::string& err_bytes) {
  char buffer[65536];
  while (out.valid() || err.valid()) {
    pollfd entries[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return fail(io_error_from_errno(errno, "wait for program output"));
    }
    for (int index = 0; index < 2; ++index) {
      if (entries[index].revents == 0) continue;
      UniqueFd& fd = index == 0 ? out : err;
      const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
      if (count > 0) {
        (index == 0 ? out_bytes : err_bytes).append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        fd.reset();
      }
    }
  }
  return {};
}

}  // namespace

IoResult<CommandOutput> run_system_command(std::string_view program, std::span<const std::string> args) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err_write.get(), STDERR_FILENO);

  std::string program_text(program);
  std::vector<std::string> arg_texts(args.begin(), args.end());
  std::vector<char*> argv{program_text.data()};
  for (auto& text : arg_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid;
  const int spawned = ::posix_spawnp(&pid, program_text.c_str(), &actions, nullptr, argv.data(), ::environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return fail(io_error_from_errno(spawned, program_text));
  out_write.reset();
  err_write.reset();

  CommandOutput output;
  std::string err_bytes;
  auto drained = drain_pipes(out_read, err_read, output.stdout_bytes, err_bytes);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (!drained) return fail(drained.error());
  if (waited < 0) return fail(io_error_from_errno(errno, "wait for " + program_text));
  output.success = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  output.stderr_text = utf8_lossy(err_bytes);
  return output;
}

}  // namespace velbrin::os
