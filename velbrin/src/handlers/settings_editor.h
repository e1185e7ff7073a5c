#pragma once

// The settings editor's messages: opening it on a fresh copy of config.toml, moving between its
// sections, field edits, the font lists and the buttons that open config.toml and the themes
// folder.

#include <cstdint>
#include <functional>
#include <optional>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "desktop/desktop_opener.h"
#include "handlers/settings_fields.h"

namespace velbrin::handlers {

struct SettingsContext {
  SettingsFiles files;
  desktop::DesktopOpener* desktop = nullptr;  // none: nothing is opened
  bool isolated = false;
};

// Opens the editor in the target window in place of any open one; the task lists the installed
// font families. No window: nothing happens.
app::Task open_settings_editor(app::App& app, const SettingsContext& context);
// Lists the font families on the blocking pool; a failed listing gives the empty list.
app::Task font_family_list_task(std::function<app::FontFamiliesLoaded()> list);

// Whether the message number is one of the editor's (its About entry excepted, which chains).
bool is_settings_editor_message(std::uint16_t number);

// Handles the editor's messages; none for any other message.
std::optional<app::Task> update_settings_editor(app::App& app, app::AppMessage& message,
                                                const SettingsContext& context);

}  // namespace velbrin::handlers
