/*
 * Closes the overlay a claim points to and applies claimed text to it. Both paths first check that
 * the open overlay is the one the target names, since another may have taken its place in the
 * meantime. Text edits read the current query, apply one input and store the result, reporting
 * failure when the overlay is gone so that the caller can drop the claim.
 */
#include "app/claimed_overlays.h"

#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "palette/palette_toggle.h"
#include "panes/find.h"

namespace velbrin::app {
namespace {

using runtime::FocusTargetKind;

std::optional<std::string> find_query(const app::App& app, dock::PaneId pane) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (!session) return std::nullopt;
  // The query is returned as a copy, so the caller can use it after the lock is released.
  std::lock_guard lock(session->view->lock);
  if (!session->view->find) return std::nullopt;
  return session->view->find->query;
}

// The text with one input applied: appended, or its last character taken off.
std::string edited(std::string text, const runtime::QueuedInput& input) {
  if (const auto* typed = std::get_if<std::string>(&input)) return text + *typed;
  // Removes one code point, not one byte. For "aé", stored as 61 C3 A9, A9 is a continuation byte,
  // so the loop goes on to C3 and stops there, leaving "a". Empty text stays empty.
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last & 0xC0) != 0x80) break;  // stop after the lead byte of a UTF-8 sequence
  }
  return text;
}

dock::PaneId target_pane(const runtime::FocusTarget& target) {
  // A find bar's target has the pane as its owner. A pane menu's has the window as owner and the
  // pane in second.
  return dock::PaneId{target.kind == FocusTargetKind::PaneInput ? target.owner : target.second};
}

}  // namespace

void release_focus_target(app::App& app, const runtime::FocusTarget& target) {
  switch (target.kind) {
    case FocusTargetKind::CommandPalette:
      // A palette that now belongs to another window stays open.
      if (app.palette && app.palette->window == runtime::WindowId{target.owner}) app.palette.reset();
      return;
    case FocusTargetKind::ShortcutOverlay:
      app.shortcut_help_visible = false;
      return;
    case FocusTargetKind::LauncherOverlay:
      // The sub-kind must match, so a different launcher overlay opened since then is not closed.
      if (app.launcher.visible && static_cast<std::uint8_t>(*app.launcher.visible) == target.sub_kind)
        app.launcher.close();
      return;
    case FocusTargetKind::WindowDialog: {
      const auto window = app.window_states.find(runtime::WindowId{target.owner});
      // The menu must also belong to the target's pane; a menu of another pane in the same window
      // stays.
      if (window != app.window_states.end() && window->second.context_menu &&
          window->second.context_menu->pane == target_pane(target))
        window->second.context_menu.reset();
      return;
    }
    case FocusTargetKind::PaneInput:
      (void)panes::handle_pane_find(app, app, app, target_pane(target), runtime::terminal_event::CloseFind{});
      return;
    case FocusTargetKind::SettingsEditor:
      if (app.settings_editor && app.settings_editor->window == runtime::WindowId{target.owner})
        app.settings_editor.reset();
      return;
  }
}

bool apply_claimed_text_edit(app::App& app, const runtime::FocusTarget& target,
                             const runtime::QueuedInput& input) {
  if (target.kind == FocusTargetKind::CommandPalette) {
    if (!app.palette || app.palette->window != runtime::WindowId{target.owner}) return false;
    // The edit goes through the palette's own setter, while the settings search below is written
    // directly.
    palette::set_palette_query(app, edited(app.palette->query, input));
    return true;
  }
  if (target.kind == FocusTargetKind::PaneInput) {
    const std::optional<std::string> query = find_query(app, target_pane(target));
    // No query means that the session or its find bar is gone. An open bar with an empty query
    // still holds a value and accepts text.
    if (!query) return false;
    (void)panes::handle_pane_find(app, app, app, target_pane(target),
                                  runtime::terminal_event::SetFindQuery{edited(*query, input)});
    return true;
  }
  if (target.kind == FocusTargetKind::SettingsEditor) {
    if (!app.settings_editor || app.settings_editor->window != runtime::WindowId{target.owner}) return false;
    app.settings_editor->search_text = edited(app.settings_editor->search_text, input);
    return true;
  }
  // The remaining kinds have no text to edit.
  return false;
}

}  // namespace velbrin::app
