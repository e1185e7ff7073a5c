/*
 * Decides which focus targets still exist and removes the claims and target entries that lost
 * theirs. prune_input_claims judges both maps by focus_target_alive and removes claims through
 * remove_input_claim, so the epochs of covered sessions advance on that path too.
 */
#include "app/input_claims.h"

#include <vector>

namespace velbrin::app {

bool focus_target_alive(const App& app, FocusTargetKind kind, std::uint64_t owner) {
  // owner is read for WindowDialog alone, as a window id.
  switch (kind) {
    case FocusTargetKind::ShortcutOverlay:
      return app.shortcut_help_visible;
    case FocusTargetKind::WindowDialog:
      return app.window_states.contains(WindowId{owner});
    case FocusTargetKind::CommandPalette:
    case FocusTargetKind::LauncherOverlay:
    case FocusTargetKind::PaneInput:
      break;
  }
  return false;
}

void remove_input_claim(App& app, std::uint64_t claim_id) {
  const auto found = app.input_claims.find(claim_id);
  if (found == app.input_claims.end()) return;
  if (found->second.covered_sessions) {
    for (const PaneId pane : *found->second.covered_sessions) ++app.session_input_epochs[pane];
  }
  app.input_claims.erase(found);
}

void prune_input_claims(App& app) {
  const auto gone = [&](const FocusTarget& target) {
    return !focus_target_alive(app, target.kind, target.owner);
  };
  // Ids are gathered first, because erasing inside these loops would invalidate the iterator in
  // use.
  std::vector<std::uint64_t> claims;
  for (const auto& [id, claim] : app.input_claims) {
    // A claim that is not ready stays, even if its target is gone.
    if (claim.ready && gone(claim.target)) claims.push_back(id);
  }
  std::vector<std::uint64_t> targets;
  for (const auto& [id, target] : app.claim_focus_targets) {
    if (gone(target)) targets.push_back(id);
  }
  for (const std::uint64_t id : targets) app.claim_focus_targets.erase(id);
  for (const std::uint64_t id : claims) remove_input_claim(app, id);
}

}  // namespace velbrin::app
