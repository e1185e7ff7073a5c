/*
 * Keeps a launched agent's child, observer thread and transcript together until the desktop lets
 * go. Output readers write through their own transcript copies, while the end of the child,
 * reported from outside or found on destruction, goes through one path that records it once.
 */
#include "native_session/interactive_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/file_write.h"

namespace velbrin::manager {

void TranscriptCopy::copy(std::string_view bytes) {
  // The min keeps the unsigned subtraction from wrapping. With 4,194,300 bytes written and 10
  // offered, room is 4, so 4 are logged and 6 dropped.
  const std::uint64_t room = kTranscriptLimit - std::min(written_, kTranscriptLimit);
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), room));
  if (count == 0) return;
  (void)os::write_all_file(log_.get(), bytes.substr(0, count));
  written_ += count;
}

InteractiveSession::InteractiveSession(std::shared_ptr<os::ChildProcessHandle> child, ObserverHandle observer,
                                       std::shared_ptr<const InteractiveLaunchContext> context,
                                       os::UniqueFd transcript)
    : child_(std::move(child)),
      observer_(std::move(observer)),
      context_(std::move(context)),
      transcript_(std::move(transcript)) {}

InteractiveSession::~InteractiveSession() {
  if (const std::optional<os::ExitStatus> status = child_->try_wait()) {
    child_ended(status->exit_code);
  } else {
    // No exit is recorded on this path, since the child has not given a code yet.
    child_->hang_up();
    observer_.request_stop();
  }
  child_.reset();
  observer_.stop_and_join();
}

IoResult<TranscriptCopy> InteractiveSession::transcript_copy() const {
  os::UniqueFd copy(::fcntl(transcript_.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return fail(io_error_from_errno(errno, "native-terminal.log"));
  return TranscriptCopy(std::move(copy));
}

void InteractiveSession::child_ended(std::optional<int> code) {
  observer_.request_stop();
  // The atomic exchange lets one of several reports through.
  if (exit_recorded_.exchange(true)) return;
  (void)wait_native_command_observation(context_->target, native_command::Exited{code});
}

}  // namespace velbrin::manager
