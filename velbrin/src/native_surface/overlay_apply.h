#pragma once

// Opening an overlay once the native surface no longer covers it: the claim that held its input
// becomes active and the text typed meanwhile is replayed into it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "app/app_state.h"
#include "app_runtime/input_claim.h"
#include "app_runtime/task.h"

namespace velbrin::native_surface {

enum class ApplyOutcome : std::uint8_t { NotApplied, CreatedOrReplaced, AdoptedVisible };
std::string_view apply_outcome_name(ApplyOutcome outcome);

// "Palette { window: Id(1) }", as diagnostic lines write a target.
std::string focus_target_text(const app::FocusTarget& target);

// Opens the target's overlay in the window: the overlay's task and whether it opened, was
// already showing, or could not open.
using OverlayOpener = std::function<std::pair<app::Task, ApplyOutcome>(app::App&, const app::FocusTarget&)>;

// For steps that outrank every overlay (closing a window, ending the process): none opens on
// their way.
const OverlayOpener& no_overlay_opener();

app::Task apply_overlay_after_barrier(app::App& app, std::uint64_t sequence, const app::FocusTarget& target,
                                      const OverlayOpener& open);

}  // namespace velbrin::native_surface
