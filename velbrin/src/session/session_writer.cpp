#include "session/session_writer.h"

#include <memory>

namespace velbrin::session {

SessionWriter::SessionWriter(os::PtyWriter writer) {
  auto pty = std::make_shared<os::PtyWriter>(std::move(writer));
  // Writes go straight to the terminal, so there is nothing further to flush.
  sink_ = [pty](std::string_view bytes) { return pty->write_all(bytes); };
}

SessionWriter::SessionWriter(Sink sink)
    : sink_([sink = std::move(sink)](std::string_view bytes) -> IoResult<void> {
        sink(bytes);
        return {};
      }) {}

void SessionWriter::write(std::string_view bytes) { [[maybe_unused]] auto ignored = write_reporting(bytes); }

IoResult<void> SessionWriter::write_reporting(std::string_view bytes) {
  std::lock_guard lock(lock_);
  return sink_(bytes);
}

}  // namespace velbrin::session
