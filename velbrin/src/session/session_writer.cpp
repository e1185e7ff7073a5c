#include "session/session_writer.h"

namespace velbrin::session {

void SessionWriter::write(std::string_view bytes) {
  std::lock_guard lock(lock_);
  // Writes go straight to the terminal, so there is nothing further to flush.
  [[maybe_unused]] auto ignored = writer_.write_all(bytes);
}

}  // namespace velbrin::session
