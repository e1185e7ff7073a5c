#include "session/session_writer.h"

#include <memory>

namespace velbrin::session {

SessionWriter::SessionWriter(os::PtyWriter writer) {
  auto pty = std::make_shared<os::PtyWriter>(std::move(writer));
  // Writes go straight to the terminal, so there is nothing further to flush.
  sink_ = [pty](std::string_view bytes) { [[maybe_unused]] auto ignored = pty->write_all(bytes); };
}

void SessionWriter::write(std::string_view bytes) {
  std::lock_guard lock(lock_);
  sink_(bytes);
}

}  // namespace velbrin::session
