#include "os/pty_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "base/log.h"
#include "os/foreground_program.h"
#include "os/null_ended_texts.h"
#include "os/program_path.h"
#include "os/pty_write.h"

namespace velbrin::os {

struct ChildProcessHandle::State {
  UniqueFd master;
  UniqueFd pidfd;
  pid_t pid = -1;
  std::optional<PtyWriter> writer;
  std::atomic<bool> watched{false};
  std::mutex reap_lock;
  std::optional<ExitStatus> exit_status;  // set once the child is reaped
};

namespace {

ExitStatus exit_status_from(const siginfo_t& info) {
  ExitStatus status;
  if (info.si_code == CLD_EXITED) {
    status.exit_code = info.si_status;
  } else {
    status.signal = info.si_status;
  }
  return status;
}

// Reaps the child when it has ended; never blocks. The only place a child is waited for.
std::optional<ExitStatus> reap_if_ended(ChildProcessHandle::State& state) {
  std::lock_guard lock(state.reap_lock);
  if (state.exit_status) return state.exit_status;
  siginfo_t info{};
  int result;
  do {
    result = state.pidfd.valid() ? ::waitid(P_PIDFD, state.pidfd.get(), &info, WEXITED | WNOHANG)
                                 : ::waitid(P_PID, state.pid, &info, WEXITED | WNOHANG);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // ECHILD: someone else took the status (SIGCHLD ignored process-wide); report it as gone.
    if (errno == ECHILD) state.exit_status = ExitStatus{};
    return state.exit_status;
  }
  if (info.si_pid == 0) return std::nullopt;
  state.exit_status = exit_status_from(info);
  return state.exit_status;
}

// Waits until the child has ended or the deadline passes, without reaping it.
void wait_for_end(ChildProcessHandle::State& state,
                  std::optional<std::chrono::steady_clock::time_point> deadline) {
  while (!reap_if_ended(state)) {
    int timeout_ms = -1;
    if (deadline) {
      const auto remaining = *deadline - std::chrono::steady_clock::now();
      if (remaining <= std::chrono::steady_clock::duration::zero()) return;
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count());
    }
    if (state.pidfd.valid()) {
      pollfd entry{state.pidfd.get(), POLLIN, 0};
      ::poll(&entry, 1, timeout_ms);
    } else {
      // Without a process descriptor, look again shortly.
      ::poll(nullptr, 0, timeout_ms < 0 ? 10 : std::min(timeout_ms, 10));
    }
  }
}

void signal_child(const ChildProcessHandle::State& state, int signal_number) {
  // The child leads its own session and process group; the group also holds what it started
  // in the foreground. The leader is signalled through its descriptor as well, in case it
  // moved to another group.
  ::kill(-state.pid, signal_number);
  if (state.pidfd.valid()) ::syscall(SYS_pidfd_send_signal, state.pidfd.get(), signal_number, nullptr, 0);
}

ExitStatus terminate_state(ChildProcessHandle::State& state, std::chrono::milliseconds grace) {
  if (auto status = reap_if_ended(state)) return *status;
  signal_child(state, SIGHUP);
  wait_for_end(state, std::chrono::steady_clock::now() + grace);
  if (auto status = reap_if_ended(state)) return *status;
  signal_child(state, SIGKILL);
  wait_for_end(state, std::nullopt);
  return *reap_if_ended(state);
}

IoResult<UniqueFd> duplicate(int fd) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return fail(io_error_from_errno(errno, "duplicate pseudo-terminal"));
  return UniqueFd(copy);
}

struct ChildFailure {
  int stage;  // 0 working folder, 1 exec
  int error_number;
};

[[noreturn]] void report_child_failure(int pipe_fd, int stage) {
  const ChildFailure failure{stage, errno};
  [[maybe_unused]] auto ignored = ::write(pipe_fd, &failure, sizeof failure);
  ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void exec_child(int slave, int error_pipe, const char* cwd, int cwd_fd, const char* path,
                             char* const* argv, char* const* envp) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored signals stay ignored across exec; the child starts with the defaults.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &defaults, nullptr);
  }
  // Before the standard descriptors are replaced: the folder's descriptor may be one of them.
  if (cwd_fd >= 0 ? ::fchdir(cwd_fd) != 0 : cwd != nullptr && ::chdir(cwd) != 0)
    report_child_failure(error_pipe, 0);
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(slave, STDERR_FILENO);
  if (slave > STDERR_FILENO) ::close(slave);
  // Descriptors other code opened without close-on-exec must not leak into the child.
  ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(path, argv, envp);
  report_child_failure(error_pipe, 1);
}

IoResult<void> apply_size(int fd, PtySize size) {
  winsize window{};
  window.ws_col = size.columns;
  window.ws_row = size.rows;
  if (::ioctl(fd, TIOCSWINSZ, &window) != 0) return fail(io_error_from_errno(errno, "set terminal size"));
  return {};
}

}  // namespace

IoResult<std::size_t> PtyReader::read(std::span<char> buffer) {
  while (true) {
    const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // The writer made the terminal non-blocking.
      wait_for_output();
      continue;
    }
    // The master reports EIO once no process holds the terminal open any more.
    if (errno == EIO) return 0;
    return fail(io_error_from_errno(errno, "read pseudo-terminal"));
  }
}

void PtyReader::wait_for_output() const {
  pollfd entry{fd_.get(), POLLIN, 0};
  ::poll(&entry, 1, -1);
}

// Waits for room while the child may still read. The master side becomes non-blocking, which the
// readers of this terminal wait out with poll.
IoResult<void> PtyWriter::write_all(std::string_view bytes) {
  if (auto made = make_nonblocking(); !made) return made;
  return write_all_waiting(fd_.get(), bytes, std::nullopt).map_error([](const PtyWriteFailure& failure) {
    return io_error_from_errno(failure.error_number.value_or(EIO));
  });
}

IoResult<std::size_t> PtyWriter::write_now(std::string_view bytes) {
  if (auto made = make_nonblocking(); !made) return fail(made.error());
  // A deadline reached at once: the write stops at the first byte the terminal has no room for.
  auto written = write_all_waiting(fd_.get(), bytes, std::chrono::steady_clock::now());
  if (written) return bytes.size();
  if (written.error().error_number) return fail(io_error_from_errno(*written.error().error_number));
  return written.error().written;
}

IoResult<void> PtyWriter::make_nonblocking() {
  if (nonblocking_) return {};
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ((flags & O_NONBLOCK) == 0 && ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK) != 0))
    return fail(io_error_from_errno(errno));
  nonblocking_ = true;
  return {};
}

ChildProcessHandle::ChildProcessHandle(std::unique_ptr<State> state) : state_(std::move(state)) {}
ChildProcessHandle::ChildProcessHandle(ChildProcessHandle&&) noexcept = default;
ChildProcessHandle& ChildProcessHandle::operator=(ChildProcessHandle&&) noexcept = default;

ChildProcessHandle::~ChildProcessHandle() {
  if (!state_ || reap_if_ended(*state_)) return;
  // The grace period must not hold up whoever released the handle.
  std::shared_ptr<State> state(std::move(state_));
  try {
    std::thread([state] { terminate_state(*state, kDefaultTerminationGrace); }).detach();
  } catch (const std::system_error& error) {
    log::info(log::kPlatform, "terminating child {} in place: {}", state->pid, error.what());
    terminate_state(*state, kDefaultTerminationGrace);
  }
}

std::optional<PtyWriter> ChildProcessHandle::take_writer() {
  return std::exchange(state_->writer, std::nullopt);
}

IoResult<PtyReader> ChildProcessHandle::clone_reader() const {
  return duplicate(state_->master.get()).map([](UniqueFd fd) { return PtyReader(std::move(fd)); });
}

IoResult<void> ChildProcessHandle::resize(PtySize size) { return apply_size(state_->master.get(), size); }

std::optional<std::uint32_t> ChildProcessHandle::process_id() const {
  if (state_->pid <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(state_->pid);
}

std::optional<std::string> ChildProcessHandle::foreground_program() const {
  if (state_->pid <= 0) return std::nullopt;
  return os::foreground_program(state_->master.get(), state_->pid);
}

int ChildProcessHandle::raw_process_handle() const { return state_->pidfd.get(); }

std::atomic<bool>& ChildProcessHandle::watched() { return state_->watched; }

std::optional<ExitStatus> ChildProcessHandle::try_wait() { return reap_if_ended(*state_); }

ExitStatus ChildProcessHandle::wait() {
  wait_for_end(*state_, std::nullopt);
  return *reap_if_ended(*state_);
}

void ChildProcessHandle::hang_up() {
  if (!reap_if_ended(*state_)) signal_child(*state_, SIGHUP);
}

ExitStatus ChildProcessHandle::terminate(std::chrono::milliseconds grace) {
  return terminate_state(*state_, grace);
}

IoResult<ChildProcessHandle> spawn_pty_child(const PtySpawnRequest& request) {
  const auto path_entry = request.environment.find("PATH");
  const std::string_view search_path =
      path_entry != request.environment.end() ? std::string_view(path_entry->second) : kDefaultSearchPath;
  auto resolved = request.cwd_fd >= 0
                      ? resolve_program_in_folder(request.program, search_path, request.cwd_fd)
                      : resolve_program(request.program, search_path, request.cwd);
  if (!resolved) return fail(resolved.error());

  UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.valid()) return fail(io_error_from_errno(errno, "open pseudo-terminal"));
  if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
    return fail(io_error_from_errno(errno, "unlock pseudo-terminal"));
  }
  char slave_name[128];
  if (::ptsname_r(master.get(), slave_name, sizeof slave_name) != 0) {
    return fail(io_error_from_errno(errno, "name pseudo-terminal"));
  }
  UniqueFd slave(::open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave.valid()) return fail(io_error_from_errno(errno, "open pseudo-terminal slave"));
  if (auto sized = apply_size(slave.get(), request.size); !sized) return fail(sized.error());
  termios modes{};
  if (::tcgetattr(slave.get(), &modes) == 0) {
    // Line editing in the child's terminal counts UTF-8 characters, not bytes.
    modes.c_iflag |= IUTF8;
    ::tcsetattr(slave.get(), TCSANOW, &modes);
  }

  // Everything the child needs is built before the fork.
  std::vector<std::string> arg_texts;
  arg_texts.reserve(request.args.size() + 1);
  arg_texts.push_back(request.program);
  arg_texts.insert(arg_texts.end(), request.args.begin(), request.args.end());
  const NullEndedTexts argv(std::move(arg_texts));
  const NullEndedTexts envp(environment_entries(request.environment));
  const std::string path_text = resolved->string();
  const char* cwd = request.cwd ? request.cwd->c_str() : nullptr;

  auto writer_fd = duplicate(master.get());
  if (!writer_fd) return fail(writer_fd.error());

  int error_pipe[2];
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) return fail(io_error_from_errno(errno, "create pipe"));
  UniqueFd error_read(error_pipe[0]);
  UniqueFd error_write(error_pipe[1]);

  const pid_t pid = ::fork();
  if (pid < 0) return fail(io_error_from_errno(errno, "fork"));
  if (pid == 0)
    exec_child(slave.get(), error_write.get(), cwd, request.cwd_fd, path_text.c_str(), argv.data(),
               envp.data());

  auto state = std::make_unique<ChildProcessHandle::State>();
  state->pid = pid;
  state->pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  slave.reset();
  error_write.reset();

  ChildFailure failure{};
  ssize_t got;
  do {
    got = ::read(error_read.get(), &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    state->master = std::move(master);
    ChildProcessHandle failed(std::move(state));
    failed.wait();
    const IoErrorKind kind = io_error_kind_from_errno(failure.error_number);
    if (failure.stage == 0) {
      return fail(IoError{kind, fmt::format("cannot change to working folder {}: {}",
                                            request.cwd.value_or(""), std::strerror(failure.error_number))});
    }
    return fail(IoError{
        kind, fmt::format("cannot start {}: {}", request.program, std::strerror(failure.error_number))});
  }

  state->master = std::move(master);
  state->writer.emplace(std::move(*writer_fd));
  return ChildProcessHandle(std::move(state));
}

}  // namespace velbrin::os
