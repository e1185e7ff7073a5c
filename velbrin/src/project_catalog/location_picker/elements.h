#pragma once

// The small pieces the location picker's dialog and steps share: the numbered step badge, the
// loading panel, the dialog's text buttons and the panel look of its boxes.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// A round badge with the step's number ("✓" once done) beside its label; active and done steps
// are drawn in the accent colours.
runtime::AppElement picker_step_chip(std::string_view number, std::string_view english_label, bool active,
                                     bool done, const theme::ThemeTokens& palette);

// The server icon over the text, centred in a panel that fills its place.
runtime::AppElement picker_loading_panel(std::string_view english, const theme::ThemeTokens& palette);

// A text button in the accent (primary) or the input look; without a message it is disabled.
runtime::AppElement picker_dialog_button(std::string label, std::optional<runtime::AppMessage> message,
                                         bool primary, const theme::ThemeTokens& palette);

// The look of the picker's list boxes and note panels.
element::ContainerStyle picker_panel_style(const theme::ThemeTokens& palette);

}  // namespace velbrin::project_catalog
