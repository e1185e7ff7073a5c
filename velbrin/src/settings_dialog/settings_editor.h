#pragma once

// The settings editor's messages: opening it on a fresh copy of config.toml, moving between its
// sections, field edits, the font lists and the buttons that open config.toml and the themes
// folder.

#include <cstdint>
#include <functional>
#include <optional>

#include "desktop/desktop_opener.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/overlay_request.h"
#include "runtime/task.h"
#include "settings_dialog/fields.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/slices.h"

namespace velbrin::settings_dialog {

struct SettingsContext {
  SettingsFiles files;
  desktop::DesktopOpener* desktop = nullptr;  // none: nothing is opened
  bool isolated = false;
  // Handles a chained message at once through the update function.
  std::function<runtime::Task(runtime::AppMessage)> chain;
  // Opening the editor is an overlay request.
  runtime::OverlayRequest request_overlay;
  // The zoom and the font size measure the windows' panes on it.
  panes::WindowContentView content;
};

// Opens the editor in the target window in place of any open one; the task lists the installed
// font families. No window: nothing happens.
runtime::Task open_settings_editor(const SettingsSlices& slices, const SettingsContext& context);
// Requests the editor over the target window, open at the section (0: the first).
runtime::Task request_settings_editor(const runtime::WorkspaceState& workspace,
                                      const SettingsContext& context, std::uint8_t section);
// Lists the font families on the blocking pool; a failed listing gives the empty list.
runtime::Task font_family_list_task(std::function<FontFamiliesLoaded()> list);

// Handles the editor's messages.
runtime::Task update_settings_editor(const SettingsSlices& slices,
                                     runtime::FamilyMessage<SettingsMessages>& message,
                                     const SettingsContext& context);

}  // namespace velbrin::settings_dialog
