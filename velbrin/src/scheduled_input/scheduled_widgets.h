#pragma once

// Small pieces the scheduled-input editor and the scheduled tasks panel share: the "×" close
// button, a numbered step heading, a number field with "−" and "+" steppers and the dialog card.

#include "app_runtime/view_element.h"
#include "scheduled_input/schedule_records.h"

namespace velbrin::view {

// Ghost look: no background and muted text at rest, the hover fill under the pointer.
element::ButtonStyleFn scheduled_ghost_style(const theme::ThemeTokens& palette, float scale);

AppElement dialog_close_button(app::AppMessage message, const theme::ThemeTokens& palette, float scale);
AppElement numbered_step_heading(std::string_view number, std::string_view label,
                                 const theme::ThemeTokens& palette, float scale);
AppElement number_stepper_field(const std::string& text, app::ScheduleField field,
                                const theme::ThemeTokens& palette, float scale);

// A dialog's card, at most `max_width` by `max_height`: header, body and footer between dividers,
// in the modal frame that sends `close`.
AppElement scheduled_dialog_card(AppElement header, AppElement body, AppElement footer, element::Size max,
                                 std::string id, app::AppMessage close, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
