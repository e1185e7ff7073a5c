/*
 * Opens an overlay through callbacks the caller supplies and settles the input claim that held its
 * typing. The opening comes first and its outcome decides the rest: a failure removes the claim, a
 * success drops superseded claims, marks this one ready and replays the held input in order. Both
 * paths stop routing new keys to the claim and return the opener's task. The remaining code writes
 * targets and outcomes as log text.
 */
#include "native_surface/overlay_apply.h"

#include <fmt/format.h>

#include <deque>

#include "base/log.h"
#include "runtime/input_claims.h"

namespace velbrin::native_surface {
namespace {

using runtime::FocusTargetKind;

// The key the kind-wide claim operations compare: the window of a context menu, the pane of a
// find bar.
std::uint64_t target_key(const runtime::FocusTarget& target) { return target.owner; }

void activate(runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
              std::uint64_t sequence, const runtime::FocusTarget& target, const OverlayOpener& open) {
  const auto claim = claims.input_claims.find(sequence);
  // If the claim has gone, or now stands for another target, nothing is replayed.
  if (claim == claims.input_claims.end() || !(claim->second.target == target)) return;
  claim->second.ready = true;
  claim->second.queued_bytes = 0;
  // Moved into a local first, so the loop does not depend on the claim while the callbacks run. If
  // the second of three inputs is refused, the claim is removed and the third is not offered.
  const std::deque<runtime::QueuedInput> typed = std::exchange(claim->second.held_input, {});
  for (const runtime::QueuedInput& input : typed) {
    if (!open.type_into(target, input)) {
      runtime::remove_input_claim(claims, workspace, sequence);
      return;
    }
  }
}

}  // namespace

std::string_view apply_outcome_name(ApplyOutcome outcome) {
  switch (outcome) {
    case ApplyOutcome::CreatedOrReplaced:
      return "CreatedOrReplaced";
    case ApplyOutcome::AdoptedVisible:
      return "AdoptedVisible";
    case ApplyOutcome::NotApplied:
      break;
  }
  return "NotApplied";
}

std::string focus_target_text(const runtime::FocusTarget& target) {
  const std::string window = runtime::window_id_text(runtime::WindowId{target.owner});
  switch (target.kind) {
    case FocusTargetKind::CommandPalette:
      return fmt::format("Palette {{ window: {} }}", window);
    case FocusTargetKind::ShortcutOverlay:
      return fmt::format("Shortcuts {{ window: {} }}", window);
    case FocusTargetKind::LauncherOverlay:
      return fmt::format("Launcher {{ window: {}, menu: {} }}", window,
                         target.sub_kind == 0 ? "Recent" : "New");
    case FocusTargetKind::WindowDialog:
      return fmt::format("ContextMenu {{ window: {}, session_idx: {}, x: {}, y: {} }}", window, target.second,
                         target.at.x, target.at.y);
    case FocusTargetKind::SettingsEditor:
      return fmt::format("Settings {{ window: {} }}", window);
    case FocusTargetKind::PaneInput:
      break;
  }
  // For a find bar owner holds the pane and second the window, the reverse of a window dialog, so
  // the text made from owner above is not used.
  return fmt::format("Find {{ window: {}, session_idx: {} }}",
                     runtime::window_id_text(runtime::WindowId{target.second}), target.owner);
}

const OverlayOpener& no_overlay_opener() {
  // Built once and shared by reference; each callback is filled, so calling one cannot throw
  // std::bad_function_call.
  static const OverlayOpener none{
      [](const runtime::FocusTarget&) {
        return std::pair{runtime::Task{}, ApplyOutcome::NotApplied};
      },
      [](const runtime::FocusTarget&, const runtime::QueuedInput&) { return false; },
      [](runtime::FocusTargetKind, std::uint64_t) { return false; }};
  return none;
}

runtime::Task apply_overlay_after_barrier(runtime::InputClaimsState& claims,
                                          const runtime::WorkspaceState& workspace, std::uint64_t sequence,
                                          const runtime::FocusTarget& target, const OverlayOpener& open) {
  auto [task, outcome] = open.open_target(target);
  // Opened or not, later keys go where the window sends them.
  if (claims.overlay_input_claim && claims.overlay_input_claim->claim_id == sequence)
    claims.overlay_input_claim.reset();
  log::debug(log::kApp, "native terminal surface overlay sequence {} apply outcome {}: {}", sequence,
             apply_outcome_name(outcome), focus_target_text(target));
  if (outcome == ApplyOutcome::NotApplied) {
    runtime::remove_input_claim(claims, workspace, sequence);
    // task is a structured binding, which a plain return would copy instead of move.
    return std::move(task);
  }
  runtime::drop_superseded_claims(claims, workspace, target.kind, target_key(target), sequence);
  if (outcome == ApplyOutcome::CreatedOrReplaced)
    claims.claim_focus_targets.insert_or_assign(sequence, target);
  activate(claims, workspace, sequence, target, open);
  return std::move(task);
}

}  // namespace velbrin::native_surface
