/*
 * Runs a child on a pseudo-terminal and hands out separate ends for its input and output. spawn
 * creates a ProbePty holding the child and a stop pipe; the input and output ends work on
 * duplicates of the terminal's descriptor. The output end also takes the pipe's read end, so a
 * read waiting for output can be woken through the pipe. terminate kills the child's group, and
 * the destructor does so if that has not yet succeeded.
 */
#include "session_probe/probe_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "os/pty_write.h"

namespace velbrin::session_probe {
namespace {

// How long a released child may take to die of its kill before the release goes on without it.
constexpr std::chrono::milliseconds kKillWait{1000};

std::string system_text(int error_number) { return std::strerror(error_number); }

}  // namespace

expected<void, std::string> PtyInput::write_all(std::string_view bytes, std::chrono::milliseconds deadline) {
  if (!fd_.valid()) return fail(std::string("the terminal input is not available"));
  // The deadline becomes one point in time for the whole write, not a fresh allowance for each
  // piece. An error without an error number is reported as the time running out, with the bytes
  // that did get through.
  auto written = os::write_all_waiting(fd_.get(), bytes, std::chrono::steady_clock::now() + deadline);
  if (written) return {};
  if (const auto error_number = written.error().error_number) return fail(system_text(*error_number));
  return fail(fmt::format("the child took no input for {} ms ({} of {} bytes written)", deadline.count(),
                          written.error().written, bytes.size()));
}

expected<std::size_t, std::variant<PtyOutput::Interrupted, std::string>> PtyOutput::read(
    std::span<char> buffer) {
  // An end without a descriptor reads as finished output, not as an error.
  if (!fd_.valid()) return 0;
  while (true) {
    pollfd entries[2] = {{fd_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
    // Without a stop pipe only the first entry is polled, and the second keeps its zero revents,
    // so the test below stays false.
    if (::poll(entries, stop_.valid() ? 2 : 1, -1) < 0) {
      if (errno == EINTR) return fail(Interrupted{});
      return fail(system_text(errno));
    }
    // Any event ends the read, a hangup included. It is tested before the terminal, so output that
    // is ready at the same moment is left unread.
    if (entries[1].revents != 0) return 0;
    const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EAGAIN) continue;
    if (errno == EINTR) return fail(Interrupted{});
    // The master reports EIO once no process holds the terminal open any more.
    if (errno == EIO) return 0;
    return fail(system_text(errno));
  }
}

ProbePty::ProbePty(os::ChildProcessHandle child, os::UniqueFd stop_read, os::UniqueFd stop_write)
    : child_(std::move(child)), stop_read_(std::move(stop_read)), stop_write_(std::move(stop_write)) {}

ProbePty::~ProbePty() {
  // After a successful terminate the group is not signalled again, since its number may pass to
  // other processes once the child is reaped.
  if (group_ended_) return;
  [[maybe_unused]] auto ended = terminate();
}

expected<std::unique_ptr<ProbePty>, PtyError> ProbePty::spawn(const PtySpawn& request) {
  int stop[2];
  // Close-on-exec keeps the child from inheriting the write end; a copy held there would keep the
  // pipe from hanging up when this side closes.
  if (::pipe2(stop, O_CLOEXEC) != 0) return fail(small_readers::pty_error::Spawn{system_text(errno)});
  os::UniqueFd stop_read(stop[0]);
  os::UniqueFd stop_write(stop[1]);
  auto child = os::spawn_pty_child(
      {.program = request.program,
       .args = request.args,
       .cwd = request.cwd,
       .environment = os::terminal_child_environment(os::process_environment(), request.variables),
       .size = {request.columns, request.rows}});
  if (!child) return fail(small_readers::pty_error::Spawn{child.error().message});
  // From here the ProbePty owns the child, so the failures returned below also kill it, through
  // the destructor.
  std::unique_ptr<ProbePty> pty(new ProbePty(std::move(*child), std::move(stop_read), std::move(stop_write)));
  // Reads and writes wait with poll and a deadline, never inside the system call. The flag
  // belongs to the terminal's open description, which every duplicate shares.
  if (auto reader = pty->child_.clone_reader()) {
    const int flags = ::fcntl(reader->fd(), F_GETFL);
    if (flags < 0 || ::fcntl(reader->fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
      return fail(
          small_readers::pty_error::Spawn{"cannot make the terminal non-blocking: " + system_text(errno)});
    }
  } else {
    return fail(small_readers::pty_error::Spawn{reader.error().message});
  }
  return pty;
}

PtyInput ProbePty::input_writer() const {
  auto duplicate = child_.clone_reader();
  // The empty input makes the failure show up at the first write_all, as an error text.
  if (!duplicate) return PtyInput();
  return PtyInput(std::move(*duplicate).take_fd());
}

PtyOutput ProbePty::output_reader() {
  auto duplicate = child_.clone_reader();
  if (!duplicate || !stop_read_.valid()) return PtyOutput();
  // The pipe's read end moves out, so only one working output can be taken. A later call gets an
  // empty one that reports the end at once.
  return PtyOutput(std::move(*duplicate).take_fd(), std::move(stop_read_));
}

expected<void, PtyError> ProbePty::terminate() {
  const pid_t pid = static_cast<pid_t>(*child_.process_id());
  const int pidfd = child_.raw_process_handle();
  // The child is never reaped before this, so the group number is still its own. It leads its
  // own session and group; the leader is also signalled directly in case it left the group.
  if (::kill(-pid, SIGKILL) != 0 && errno != ESRCH)
    return fail(small_readers::pty_error::Io{system_text(errno)});
  if (pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) != 0 && errno != ESRCH) {
    return fail(small_readers::pty_error::Io{system_text(errno)});
  }
  // Set before the wait, so a child that outlasts it is not signalled again by the destructor.
  group_ended_ = true;
  // A pidfd turns readable when its process exits. The result is ignored: after at most 1000 ms
  // the release goes on either way.
  if (pidfd >= 0) {
    pollfd entry{pidfd, POLLIN, 0};
    ::poll(&entry, 1, static_cast<int>(kKillWait.count()));
  }
  return {};
}

expected<bool, PtyError> ProbePty::poll_exit() const {
  siginfo_t info{};
  const int pidfd = child_.raw_process_handle();
  // WNOWAIT leaves an exited child unreaped, which keeps its number reserved for terminate.
  // WNOHANG makes this a check, not a wait.
  const int options = WEXITED | WNOHANG | WNOWAIT;
  int result;
  do {
    result = pidfd >= 0 ? ::waitid(P_PIDFD, pidfd, &info, options)
                        : ::waitid(P_PID, static_cast<id_t>(*child_.process_id()), &info, options);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return fail(small_readers::pty_error::Io{system_text(errno)});
  // With WNOHANG a child still running also gives success, but with si_pid at zero.
  return info.si_pid != 0;
}

std::optional<std::uint32_t> ProbePty::child_process_id() const { return child_.process_id(); }

}  // namespace velbrin::session_probe
