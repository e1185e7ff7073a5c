#pragma once

// Small pieces the scheduled-input editor and the scheduled tasks panel share: the "×" close
// button, a numbered step heading, a number field with "−" and "+" steppers and the dialog card.

#include "runtime/view_element.h"
#include "scheduled_input/schedule_records.h"

namespace velbrin::scheduled_input {

// Ghost look: no background and muted text at rest, the hover fill under the pointer.
element::ButtonStyleFn scheduled_ghost_style(const theme::ThemeTokens& palette, float scale);

runtime::AppElement dialog_close_button(runtime::AppMessage message, const theme::ThemeTokens& palette,
                                        float scale);
runtime::AppElement numbered_step_heading(std::string_view number, std::string_view label,
                                          const theme::ThemeTokens& palette, float scale);
runtime::AppElement number_stepper_field(const std::string& text, ScheduleField field,
                                         const theme::ThemeTokens& palette, float scale);

// A dialog's card, at most `max_width` by `max_height`: header, body and footer between dividers,
// in the modal frame that sends `close`.
runtime::AppElement scheduled_dialog_card(runtime::AppElement header, runtime::AppElement body,
                                          runtime::AppElement footer, element::Size max, std::string id,
                                          runtime::AppMessage close, const theme::ThemeTokens& palette);

}  // namespace velbrin::scheduled_input
