/*
 * Keeps the claim map, the overlay and focus slots, the recorded focus targets and the input
 * epochs in step as claims come and go. Installing a claim moves on the epochs of the windows it
 * covers, and removing it does so again, so input stamped before either change can be told from
 * later input. Ending a claim also clears the slots and the record that name it, then removes it;
 * the window-wide functions choose which claims to end by where their focus targets lie now.
 */
#include "runtime/input_claims.h"

#include <algorithm>
#include <vector>

#include "runtime/focus_targets.h"
#include "runtime/input_epochs.h"

namespace velbrin::runtime {

namespace {

// Sorted by id, so the result does not depend on the map's iteration order.
std::vector<WindowId> open_windows(const WorkspaceState& workspace) {
  std::vector<WindowId> windows;
  for (const auto& [id, window] : workspace.window_states) windows.push_back(id);
  std::sort(windows.begin(), windows.end());
  return windows;
}

// Keeps the list free of duplicates, so a caller that bumps each entry moves a window's epoch
// once.
void add_once(std::vector<WindowId>& windows, WindowId window) {
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

// A claim with no window set passes only for kinds that cover the whole application.
bool kind_passes(const InputClaim& claim, WindowId window) {
  return covers_every_window(claim.target.kind) || claim.window == window;
}

}  // namespace

void install_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t sequence,
                         const FocusTarget& target, WindowId window) {
  // The requesting window is listed even if the workspace has no state for it.
  std::vector<WindowId> windows{window};
  if (covers_every_window(target.kind))
    for (const WindowId open : open_windows(workspace)) add_once(windows, open);
  // Must run before the list is moved into the claim below.
  for (const WindowId covered : windows) bump_native_input_epoch(claims, covered);
  InputClaim claim;
  claim.target = target;
  claim.windows = std::move(windows);
  claim.window = window;
  claims.input_claims.insert_or_assign(sequence, std::move(claim));
}

bool claim_covers_window(const WorkspaceState& workspace, const InputClaim& claim, WindowId window) {
  if (!kind_passes(claim, window)) return false;
  // The second test admits a window opened after an application-wide claim was made.
  return std::find(claim.windows.begin(), claim.windows.end(), window) != claim.windows.end() ||
         workspace.window_states.contains(window);
}

std::vector<WindowId> claim_windows(const WorkspaceState& workspace, const InputClaim& claim) {
  // Starts from the recorded windows, so those closed since then still have their epochs moved on.
  std::vector<WindowId> windows = claim.windows;
  for (const WindowId open : open_windows(workspace))
    if (kind_passes(claim, open)) add_once(windows, open);
  return windows;
}

void remove_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t claim_id) {
  const auto found = claims.input_claims.find(claim_id);
  if (found == claims.input_claims.end()) return;
  if (found->second.covered_sessions) {
    // A session without an entry starts at 0 and so goes to 1.
    for (const dock::PaneId pane : *found->second.covered_sessions) ++claims.session_input_epochs[pane];
  }
  for (const WindowId window : claim_windows(workspace, found->second))
    bump_native_input_epoch(claims, window);
  // Erased last, because the loops above still read the claim through `found`.
  claims.input_claims.erase(found);
}

namespace {

void forget_records_of_kind(InputClaimsState& claims, FocusTargetKind kind, std::uint64_t key,
                            std::optional<std::uint64_t> keep) {
  std::erase_if(claims.claim_focus_targets, [&](const auto& record) {
    // With `keep` empty the first test holds for each record, so no record of the kind is spared.
    return record.first != keep && target_of_kind(record.second, kind, key);
  });
}

}  // namespace

void remove_input_claims_of_kind(InputClaimsState& claims, const WorkspaceState& workspace,
                                 FocusTargetKind kind, std::uint64_t key) {
  forget_records_of_kind(claims, kind, key, std::nullopt);
  // Ids are gathered first because removal erases from the map being walked. Claims that are not
  // ready yet stay.
  std::vector<std::uint64_t> active;
  for (const auto& [sequence, claim] : claims.input_claims)
    if (claim.ready && target_of_kind(claim.target, kind, key)) active.push_back(sequence);
  for (const std::uint64_t sequence : active) remove_input_claim(claims, workspace, sequence);
}

void drop_superseded_claims(InputClaimsState& claims, const WorkspaceState& workspace, FocusTargetKind kind,
                            std::uint64_t key, std::uint64_t keep) {
  forget_records_of_kind(claims, kind, key, keep);
  // Windows are pooled across the dropped claims: if two claims both cover window 3, its epoch
  // moves on once, not twice.
  std::vector<WindowId> windows;
  for (auto claim = claims.input_claims.begin(); claim != claims.input_claims.end();) {
    if (claim->first == keep || !target_of_kind(claim->second.target, kind, key)) {
      ++claim;
      continue;
    }
    for (const WindowId window : claim_windows(workspace, claim->second)) add_once(windows, window);
    // `erase` returns the next claim, so this branch must not advance the iterator itself.
    claim = claims.input_claims.erase(claim);
  }
  for (const WindowId window : windows) bump_native_input_epoch(claims, window);
}

std::optional<WindowId> focus_target_window(const WorkspaceState& workspace, const FocusTarget& target) {
  // Window-owned targets give their owner without checking that the window is still open; only
  // pane input is looked up in the docks.
  if (target.kind != FocusTargetKind::PaneInput) return WindowId{target.owner};
  for (const auto& [id, window] : workspace.window_states)
    if (window.dock.find_pane(dock::PaneId{target.owner})) return id;
  return std::nullopt;
}

namespace {

// A claim lies in the window its focus target lies in; a claim already gone lies in the window
// it was recorded for.
bool claim_in_window(const InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t claim_id,
                     WindowId recorded, WindowId window) {
  const auto claim = claims.input_claims.find(claim_id);
  if (claim == claims.input_claims.end()) return recorded == window;
  // A pane input target whose pane is in no dock yields no window, which equals none: such a claim
  // counts as outside whichever window is asked about.
  return focus_target_window(workspace, claim->second.target) == window;
}

}  // namespace

// `claim_id` is taken by value because callers pass the id stored in a slot that is reset here.
// Slots and record are cleared even when the claim itself is already gone.
void end_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t claim_id) {
  if (claims.overlay_input_claim && claims.overlay_input_claim->claim_id == claim_id)
    claims.overlay_input_claim.reset();
  if (claims.focus_input_claim && claims.focus_input_claim->claim_id == claim_id)
    claims.focus_input_claim.reset();
  claims.claim_focus_targets.erase(claim_id);
  remove_input_claim(claims, workspace, claim_id);
}

namespace {

// Ends the overlay claim and the pending focus claim whose window passes the test.
template <class InWindow>
void end_overlay_claims_where(InputClaimsState& claims, const WorkspaceState& workspace, InWindow in_window) {
  if (const auto& overlay = claims.overlay_input_claim;
      overlay && in_window(overlay->claim_id, overlay->window))
    end_input_claim(claims, workspace, overlay->claim_id);
  // Read after the overlay claim has ended, which empties this slot too if both held the same id.
  // A focus claim without a window is left alone.
  if (const auto& focus = claims.focus_input_claim;
      focus && focus->window && in_window(focus->claim_id, *focus->window))
    end_input_claim(claims, workspace, focus->claim_id);
}

}  // namespace

void end_window_input_claims(InputClaimsState& claims, const WorkspaceState& workspace, WindowId window) {
  end_overlay_claims_where(claims, workspace, [&](std::uint64_t claim, WindowId recorded) {
    return claim_in_window(claims, workspace, claim, recorded, window);
  });
}

void end_other_window_input_claims(InputClaimsState& claims, const WorkspaceState& workspace,
                                   WindowId window) {
  end_overlay_claims_where(claims, workspace, [&](std::uint64_t claim, WindowId recorded) {
    // Negating the test also ends claims whose pane is no longer docked anywhere.
    return !claim_in_window(claims, workspace, claim, recorded, window);
  });
}

// Call this while the window's dock is still in the workspace; otherwise pane input claims can no
// longer be traced to it.
void end_claims_of_closed_window(InputClaimsState& claims, const WorkspaceState& workspace, WindowId window) {
  end_window_input_claims(claims, workspace, window);
  // Collected before ending anything, since `end_input_claim` erases from this map. Claims already
  // ended through the slots are no longer in it.
  std::vector<std::uint64_t> made_here;
  for (const auto& [id, claim] : claims.input_claims)
    if (focus_target_window(workspace, claim.target) == window) made_here.push_back(id);
  for (const std::uint64_t id : made_here) end_input_claim(claims, workspace, id);
}

}  // namespace velbrin::runtime
