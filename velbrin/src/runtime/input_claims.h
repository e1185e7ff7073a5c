#pragma once

// The claim bookkeeping: which windows a claim covers, and ending and removing claims as overlays
// and windows come and go.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/input_claim.h"
#include "runtime/input_claims_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::runtime {

// A new pending claim under the sequence for a target requested in the window (replacing one
// under the same sequence): it covers that window, and every open window for an overlay of the
// whole application; each covered window's epoch moves on.
void install_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t sequence,
                         const FocusTarget& target, WindowId window);

// Whether the claim covers the window: any window for overlays of the whole application, else
// only the target's window; either must be one the claim was made over or be open now.
bool claim_covers_window(const WorkspaceState& workspace, const InputClaim& claim, WindowId window);

// The windows whose epochs a removal moves on: the claim's own, then the open windows it covers.
std::vector<WindowId> claim_windows(const WorkspaceState& workspace, const InputClaim& claim);

// Removes the claim; the epochs of its windows and of the sessions it covered move on (input
// stamped with an older epoch is refused) and its held-back input is dropped. Unknown ids
// change nothing.
void remove_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t claim_id);

// An overlay of the kind closed: its recorded targets are forgotten and its active claims removed.
void remove_input_claims_of_kind(InputClaimsState& claims, const WorkspaceState& workspace,
                                 FocusTargetKind kind, std::uint64_t key);

// An overlay of the kind opened under `keep`: every other record and claim of the kind goes,
// waiting or active, and the epochs of their windows move on once.
void drop_superseded_claims(InputClaimsState& claims, const WorkspaceState& workspace, FocusTargetKind kind,
                            std::uint64_t key, std::uint64_t keep);

// The window a focus target lies in: its owner for window-owned targets, the window showing the
// pane for pane input; none when that is gone.
std::optional<WindowId> focus_target_window(const WorkspaceState& workspace, const FocusTarget& target);

// Ends one claim: the overlay claim or pending focus claim it is, its focus target, and the claim.
void end_input_claim(InputClaimsState& claims, const WorkspaceState& workspace, std::uint64_t claim_id);

// Ends the overlay claim and the pending focus claim whose focus target lies in the window.
void end_window_input_claims(InputClaimsState& claims, const WorkspaceState& workspace, WindowId window);

// The same for the claims whose focus target lies in any other window (a window took the focus).
void end_other_window_input_claims(InputClaimsState& claims, const WorkspaceState& workspace,
                                   WindowId window);

// A window closing: ends those two and then every claim made in it.
void end_claims_of_closed_window(InputClaimsState& claims, const WorkspaceState& workspace, WindowId window);

}  // namespace velbrin::runtime
