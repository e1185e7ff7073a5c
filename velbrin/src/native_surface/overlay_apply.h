#pragma once

// Opening an overlay once the native surface no longer covers it: the claim that held its input
// becomes active and the text typed meanwhile is replayed into it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/input_claim.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

enum class ApplyOutcome : std::uint8_t { NotApplied, CreatedOrReplaced, AdoptedVisible };
std::string_view apply_outcome_name(ApplyOutcome outcome);

// "Palette { window: Id(1) }", as diagnostic lines write a target.
std::string focus_target_text(const runtime::FocusTarget& target);

// The overlays the barrier opens; each belongs to its feature, so the caller supplies them.
struct OverlayOpener {
  // Opens the target's overlay in the window: the overlay's task and whether it opened, was
  // already showing, or could not open.
  std::function<std::pair<runtime::Task, ApplyOutcome>(const runtime::FocusTarget&)> open_target;
  // Hands one input typed under the claim to the target's open overlay; false when it takes no
  // text, which ends the claim.
  std::function<bool(const runtime::FocusTarget&, const runtime::QueuedInput&)> type_into;
  // Whether the overlay of the kind is open; the owner names the window of a pane menu and the
  // pane of a find bar.
  std::function<bool(runtime::FocusTargetKind, std::uint64_t)> is_open;
};

// For steps that outrank every overlay (closing a window, ending the process): none opens on
// their way.
const OverlayOpener& no_overlay_opener();

runtime::Task apply_overlay_after_barrier(runtime::InputClaimsState& claims,
                                          const runtime::WorkspaceState& workspace, std::uint64_t sequence,
                                          const runtime::FocusTarget& target, const OverlayOpener& open);

}  // namespace velbrin::native_surface
