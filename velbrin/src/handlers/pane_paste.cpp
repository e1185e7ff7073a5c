/*
 * Detects the paste chord and sends the clipboard's text to the focused pane's session, encoded
 * for the input modes its screen has at that moment.
 */
#include "handlers/pane_paste.h"

#include <mutex>

#include "actions/dock_actions.h"
#include "session/terminal.h"
#include "vt/input_encoders.h"

namespace velbrin::handlers {

bool is_paste_chord(const input::KeyPress& key) {
  const auto* character = std::get_if<input::CharacterKey>(&key.key);
  // With Shift held the key's text may come upper-cased.
  return character != nullptr && (character->text == "v" || character->text == "V") &&
         key.modifiers == input::Modifiers{.shift = true, .ctrl = true};
}

bool paste_into_focused_pane(const app::App& app, clipboard::Clipboard& clipboard) {
  const std::optional<dock::PaneId> focused = actions::focused_pane_id(app);
  if (!focused) return false;
  const pane_table::PaneSession* pane = app.panes.find(*focused);
  // A pane whose process has exited is refused before the clipboard is read.
  if (!pane || pane->exited->load()) return false;
  const auto text = clipboard.text();
  // Three cases end here: a failed read, a read without text, and an empty string, which would
  // otherwise be encoded and written.
  if (!text || !*text || (*text)->empty()) return false;
  bool bracketed = false;
  bool win32_input = false;
  {
    const auto& screen = pane->terminal->screen();
    // Both flags are copied under one lock, so they belong to the same screen state.
    std::lock_guard lock(screen->mutex);
    bracketed = screen->screen.bracketed_paste;
    win32_input = screen->screen.win32_input_mode;
  }
  pane->writer->write(vt::encode_paste_for_terminal(**text, bracketed, win32_input, false));
  return true;
}

}  // namespace velbrin::handlers
