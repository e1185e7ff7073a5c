#pragma once

// A launched interactive run as the desktop holds it: the agent's child on its pseudo-terminal,
// the thread observing the agent, and the run's terminal transcript. The first end of the child
// that is seen records the run's exit; letting go of a child that still runs ends it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "native_session/launch_context.h"
#include "os/pty_process.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kTranscriptLimit = 4'194'304;

// One output reader's copy into native-terminal.log: the first 4 MiB it reads, the rest only to
// the pane. Write failures are dropped: the pane must never wait on the transcript.
class TranscriptCopy {
 public:
  explicit TranscriptCopy(os::UniqueFd log) : log_(std::move(log)) {}
  void copy(std::string_view bytes);
  std::uint64_t written() const { return written_; }

 private:
  os::UniqueFd log_;
  std::uint64_t written_ = 0;
};

class InteractiveSession {
 public:
  InteractiveSession(std::shared_ptr<os::ChildProcessHandle> child, ObserverHandle observer,
                     std::shared_ptr<const InteractiveLaunchContext> context, os::UniqueFd transcript);
  InteractiveSession(const InteractiveSession&) = delete;
  InteractiveSession& operator=(const InteractiveSession&) = delete;
  // Records the exit of an ended child, or ends a running one; then stops and waits for the observer.
  ~InteractiveSession();

  const std::shared_ptr<os::ChildProcessHandle>& child() const { return child_; }
  // A copy for one output reader, with its own handle of the transcript.
  IoResult<TranscriptCopy> transcript_copy() const;
  // The child has ended with this code (none when it gave none): stops the observer and records the
  // run's exit the first time.
  void child_ended(std::optional<int> code);

 private:
  std::shared_ptr<os::ChildProcessHandle> child_;
  ObserverHandle observer_;
  std::shared_ptr<const InteractiveLaunchContext> context_;
  std::atomic<bool> exit_recorded_{false};
  os::UniqueFd transcript_;
};

}  // namespace velbrin::manager
