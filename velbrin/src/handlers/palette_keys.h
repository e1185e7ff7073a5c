#pragma once

// The keys of the command palette that its input does not take: Escape closes it, ↓ and ↑ move
// the highlight, Enter runs the highlighted row and Alt+Enter its secondary action. The palette
// shortcut toggles it from anywhere.

#include <optional>

#include "app/app_message.h"
#include "app/app_state.h"

namespace velbrin::handlers {

// The message dispatched in the key's place; none when the key is not the palette's.
std::optional<app::AppMessage> palette_key(const app::App& app, const app::KeyPressed& press);

}  // namespace velbrin::handlers
