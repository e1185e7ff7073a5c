#pragma once

// Input held by claims: what a claimed key becomes, the queue of a waiting claim and its end. The
// overlay a claim was made for takes the text and closes through app/claimed_overlays.h.

#include <cstdint>
#include <optional>

#include "app/app_state.h"
#include "panes/messages.h"
#include "runtime/app_message.h"
#include "runtime/input_claim.h"
#include "runtime/task.h"

namespace velbrin::app {

// One input typed in the window under the claim: an active claim passes it to its overlay, a
// waiting one queues it within its limits; claims of overlays without text drop it.
void advance_input_claim(app::App& app, std::uint64_t sequence, runtime::WindowId window,
                         runtime::QueuedInput input);

// Cancels the claim: an overlay still waiting for the native surface will not open, one that
// opened under the claim closes.
void cancel_overlay_claim(app::App& app, std::uint64_t sequence);

// A key press that reached the window while the overlay claim was held, before the claim's own
// filter was in place: what that filter makes of it (Escape ends the claim). None: no claim is
// held, or the key goes its usual way.
std::optional<runtime::AppMessage> key_under_overlay_claim(const app::App& app,
                                                           const runtime::RuntimeEvent& event);

// A claim released (Escape, a click, the window losing the focus): the overlay recorded for it
// closes, then the claim and the slot holding it end.
runtime::Task handle_input_claim_ended(app::App& app, std::uint64_t claim_id);

// A key taken by a claim: stale keys (made under an older epoch of their window) are dropped,
// text and Backspace advance the claim, other keys are dropped.
runtime::Task handle_claimed_pane_key(app::App& app, const panes::ClaimedPaneKeyPressed& pressed);

}  // namespace velbrin::app
