/*
 * Decides whether the overlay behind a focus target is still open and removes the claims and
 * target records that outlived theirs. Each kind of target is checked against the state that holds
 * its overlay, with the owner read as a window or pane id where the kind needs one. Pruning
 * collects the ids first and removes them afterwards.
 */
#include "app/claim_liveness.h"

#include <mutex>
#include <vector>

#include "runtime/input_claims.h"

namespace velbrin::app {

bool focus_target_alive(const App& app, runtime::FocusTargetKind kind, std::uint64_t owner) {
  switch (kind) {
    case runtime::FocusTargetKind::ShortcutOverlay:
      return app.shortcut_help_visible;
    case runtime::FocusTargetKind::WindowDialog: {
      const auto window = app.window_states.find(runtime::WindowId{owner});
      return window != app.window_states.end() && window->second.context_menu.has_value();
    }
    case runtime::FocusTargetKind::LauncherOverlay:
      return app.launcher.shown() && app.window_states.contains(runtime::WindowId{owner});
    case runtime::FocusTargetKind::CommandPalette:
      return app.palette && app.palette->window == runtime::WindowId{owner};
    case runtime::FocusTargetKind::SettingsEditor:
      return app.settings_editor && app.settings_editor->window == runtime::WindowId{owner};
    case runtime::FocusTargetKind::PaneInput: {
      const pane_table::PaneSession* session = app.panes.find(dock::PaneId{owner});
      if (session == nullptr) return false;
      // The find bar's state is read under the view's lock, held until the answer has been taken.
      std::lock_guard lock(session->view->lock);
      return session->view->find.has_value();
    }
  }
  // An unknown kind counts as gone, so its entries are pruned.
  return false;
}

bool prune_input_claims(App& app) {
  const auto gone = [&](const runtime::FocusTarget& target) {
    return !focus_target_alive(app, target.kind, target.owner);
  };
  std::vector<std::uint64_t> claims;
  for (const auto& [id, claim] : app.input_claims) {
    // A claim that is not ready is kept: its overlay may not have opened yet and would look gone.
    if (claim.ready && gone(claim.target)) claims.push_back(id);
  }
  std::vector<std::uint64_t> targets;
  for (const auto& [id, target] : app.claim_focus_targets) {
    if (gone(target)) targets.push_back(id);
  }
  // Erasing inside the loops above would invalidate their iterators, so removal waits until both
  // walks are over.
  for (const std::uint64_t id : targets) app.claim_focus_targets.erase(id);
  for (const std::uint64_t id : claims) runtime::remove_input_claim(app, app, id);
  return !targets.empty() || !claims.empty();
}

}  // namespace velbrin::app
