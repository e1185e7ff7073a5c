#pragma once

// The probe's child on a pseudo-terminal: started with exactly the program, arguments, folder,
// variables and size it was given, read and written without ever waiting on the child for
// longer than a bounded time, and ended together with its whole process group.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "os/child_environment.h"
#include "os/pty_process.h"
#include "os/unique_fd.h"
#include "small_readers/error_texts.h"

namespace velbrin::session_probe {

// Shown to the user through small_readers::pty_error_text.
using small_readers::PtyError;

struct PtySpawn {
  std::string program;  // absolute
  std::vector<std::string> args;
  std::string cwd;               // absolute
  os::EnvironmentMap variables;  // laid over this process's environment
  std::uint16_t columns = 1;
  std::uint16_t rows = 1;
};

// The child's input. A write that the child does not take within the deadline fails; the
// bytes written before it may have been delivered. Without a descriptor every write fails.
class PtyInput {
 public:
  PtyInput() = default;
  explicit PtyInput(os::UniqueFd fd) : fd_(std::move(fd)) {}
  expected<void, std::string> write_all(std::string_view bytes, std::chrono::milliseconds deadline);

 private:
  os::UniqueFd fd_;
};

// The child's output, read until it ends or until the session that owns the child lets go of
// it (the stop descriptor then reports a hang-up), whichever comes first.
class PtyOutput {
 public:
  PtyOutput() = default;  // at its end at once
  PtyOutput(os::UniqueFd fd, os::UniqueFd stop) : fd_(std::move(fd)), stop_(std::move(stop)) {}

  struct Interrupted {};
  // Bytes read; 0 at the end. An interrupted wait is its own failure so callers can retry.
  expected<std::size_t, std::variant<Interrupted, std::string>> read(std::span<char> buffer);

 private:
  os::UniqueFd fd_;
  os::UniqueFd stop_;
};

class ProbePty {
 public:
  static expected<std::unique_ptr<ProbePty>, PtyError> spawn(const PtySpawn& request);

  ProbePty(const ProbePty&) = delete;
  ProbePty& operator=(const ProbePty&) = delete;
  // Ends the child's process group if that was not done yet and lets the output reader go.
  ~ProbePty();

  // A writer of its own for the child's input; one whose writes fail when none can be had.
  PtyInput input_writer() const;
  // The child's output; one that is at its end at once when none can be had.
  PtyOutput output_reader();

  // Kills the child and every process of its group. Fails only when the system refuses the
  // signal (the child is not ours to kill).
  expected<void, PtyError> terminate();
  // Whether the child has exited. The child stays unreaped until the session is released, so its
  // process group number cannot be taken by another program meanwhile.
  expected<bool, PtyError> poll_exit() const;
  std::optional<std::uint32_t> child_process_id() const;

 private:
  ProbePty(os::ChildProcessHandle child, os::UniqueFd stop_read, os::UniqueFd stop_write);

  os::ChildProcessHandle child_;
  os::UniqueFd stop_read_;   // handed to the first output reader
  os::UniqueFd stop_write_;  // closed when the session lets go: wakes the reader
  bool group_ended_ = false;
};

}  // namespace velbrin::session_probe
