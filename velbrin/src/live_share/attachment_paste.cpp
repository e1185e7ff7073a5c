#include "live_share/attachment_paste.h"

#include "vt/input_encoders.h"

namespace velbrin::live_share {

std::string attachment_paste_bytes(const session::Terminal& terminal, std::string_view path) {
  bool bracketed = false;
  bool win32_input = false;
  {
    std::lock_guard lock(terminal.screen()->mutex);
    bracketed = terminal.screen()->screen.bracketed_paste;
    win32_input = terminal.screen()->screen.win32_input_mode;
  }
  // Stripped in every mode: a path must never close a bracketed paste the child opened later.
  return vt::encode_paste_for_terminal(vt::strip_paste_end_markers(path), bracketed, win32_input, false);
}

void paste_attachment_path(const session::Terminal& terminal, session::SessionWriter& writer,
                           std::atomic<bool>& bell, std::string_view path) {
  writer.write(attachment_paste_bytes(terminal, path));
  bell.store(false);
}

}  // namespace velbrin::live_share
