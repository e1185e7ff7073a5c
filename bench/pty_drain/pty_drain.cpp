/*
 * Starts the child, reads its output into one reused buffer until a read returns zero bytes, then
 * collects the exit status; a failure at any step returns text instead of figures.
 */
#include "pty_drain.h"

#include <chrono>
#include <vector>

#include <fmt/format.h>

namespace velbrin::bench {

std::variant<PtyDrain, std::string> drain_pty(const os::PtySpawnRequest& request, std::size_t read_size) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto child = os::spawn_pty_child(request);
  if (!child) return fmt::format("cannot start {}: {}", request.program, child.error().message);
  auto reader = child->clone_reader();
  if (!reader) return fmt::format("cannot read the pty: {}", reader.error().message);
  std::vector<char> buffer(read_size);
  PtyDrain drained;
  while (true) {
    auto count = reader->read(buffer);
    if (!count) return fmt::format("reading the pty failed: {}", count.error().message);
    if (*count == 0) break;
    drained.bytes += *count;
  }
  // Taken before the wait, so the child's exit is not timed. The wait must follow the drain, since
  // a child blocks once its unread output fills the pty.
  drained.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (const os::ExitStatus status = child->wait(); !status.success())
    return fmt::format("{} did not succeed", request.program);
  return drained;
}

}  // namespace velbrin::bench
