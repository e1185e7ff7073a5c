#include "os/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "base/sigpipe_hold.h"
#include "base/utf8.h"
#include "os/child_environment.h"
#include "os/null_ended_texts.h"
#include "os/unique_fd.h"

namespace velbrin::os {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

// The child's pipes and what passed through them.
struct ChildPipes {
  UniqueFd in;
  UniqueFd out;
  UniqueFd err;
  std::string_view pending_input;
  std::string out_bytes;
  std::string err_bytes;
};

// Feeds the input and reads both outputs to their ends together, so a child filling one pipe
// never stalls on another. At the deadline the child's process group is killed; the pipes then
// end as well. Returns whether the deadline struck.
IoResult<bool> drain_pipes(pid_t group, ChildPipes& pipes, Clock::time_point deadline) {
  char buffer[65536];
  bool killed = false;
  if (pipes.pending_input.empty()) pipes.in.reset();
  while (pipes.out.valid() || pipes.err.valid() || pipes.in.valid()) {
    int wait_ms = -1;
    if (deadline != kNoDeadline && !killed) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        ::kill(-group, SIGKILL);
        killed = true;
        pipes.in.reset();
        continue;
      }
      wait_ms = static_cast<int>(std::min<long long>(left, 60'000));
    }
    pollfd entries[3] = {
        {pipes.out.get(), POLLIN, 0}, {pipes.err.get(), POLLIN, 0}, {pipes.in.get(), POLLOUT, 0}};
    if (::poll(entries, 3, wait_ms) < 0) {
      if (errno == EINTR) continue;
      return fail(io_error_from_errno(errno, "wait for program output"));
    }
    if (entries[2].revents != 0) {
      const ssize_t put = ::write(pipes.in.get(), pipes.pending_input.data(), pipes.pending_input.size());
      if (put > 0) pipes.pending_input.remove_prefix(static_cast<std::size_t>(put));
      // A child that stops reading only loses its input.
      if ((put < 0 && errno != EINTR && errno != EAGAIN) || pipes.pending_input.empty()) pipes.in.reset();
    }
    for (int index = 0; index < 2; ++index) {
      if (entries[index].revents == 0) continue;
      UniqueFd& fd = index == 0 ? pipes.out : pipes.err;
      const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
      if (count > 0) {
        (index == 0 ? pipes.out_bytes : pipes.err_bytes).append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        fd.reset();
      }
    }
  }
  return killed;
}

}  // namespace

IoResult<CommandOutput> run_system_command(std::string_view program, std::span<const std::string> args,
                                           const CommandOptions& options) {
  const auto now = Clock::now();
  // A deadline beyond the clock's range means none.
  const bool bounded = options.deadline && *options.deadline < kNoDeadline - now;
  const Clock::time_point deadline = bounded ? now + *options.deadline : kNoDeadline;
  int in_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd in_read(in_pipe[0]), in_write(in_pipe[1]);
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in_read.get(), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err_write.get(), STDERR_FILENO);

  const std::string program_text(program);
  std::vector<std::string> arg_texts{program_text};
  arg_texts.insert(arg_texts.end(), args.begin(), args.end());
  const NullEndedTexts argv(std::move(arg_texts));

  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);

  pid_t pid;
  const InheritedEnvironment environment;
  const int spawned =
      ::posix_spawnp(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environment.entries());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return fail(io_error_from_errno(spawned, program_text));
  in_read.reset();
  out_write.reset();
  err_write.reset();
  ::fcntl(in_write.get(), F_SETFL, O_NONBLOCK);

  ChildPipes pipes{
      std::move(in_write), std::move(out_read), std::move(err_read), options.input.value_or(""), {}, {}};
  IoResult<bool> drained = [&] {
    SigpipeHold hold;
    return drain_pipes(pid, pipes, deadline);
  }();
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (!drained) return fail(drained.error());
  if (waited < 0) return fail(io_error_from_errno(errno, "wait for " + program_text));
  CommandOutput output;
  output.stdout_bytes = std::move(pipes.out_bytes);
  output.stderr_text = utf8_lossy(pipes.err_bytes);
  output.timed_out = *drained;
  if (output.timed_out) {
    output.exit_code = 1;
  } else if (WIFEXITED(status)) {
    output.exit_code = WEXITSTATUS(status);
  }
  output.success = output.exit_code == 0;
  return output;
}

}  // namespace velbrin::os
