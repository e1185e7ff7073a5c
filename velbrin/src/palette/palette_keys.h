#pragma once

// The keys of the command palette that its input does not take: Escape closes it, ↓ and ↑ move
// the highlight, Enter runs the highlighted row and Alt+Enter its secondary action; no other key
// reaches the terminal behind it. The palette shortcut toggles it from anywhere.

#include "app/app_state.h"
#include "project_catalog/location_picker/keys.h"

namespace velbrin::handlers {

PickerKey palette_key(const app::App& app, const app::KeyPressed& press);

}  // namespace velbrin::handlers
