#include "native_surface/overlay_apply.h"

#include <fmt/format.h>

#include <deque>

#include "base/log.h"
#include "workspace/input_claims.h"

namespace velbrin::native_surface {
namespace {

using app::FocusTargetKind;

// The key the kind-wide claim operations compare: the window of a context menu, the pane of a
// find bar.
std::uint64_t target_key(const app::FocusTarget& target) { return target.owner; }

void activate(app::InputClaimsState& claims, const app::WorkspaceState& workspace, std::uint64_t sequence,
              const app::FocusTarget& target, const OverlayOpener& open) {
  const auto claim = claims.input_claims.find(sequence);
  if (claim == claims.input_claims.end() || !(claim->second.target == target)) return;
  claim->second.ready = true;
  claim->second.queued_bytes = 0;
  const std::deque<app::QueuedInput> typed = std::exchange(claim->second.held_input, {});
  for (const app::QueuedInput& input : typed) {
    if (!open.type_into(target, input)) {
      app::remove_input_claim(claims, workspace, sequence);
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

std::string focus_target_text(const app::FocusTarget& target) {
  const std::string window = app::window_id_text(app::WindowId{target.owner});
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
  return fmt::format("Find {{ window: {}, session_idx: {} }}",
                     app::window_id_text(app::WindowId{target.second}), target.owner);
}

const OverlayOpener& no_overlay_opener() {
  static const OverlayOpener none{[](const app::FocusTarget&) {
                                    return std::pair{app::Task{}, ApplyOutcome::NotApplied};
                                  },
                                  [](const app::FocusTarget&, const app::QueuedInput&) { return false; },
                                  [](app::FocusTargetKind, std::uint64_t) { return false; }};
  return none;
}

app::Task apply_overlay_after_barrier(app::InputClaimsState& claims, const app::WorkspaceState& workspace,
                                      std::uint64_t sequence, const app::FocusTarget& target,
                                      const OverlayOpener& open) {
  auto [task, outcome] = open.open_target(target);
  // Opened or not, later keys go where the window sends them.
  if (claims.overlay_input_claim && claims.overlay_input_claim->claim_id == sequence)
    claims.overlay_input_claim.reset();
  log::debug(log::kApp, "native terminal surface overlay sequence {} apply outcome {}: {}", sequence,
             apply_outcome_name(outcome), focus_target_text(target));
  if (outcome == ApplyOutcome::NotApplied) {
    app::remove_input_claim(claims, workspace, sequence);
    return std::move(task);
  }
  app::drop_superseded_claims(claims, workspace, target.kind, target_key(target), sequence);
  if (outcome == ApplyOutcome::CreatedOrReplaced)
    claims.claim_focus_targets.insert_or_assign(sequence, target);
  activate(claims, workspace, sequence, target, open);
  return std::move(task);
}

}  // namespace velbrin::native_surface
