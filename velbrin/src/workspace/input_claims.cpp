/*
 * Keeps the record of input claims and bumps the input epochs of the covered windows when a claim
 * comes or goes. app.input_claims holds the claims by sequence number, claim_focus_targets holds
 * focus targets under the same ids, and overlay_input_claim and focus_input_claim name a claim by
 * its id. end_input_claim clears an id from all four, while remove_input_claim clears it from
 * input_claims alone. prune_input_claims drops ready claims and focus records whose target is no
 * longer alive.
 */
#include "workspace/input_claims.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "app_runtime/focus_targets.h"
#include "app_runtime/input_epochs.h"

namespace velbrin::app {

// What owner means depends on the kind: a pane id for PaneInput, a window id for the window-bound
// kinds, and nothing for ShortcutOverlay, which ignores it.
bool focus_target_alive(const App& app, FocusTargetKind kind, std::uint64_t owner) {
  switch (kind) {
    case FocusTargetKind::ShortcutOverlay:
      return app.shortcut_help_visible;
    case FocusTargetKind::WindowDialog: {
      const auto window = app.window_states.find(WindowId{owner});
      return window != app.window_states.end() && window->second.context_menu.has_value();
    }
    case FocusTargetKind::LauncherOverlay:
      return app.launcher.shown() && app.window_states.contains(WindowId{owner});
    case FocusTargetKind::CommandPalette:
      return app.palette && app.palette->window == WindowId{owner};
    case FocusTargetKind::SettingsEditor:
      return app.settings_editor && app.settings_editor->window == WindowId{owner};
    case FocusTargetKind::PaneInput: {
      const pane_table::PaneSession* session = app.panes.find(PaneId{owner});
      if (session == nullptr) return false;
      // The find state is read under the view's lock, and the guard lives until the return value
      // has been computed.
      std::lock_guard lock(session->view->lock);
      return session->view->find.has_value();
    }
  }
  // A kind value without a case counts as not alive.
  return false;
}

namespace {

std::vector<WindowId> open_windows(const App& app) {
  std::vector<WindowId> windows;
  for (const auto& [id, window] : app.window_states) windows.push_back(id);
  std::sort(windows.begin(), windows.end());
  return windows;
}

void add_once(std::vector<WindowId>& windows, WindowId window) {
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

// A kind that covers every window passes for any window; the others pass just for the window the
// claim was made for.
bool kind_passes(const InputClaim& claim, WindowId window) {
  return covers_every_window(claim.target.kind) || claim.window == window;
}

}  // namespace

void install_input_claim(App& app, std::uint64_t sequence, const FocusTarget& target, WindowId window) {
  std::vector<WindowId> windows{window};
  // The claiming window is already in the list, and add_once keeps it from entering twice, so each
  // covered window is bumped once.
  if (covers_every_window(target.kind))
    for (const WindowId open : open_windows(app)) add_once(windows, open);
  for (const WindowId covered : windows) bump_native_input_epoch(app, covered);
  InputClaim claim;
  claim.target = target;
  claim.windows = std::move(windows);
  claim.window = window;
  // Installing again under the same sequence replaces the whole claim, so fields not set here go
  // back to their defaults.
  app.input_claims.insert_or_assign(sequence, std::move(claim));
}

bool claim_covers_window(const App& app, const InputClaim& claim, WindowId window) {
  if (!kind_passes(claim, window)) return false;
  // The stored list still names windows that have closed since the install; the second test admits
  // windows opened after it.
  return std::find(claim.windows.begin(), claim.windows.end(), window) != claim.windows.end() ||
         app.window_states.contains(window);
}

// A claim that covers every window, installed from window 1 while 1 and 2 were open, gives 1, 2
// and 3 once window 3 opens.
std::vector<WindowId> claim_windows(const App& app, const InputClaim& claim) {
  std::vector<WindowId> windows = claim.windows;
  for (const WindowId open : open_windows(app))
    if (kind_passes(claim, open)) add_once(windows, open);
  return windows;
}

void remove_input_claim(App& app, std::uint64_t claim_id) {
  const auto found = app.input_claims.find(claim_id);
  if (found == app.input_claims.end()) return;
  if (found->second.covered_sessions) {
    for (const PaneId pane : *found->second.covered_sessions) ++app.session_input_epochs[pane];
  }
  // The epochs are bumped while the claim is still in the map, because the erase below invalidates
  // found.
  for (const WindowId window : claim_windows(app, found->second)) bump_native_input_epoch(app, window);
  app.input_claims.erase(found);
}

namespace {

void forget_records_of_kind(App& app, FocusTargetKind kind, std::uint64_t key,
                            std::optional<std::uint64_t> keep) {
  // With nullopt as keep, no record is spared, since an empty optional differs from every id.
  std::erase_if(app.claim_focus_targets, [&](const auto& record) {
    return record.first != keep && target_of_kind(record.second, kind, key);
  });
}

}  // namespace

void remove_input_claims_of_kind(App& app, FocusTargetKind kind, std::uint64_t key) {
  forget_records_of_kind(app, kind, key, std::nullopt);
  std::vector<std::uint64_t> active;
  // The ids are collected first because remove_input_claim erases from the map walked here. Claims
  // that are not ready stay, although their focus records are already gone.
  for (const auto& [sequence, claim] : app.input_claims)
    if (claim.ready && target_of_kind(claim.target, kind, key)) active.push_back(sequence);
  for (const std::uint64_t sequence : active) remove_input_claim(app, sequence);
}

void drop_superseded_claims(App& app, FocusTargetKind kind, std::uint64_t key, std::uint64_t keep) {
  forget_records_of_kind(app, kind, key, keep);
  std::vector<WindowId> windows;
  for (auto claim = app.input_claims.begin(); claim != app.input_claims.end();) {
    if (claim->first == keep || !target_of_kind(claim->second.target, kind, key)) {
      ++claim;
      continue;
    }
    // Windows are gathered before the erase and merged, so two dropped claims that both cover
    // window 1 bump its epoch once. Readiness plays no part here, unlike in
    // remove_input_claims_of_kind.
    for (const WindowId window : claim_windows(app, claim->second)) add_once(windows, window);
    claim = app.input_claims.erase(claim);
  }
  for (const WindowId window : windows) bump_native_input_epoch(app, window);
}

std::optional<WindowId> focus_target_window(const App& app, const FocusTarget& target) {
  // The owner is taken as a window id without a check that the window is open; a pane, in
  // contrast, has to be found in some window's dock.
  if (target.kind != FocusTargetKind::PaneInput) return WindowId{target.owner};
  for (const auto& [id, window] : app.window_states)
    if (window.dock.find_pane(PaneId{target.owner})) return id;
  return std::nullopt;
}

namespace {

// A claim lies in the window its focus target lies in; a claim already gone lies in the window
// it was recorded for.
bool claim_in_window(const App& app, std::uint64_t claim_id, WindowId recorded, WindowId window) {
  const auto claim = app.input_claims.find(claim_id);
  if (claim == app.input_claims.end()) return recorded == window;
  return focus_target_window(app, claim->second.target) == window;
}

}  // namespace

// The id must be passed by value: callers hand in overlay->claim_id, and the resets below destroy
// the record it came from.
void end_input_claim(App& app, std::uint64_t claim_id) {
  if (app.overlay_input_claim && app.overlay_input_claim->claim_id == claim_id)
    app.overlay_input_claim.reset();
  if (app.focus_input_claim && app.focus_input_claim->claim_id == claim_id) app.focus_input_claim.reset();
  app.claim_focus_targets.erase(claim_id);
  remove_input_claim(app, claim_id);
}

namespace {

// Ends the overlay claim and the pending focus claim whose window passes the test.
template <class InWindow>
void end_overlay_claims_where(App& app, InWindow in_window) {
  if (const auto& overlay = app.overlay_input_claim; overlay && in_window(overlay->claim_id, overlay->window))
    end_input_claim(app, overlay->claim_id);
  // Looked at after the overlay claim has ended, because both may name the same claim, and then
  // the first call has already cleared this one.
  if (const auto& focus = app.focus_input_claim;
      focus && focus->window && in_window(focus->claim_id, *focus->window))
    end_input_claim(app, focus->claim_id);
}

}  // namespace

void end_window_input_claims(App& app, WindowId window) {
  end_overlay_claims_where(app, [&](std::uint64_t claim, WindowId recorded) {
    return claim_in_window(app, claim, recorded, window);
  });
}

void end_other_window_input_claims(App& app, WindowId window) {
  end_overlay_claims_where(app, [&](std::uint64_t claim, WindowId recorded) {
    return !claim_in_window(app, claim, recorded, window);
  });
}

// The overlay and focus claims end first, then the remaining claims whose target lies in the
// window. A PaneInput target is found through the window's dock, so the window and its panes must
// still be in window_states when this runs.
void end_claims_of_closed_window(App& app, WindowId window) {
  end_window_input_claims(app, window);
  std::vector<std::uint64_t> made_here;
  for (const auto& [id, claim] : app.input_claims)
    if (focus_target_window(app, claim.target) == window) made_here.push_back(id);
  for (const std::uint64_t id : made_here) end_input_claim(app, id);
}

bool prune_input_claims(App& app) {
  const auto gone = [&](const FocusTarget& target) {
    return !focus_target_alive(app, target.kind, target.owner);
  };
  std::vector<std::uint64_t> claims;
  for (const auto& [id, claim] : app.input_claims) {
    // A claim that is not ready is kept even when its target is gone; the focus records below have
    // no such exception.
    if (claim.ready && gone(claim.target)) claims.push_back(id);
  }
  std::vector<std::uint64_t> targets;
  for (const auto& [id, target] : app.claim_focus_targets) {
    if (gone(target)) targets.push_back(id);
  }
  for (const std::uint64_t id : targets) app.claim_focus_targets.erase(id);
  for (const std::uint64_t id : claims) remove_input_claim(app, id);
  // True when at least one claim or focus record was dropped.
  return !targets.empty() || !claims.empty();
}

}  // namespace velbrin::app
