#include "agents/codex/prompt_erase.h"

#include <mutex>
#include <string>
#include <string_view>

#include "clipboard/erase_keys.h"
#include "pane_state/selection_text.h"
#include "panes/session_input.h"
#include "runtime/letter_key.h"
#include "session/terminal.h"

namespace velbrin::agents {
namespace {

constexpr std::string_view kCodexPromptMarker = "\u203a ";

bool named(const input::KeyPress& key, input::NamedKey name) { return key.key == input::LogicalKey(name); }

}  // namespace

std::optional<bool> codex_erase_chord(const input::KeyPress& key) {
  const input::Modifiers& held = key.modifiers;
  if (held.shift || held.alt || held.logo) return std::nullopt;
  if (held.ctrl) return runtime::is_letter_key(key, 'x') ? std::optional(true) : std::nullopt;
  if (named(key, input::NamedKey::backspace) || named(key, input::NamedKey::delete_key)) return false;
  return std::nullopt;
}

bool erase_codex_prompt_selection(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  runtime::StatusNoticeState& notice, dock::PaneId pane, bool cut,
                                  clipboard::Clipboard* clipboard) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || session->kind != pane_table::SessionKind::Codex || !session->view || !session->terminal)
    return false;
  std::string text;
  pane_state::PromptLineSelection span;
  bool application_cursor = false;
  bool win32_input = false;
  {
    pane_state::PaneViewState& view = *session->view;
    std::lock_guard view_lock(view.lock);
    const auto& screen = session->terminal->screen();
    std::lock_guard screen_lock(screen->mutex);
    const std::optional<pane_state::PromptLineSelection> found =
        pane_state::selection_in_prompt_line(screen->screen, view, kCodexPromptMarker);
    if (!found) return false;
    text = pane_state::selection_to_text(screen->screen, *view.selection, true);
    // A captured text that no longer matches the screen means the prompt changed under it.
    if (text.empty() || (view.selection_text_cache && *view.selection_text_cache != text)) return false;
    span = *found;
    application_cursor = screen->screen.app_cursor_keys;
    win32_input = screen->screen.win32_input_mode;
  }
  if (cut && (clipboard == nullptr || !clipboard::set_clipboard_text(*clipboard, text))) return true;
  (void)panes::send_input_to_pane(
      panes, agents, notice, pane,
      clipboard::encode_win32_erase_keys(span.to_cursor, span.selected, application_cursor, win32_input));
  return true;
}

}  // namespace velbrin::agents
