/*
 * Routes input typed under a claim to the overlay the claim was made for. While the claim waits,
 * input is queued on it; once it is ready, each input is applied to the overlay directly. Ending
 * or cancelling a claim also undoes what it stands for, be it an overlay still to be opened or one
 * recorded as its focus target. Keys carry the input epoch of their window, so those from an
 * earlier epoch are dropped before they reach the queue.
 */
#include "app/claimed_input.h"

#include "app/claimed_overlays.h"
#include "app/event_filters.h"
#include "base/saturating.h"
#include "palette/palette_keys.h"
#include "panes/messages.h"
#include "runtime/input_claims.h"
#include "runtime/input_epochs.h"
#include "runtime/key_presses.h"

namespace velbrin::app {
namespace {

using runtime::FocusTargetKind;

// A queued Backspace counts as 0 bytes, so only the limit on the number of inputs bounds it.
std::uint64_t input_bytes(const runtime::QueuedInput& input) {
  const auto* typed = std::get_if<std::string>(&input);
  return typed ? typed->size() : 0;
}

}  // namespace

void advance_input_claim(app::App& app, std::uint64_t sequence, runtime::WindowId window,
                         runtime::QueuedInput input) {
  const auto found = app.input_claims.find(sequence);
  // An input for an unknown claim, or from a window the claim does not cover, is dropped.
  if (found == app.input_claims.end() || !runtime::claim_covers_window(app, found->second, window)) return;
  runtime::InputClaim& claim = found->second;
  // These overlays take no text.
  if (claim.target.kind != FocusTargetKind::CommandPalette &&
      claim.target.kind != FocusTargetKind::PaneInput && claim.target.kind != FocusTargetKind::SettingsEditor)
    return;
  if (claim.ready) {
    // A failed edit means that the overlay is no longer there to take text, so the claim goes too.
    if (!apply_claimed_text_edit(app, claim.target, input)) runtime::remove_input_claim(app, app, sequence);
    return;
  }
  // The sum saturates, so an overflow cannot wrap to a small number and slip under the byte limit.
  const std::uint64_t bytes = saturating_add(claim.queued_bytes, input_bytes(input));
  // Input over a limit is dropped whole, while the queue and its byte count stay as they were.
  // Reaching the byte limit exactly is still allowed.
  if (claim.held_input.size() >= runtime::kMaxQueuedInputs || bytes > runtime::kMaxQueuedBytes) return;
  claim.queued_bytes = bytes;
  claim.held_input.push_back(std::move(input));
}

void cancel_overlay_claim(app::App& app, std::uint64_t sequence) {
  auto* deferred =
      app.deferred_step ? std::get_if<native_surface::OpenOverlayStep>(&*app.deferred_step) : nullptr;
  const bool barrier = app.pending_overlay_barrier && app.pending_overlay_barrier->sequence == sequence;
  // A pending barrier takes precedence: the deferred step's own sequence is compared only when
  // there is no barrier.
  if (barrier || (!app.pending_overlay_barrier && deferred && deferred->sequence == sequence)) {
    app.pending_overlay_barrier.reset();
    runtime::remove_input_claim(app, app, sequence);
    // The deferred step can carry another sequence than the barrier, so its claim is removed as
    // well. Dropping the step keeps the overlay from opening later.
    if (deferred) {
      runtime::remove_input_claim(app, app, deferred->sequence);
      app.deferred_step.reset();
    }
    return;
  }
  if (const auto record = app.claim_focus_targets.find(sequence); record != app.claim_focus_targets.end()) {
    // Copied because erasing the record would leave a reference dangling, and the target is still
    // needed to close the overlay.
    const runtime::FocusTarget target = record->second;
    app.claim_focus_targets.erase(record);
    release_focus_target(app, target);
  }
  // Also runs after an overlay was closed above, so the claim is removed whether or not a target
  // was recorded.
  runtime::remove_input_claim(app, app, sequence);
}

runtime::Task handle_input_claim_ended(app::App& app, std::uint64_t claim_id) {
  // A release made while the claim held the keys may arrive once its overlay has opened and taken
  // them over: the overlay stays.
  const bool held = (app.overlay_input_claim && app.overlay_input_claim->claim_id == claim_id) ||
                    (app.focus_input_claim && app.focus_input_claim->claim_id == claim_id);
  // Without its record, cancel_overlay_claim finds no target to release. The overlay therefore
  // stays open while the claim itself is still removed.
  if (!held) app.claim_focus_targets.erase(claim_id);
  cancel_overlay_claim(app, claim_id);
  runtime::end_input_claim(app, app, claim_id);
  return {};
}

std::optional<runtime::AppMessage> key_under_overlay_claim(const app::App& app,
                                                           const runtime::RuntimeEvent& event) {
  const auto* press = std::get_if<runtime::KeyPressed>(&event);
  // A key a field let pass is no text for the claim's overlay: it goes its usual way.
  if (!app.overlay_input_claim || (press == nullptr && !std::holds_alternative<runtime::ImeCommit>(event)) ||
      (press != nullptr && press->from_field))
    return std::nullopt;
  const runtime::OverlayInputClaim& held = *app.overlay_input_claim;
  if (press != nullptr && runtime::is_escape_press(*press)) return panes::InputClaimEnded{held.claim_id};
  // Built with the window's current epoch, the one handle_claimed_pane_key compares against. If
  // the epoch moves on before the resulting message is handled, the key is dropped as stale.
  const app::ClaimWindow claim{held.claim_id, held.window, runtime::window_input_epoch(app, held.window)};
  return app::claim_event_filter(claim, event, runtime::Capture::Ignored, held.window);
}

runtime::Task handle_claimed_pane_key(app::App& app, const panes::ClaimedPaneKeyPressed& pressed) {
  const auto claim = app.input_claims.find(pressed.claim_id);
  if (claim == app.input_claims.end()) return {};
  const runtime::WindowId window = std::visit([](const auto& key) { return key.window; }, pressed.key);
  // The epoch belongs to the window the key was typed in, so the window is taken from the key
  // first.
  if (pressed.input_epoch != runtime::window_input_epoch(app, window)) return {};
  if (const auto* commit = std::get_if<runtime::ClaimedImeCommit>(&pressed.key)) {
    // An empty commit carries no text and would only use up a place in the queue.
    if (!commit->text.empty()) advance_input_claim(app, pressed.claim_id, window, commit->text);
    return {};
  }
  const auto& key = std::get<runtime::ClaimedKeyInput>(pressed.key);
  if (claim->second.target.kind == FocusTargetKind::CommandPalette &&
      palette::is_palette_chord(app, runtime::KeyPressed{key.key, runtime::PhysicalKey::Other, key.location,
                                                         key.modifiers, key.text})) {
    // The palette's chord again while its palette waits takes the request back.
    cancel_overlay_claim(app, pressed.claim_id);
    runtime::end_input_claim(app, app, pressed.claim_id);
    return {};
  }
  const auto* named = std::get_if<runtime::NamedKey>(&key.key);
  // Tested before the text, so Backspace deletes even if its event also carries text, and whatever
  // modifiers are held.
  if (named && *named == runtime::NamedKey::Backspace) {
    advance_input_claim(app, pressed.claim_id, window, runtime::QueuedBackspace{});
  } else if (key.text && !key.text->empty() &&
             (key.modifiers & (runtime::kCtrl | runtime::kAlt | runtime::kLogo)) == 0) {
    // Alt with a typing key is a chord, as in the fields; AltGr's characters come without Alt.
    advance_input_claim(app, pressed.claim_id, window, *key.text);
  }
  return {};
}

}  // namespace velbrin::app
