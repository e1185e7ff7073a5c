/*
 * Recognises the copy and paste chords and moves text between the clipboard and a pane's session.
 * Copying takes the pane it is given, while pasting looks up the focused one, reads two modes from
 * its screen under the lock and writes the encoded text to its session.
 */
#include "handlers/pane_clipboard.h"

#include <mutex>

#include "actions/dock_actions.h"
#include "handlers/pane_queries.h"
#include "session/terminal.h"
#include "vt/input_encoders.h"

namespace velbrin::handlers {

namespace {

// With Shift held the key's text may come upper-cased.
bool is_ctrl_shift_letter(const input::KeyPress& key, char lower) {
  // The size test also protects the index into an empty text. The modifiers must be equal, so
  // adding Alt breaks the chord. The upper-case form comes from ASCII arithmetic, 'v' (118) - 97 +
  // 65 = 86 'V', and needs a lower-case letter.
  const auto* character = std::get_if<input::CharacterKey>(&key.key);
  const char upper = static_cast<char>(lower - 'a' + 'A');
  return character != nullptr && character->text.size() == 1 &&
         (character->text[0] == lower || character->text[0] == upper) &&
         key.modifiers == input::Modifiers{.shift = true, .ctrl = true};
}

}  // namespace

bool is_paste_chord(const input::KeyPress& key) { return is_ctrl_shift_letter(key, 'v'); }
bool is_copy_chord(const input::KeyPress& key) { return is_ctrl_shift_letter(key, 'c'); }

bool copy_pane_selection(const app::App& app, dock::PaneId pane, clipboard::Clipboard& clipboard) {
  const std::optional<std::string> selected = pane_selection_text(app, pane);
  return selected && clipboard::set_clipboard_text(clipboard, *selected);
}

bool paste_into_focused_pane(const app::App& app, clipboard::Clipboard& clipboard) {
  const std::optional<dock::PaneId> focused = actions::focused_pane_id(app);
  if (!focused) return false;
  const pane_table::PaneSession* pane = app.panes.find(*focused);
  if (!pane || pane->exited->load()) return false;
  const auto text = clipboard.text();
  if (!text || !*text || (*text)->empty()) return false;
  bool bracketed = false;
  bool win32_input = false;
  {
    const auto& screen = pane->terminal->screen();
    // The lock covers only the copying of the two flags; encoding and writing happen after it is
    // released.
    std::lock_guard lock(screen->mutex);
    bracketed = screen->screen.bracketed_paste;
    win32_input = screen->screen.win32_input_mode;
  }
  pane->writer->write(vt::encode_paste_for_terminal(**text, bracketed, win32_input, false));
  return true;
}

}  // namespace velbrin::handlers
