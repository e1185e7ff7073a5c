#include "app/claimed_input.h"

#include "app/claimed_overlays.h"
#include "app/event_filters.h"
#include "app_runtime/input_epochs.h"
#include "app_runtime/key_presses.h"
#include "base/saturating.h"
#include "palette/palette_keys.h"
#include "panes/messages.h"
#include "workspace/input_claims.h"

namespace velbrin::handlers {
namespace {

using app::FocusTargetKind;

std::uint64_t input_bytes(const app::QueuedInput& input) {
  const auto* typed = std::get_if<std::string>(&input);
  return typed ? typed->size() : 0;
}

}  // namespace

void advance_input_claim(app::App& app, std::uint64_t sequence, app::WindowId window,
                         app::QueuedInput input) {
  const auto found = app.input_claims.find(sequence);
  if (found == app.input_claims.end() || !app::claim_covers_window(app, found->second, window)) return;
  app::InputClaim& claim = found->second;
  // These overlays take no text.
  if (claim.target.kind != FocusTargetKind::CommandPalette &&
      claim.target.kind != FocusTargetKind::PaneInput && claim.target.kind != FocusTargetKind::SettingsEditor)
    return;
  if (claim.ready) {
    if (!apply_claimed_text_edit(app, claim.target, input)) app::remove_input_claim(app, app, sequence);
    return;
  }
  const std::uint64_t bytes = saturating_add(claim.queued_bytes, input_bytes(input));
  if (claim.held_input.size() >= app::kMaxQueuedInputs || bytes > app::kMaxQueuedBytes) return;
  claim.queued_bytes = bytes;
  claim.held_input.push_back(std::move(input));
}

void cancel_overlay_claim(app::App& app, std::uint64_t sequence) {
  auto* deferred =
      app.deferred_step ? std::get_if<native_surface::OpenOverlayStep>(&*app.deferred_step) : nullptr;
  const bool barrier = app.pending_overlay_barrier && app.pending_overlay_barrier->sequence == sequence;
  if (barrier || (!app.pending_overlay_barrier && deferred && deferred->sequence == sequence)) {
    app.pending_overlay_barrier.reset();
    app::remove_input_claim(app, app, sequence);
    if (deferred) {
      app::remove_input_claim(app, app, deferred->sequence);
      app.deferred_step.reset();
    }
    return;
  }
  if (const auto record = app.claim_focus_targets.find(sequence); record != app.claim_focus_targets.end()) {
    const app::FocusTarget target = record->second;
    app.claim_focus_targets.erase(record);
    release_focus_target(app, target);
  }
  app::remove_input_claim(app, app, sequence);
}

app::Task handle_input_claim_ended(app::App& app, std::uint64_t claim_id) {
  // A release made while the claim held the keys may arrive once its overlay has opened and taken
  // them over: the overlay stays.
  const bool held = (app.overlay_input_claim && app.overlay_input_claim->claim_id == claim_id) ||
                    (app.focus_input_claim && app.focus_input_claim->claim_id == claim_id);
  if (!held) app.claim_focus_targets.erase(claim_id);
  cancel_overlay_claim(app, claim_id);
  app::end_input_claim(app, app, claim_id);
  return {};
}

std::optional<app::AppMessage> key_under_overlay_claim(const app::App& app, const app::RuntimeEvent& event) {
  const auto* press = std::get_if<app::KeyPressed>(&event);
  // A key a field let pass is no text for the claim's overlay: it goes its usual way.
  if (!app.overlay_input_claim || press == nullptr || press->from_field) return std::nullopt;
  const app::OverlayInputClaim& held = *app.overlay_input_claim;
  if (app::is_escape_press(*press)) return app::InputClaimEnded{held.claim_id};
  const app::ClaimWindow claim{held.claim_id, held.window, app::window_input_epoch(app, held.window)};
  return app::claim_event_filter(claim, event, app::Capture::Ignored, held.window);
}

app::Task handle_claimed_pane_key(app::App& app, const app::ClaimedPaneKeyPressed& pressed) {
  const auto claim = app.input_claims.find(pressed.claim_id);
  if (claim == app.input_claims.end()) return {};
  const app::WindowId window = std::visit([](const auto& key) { return key.window; }, pressed.key);
  if (pressed.input_epoch != app::window_input_epoch(app, window)) return {};
  if (const auto* commit = std::get_if<app::ClaimedImeCommit>(&pressed.key)) {
    if (!commit->text.empty()) advance_input_claim(app, pressed.claim_id, window, commit->text);
    return {};
  }
  const auto& key = std::get<app::ClaimedKeyInput>(pressed.key);
  if (claim->second.target.kind == FocusTargetKind::CommandPalette &&
      is_palette_chord(
          app, app::KeyPressed{key.key, app::PhysicalKey::Other, key.location, key.modifiers, key.text})) {
    // The palette's chord again while its palette waits takes the request back.
    cancel_overlay_claim(app, pressed.claim_id);
    app::end_input_claim(app, app, pressed.claim_id);
    return {};
  }
  const auto* named = std::get_if<app::NamedKey>(&key.key);
  if (named && *named == app::NamedKey::Backspace) {
    advance_input_claim(app, pressed.claim_id, window, app::QueuedBackspace{});
  } else if (key.text && !key.text->empty() && (key.modifiers & (app::kCtrl | app::kLogo)) == 0) {
    advance_input_claim(app, pressed.claim_id, window, *key.text);
  }
  return {};
}

}  // namespace velbrin::handlers
