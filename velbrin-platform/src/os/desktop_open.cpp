#include "os/desktop_open.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "os/child_environment.h"
#include "os/thread_start.h"
#include "os/unique_fd.h"

namespace velbrin::os {
namespace {

constexpr const char* kOpener = "xdg-open";

// Waits for the child; its exit status, or none once `patience` has passed. Without a process
// descriptor (a kernel older than 5.3) it waits for the exit however long it takes.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds patience) {
  const UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (process.valid()) {
    pollfd entry{process.get(), POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(patience.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return std::nullopt;
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // ECHILD: the status went elsewhere; nothing tells of a failure.
  if (waited < 0) return 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

IoResult<void> open_with_desktop(std::string_view address, std::chrono::milliseconds patience) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                       0);
  // A session of its own: the application it starts outlives a terminal's hang-up of ours.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::string program(kOpener);
  std::string argument(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid;
  const InheritedEnvironment environment;
  const int spawned =
      ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environment.entries());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return fail(io_error_from_errno(spawned, program));

  const std::optional<int> status = wait_for(pid, patience);
  if (!status) {
    // Still running: it has the address; its exit is collected whenever it comes (a thread that
    // cannot start leaves one zombie behind, which is no reason to call the open failed).
    if (auto reaper = start_thread({.name = "velbrin-open-wait"}, [pid] {
          int ignored;
          while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
          }
        }))
      reaper->detach();
    return {};
  }
  if (*status != 0)
    return fail(IoError{IoErrorKind::other, program + " ended with " + std::to_string(*status)});
  return {};
}

}  // namespace velbrin::os
