#pragma once

// Editing the keyboard shortcuts from the settings editor: capturing a chord, disabling an
// action and resetting it to its default. Each change goes to the live bindings and to the
// [shortcuts] table of config.toml; refusals and conflicts become the editor's notice.

#include <optional>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "handlers/settings_fields.h"

namespace velbrin::handlers {

// Handles the shortcut list's messages; none for any other message.
std::optional<app::Task> update_shortcut_editing(app::App& app, app::AppMessage& message,
                                                 const SettingsFiles& files);

}  // namespace velbrin::handlers
