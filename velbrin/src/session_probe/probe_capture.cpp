/*
 * Joins a screen's rows into one text for a reply, stopping at the row that passes the limit.
 */
#include "session_probe/probe_capture.h"

#include "base/unicode_text.h"
#include "vt/screen_text.h"

namespace velbrin::session_probe {
namespace {

// The longest prefix of at most `limit` bytes that does not split a character.
std::size_t character_boundary_at_most(std::string_view text, std::size_t limit) {
  // Bytes of the form 10xxxxxx continue a character, so the cut steps back to a first byte: "aé"
  // with limit 2 is cut to 1.
  std::size_t cut = limit;
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

ScreenCapture capture_screen_text(const vt::TerminalScreen& screen, std::size_t limit) {
  ScreenCapture capture;
  for (std::uint16_t row = 0; row < screen.rows; ++row) {
    if (row > 0) capture.text.push_back('\n');
    capture.text.append(trim_unicode_white_space_end(vt::screen_row_text(screen, row)));
    // A text of exactly the limit is not truncated.
    if (capture.text.size() > limit) {
      capture.text.resize(character_boundary_at_most(capture.text, limit));
      capture.truncated = true;
      break;
    }
  }
  return capture;
}

}  // namespace velbrin::session_probe
