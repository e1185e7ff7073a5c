#pragma once

// A child program on a pseudo-terminal: the master side for its output and input, its size,
// and its process (exit status, orderly termination). The child runs in a session of its own
// with the terminal as its controlling terminal.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "os/child_environment.h"
#include "os/unique_fd.h"

namespace velbrin::os {

struct PtySize {
  std::uint16_t columns = 80;
  std::uint16_t rows = 24;
  friend bool operator==(const PtySize&, const PtySize&) = default;
};

struct PtySpawnRequest {
  std::string program;  // a bare name is looked up on the environment's PATH
  std::vector<std::string> args;
  std::optional<std::string> cwd;  // absent: this process's current folder
  EnvironmentMap environment;      // the child's whole environment
  PtySize size;
  // An open folder (O_PATH is enough) the child enters instead of looking `cwd` up by name;
  // `cwd` then only names it in messages. Relative program paths are taken inside it.
  int cwd_fd = -1;
};

// How a child ended: an exit code, or the signal that ended it.
struct ExitStatus {
  std::optional<int> exit_code;
  std::optional<int> signal;
  bool success() const { return exit_code == 0; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// Reads the child's output from its own duplicate of the master side.
class PtyReader {
 public:
  explicit PtyReader(UniqueFd fd) : fd_(std::move(fd)) {}
  // Blocks for output; 0 means the stream has ended (every holder of the terminal closed it).
  IoResult<std::size_t> read(std::span<char> buffer);
  // Blocks until a read would not wait; what it then finds (output, a hang-up, an error) the
  // read tells.
  void wait_for_output() const;
  int fd() const { return fd_.get(); }
  // The duplicate itself, for a caller that reads or writes it its own way.
  UniqueFd take_fd() && { return std::move(fd_); }

 private:
  UniqueFd fd_;
};

// Writes input into the child through its own duplicate of the master side.
class PtyWriter {
 public:
  explicit PtyWriter(UniqueFd fd) : fd_(std::move(fd)) {}
  IoResult<void> write_all(std::string_view bytes);
  // Writes what the terminal takes at once, without waiting: how many of the bytes went through.
  IoResult<std::size_t> write_now(std::string_view bytes);

 private:
  IoResult<void> make_nonblocking();

  UniqueFd fd_;
  // Set once the master is non-blocking; the session writer never calls from two threads at once.
  bool nonblocking_ = false;
};

inline constexpr std::chrono::milliseconds kDefaultTerminationGrace{2000};

// The session handle of one child on a pseudo-terminal. Releasing a handle whose child still
// runs terminates it (hang-up, then kill after the grace period) on a short-lived thread.
class ChildProcessHandle {
 public:
  struct State;

  explicit ChildProcessHandle(std::unique_ptr<State> state);
  ChildProcessHandle(ChildProcessHandle&&) noexcept;
  ChildProcessHandle& operator=(ChildProcessHandle&&) noexcept;
  ~ChildProcessHandle();

  // The input writer, handed out once.
  std::optional<PtyWriter> take_writer();
  IoResult<PtyReader> clone_reader() const;
  IoResult<void> resize(PtySize size);

  std::optional<std::uint32_t> process_id() const;
  // The program running in the terminal's foreground when it is not the child itself (a command
  // its shell started); none while the child holds the foreground or has ended.
  std::optional<std::string> foreground_program() const;
  // The child's process descriptor (pidfd), -1 when the system gave none. Owned by the handle.
  int raw_process_handle() const;
  // Set once an exit watch runs for this child.
  std::atomic<bool>& watched();

  // The exit status once the child has ended; the child is reaped exactly once, here.
  std::optional<ExitStatus> try_wait();
  ExitStatus wait();
  // Hang-up to the child's process group, without waiting; nothing once the child has ended.
  void hang_up();
  // Hang-up to the child's process group, then a kill when it has not ended within `grace`.
  ExitStatus terminate(std::chrono::milliseconds grace = kDefaultTerminationGrace);

 private:
  std::unique_ptr<State> state_;
};

// Opens a pseudo-terminal of the requested size and starts the program on it.
IoResult<ChildProcessHandle> spawn_pty_child(const PtySpawnRequest& request);

}  // namespace velbrin::os
