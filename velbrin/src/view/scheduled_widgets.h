#pragma once

// Small pieces the scheduled-input editor and the scheduled tasks panel share: the "×" close
// button, a numbered step heading and a number field with "−" and "+" steppers.

#include "app/schedule_records.h"
#include "view/view_support.h"

namespace velbrin::view {

// Ghost look: no background and muted text at rest, the hover fill under the pointer.
element::ButtonStyleFn scheduled_ghost_style(const theme::ThemeTokens& palette, float scale);

AppElement dialog_close_button(app::AppMessage message, const theme::ThemeTokens& palette, float scale);
AppElement numbered_step_heading(std::string_view number, std::string_view label,
                                 const theme::ThemeTokens& palette, float scale);
AppElement number_stepper_field(const std::string& text, app::ScheduleField field,
                                const theme::ThemeTokens& palette, float scale);

}  // namespace velbrin::view
