/*
 * Turns an attachment reference into mention text, encodes it as a paste for the terminal's
 * current input modes, and writes the result to the session.
 */
#include "share_engine/attachment_paste.h"

#include <span>

#include "clipboard/attachment_mention.h"
#include "vt/input_encoders.h"

namespace velbrin::share_engine {

std::string attachment_paste_bytes(const session::Terminal& terminal, std::string_view text) {
  bool bracketed = false;
  bool win32_input = false;
  {
    // The lock covers just the reading of the two mode flags; encoding works on the copies.
    std::lock_guard lock(terminal.screen()->mutex);
    bracketed = terminal.screen()->screen.bracketed_paste;
    win32_input = terminal.screen()->screen.win32_input_mode;
  }
  // Stripped in every mode: a path must never close a bracketed paste the child opened later.
  return vt::encode_paste_for_terminal(vt::strip_paste_end_markers(text), bracketed, win32_input, false);
}

IoResult<void> paste_attachment_reference(const session::Terminal& terminal, session::SessionWriter& writer,
                                          std::atomic<bool>& bell, const std::string& reference) {
  const std::string mention = clipboard::attachment_mention_text(std::span(&reference, 1));
  if (auto written = writer.write(attachment_paste_bytes(terminal, mention)); !written) return written;
  // Reached after a successful write; a failed one returns above and leaves the bell as it was.
  bell.store(false);
  return {};
}

}  // namespace velbrin::share_engine
