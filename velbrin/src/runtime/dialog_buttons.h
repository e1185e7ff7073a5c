#pragma once

// The buttons of the dialogs: the form dialogs' stock buttons and the look of the connection
// dialogs' secondary buttons (Cancel, Copy, Join…).

#include <optional>
#include <string_view>

#include "element/style.h"
#include "runtime/view_element.h"
#include "theme/tokens.h"

namespace velbrin::runtime {

// The input fill at rest, the hover and pressed fills on contact, a 1-wide border and 4 radius; a
// button that takes no press keeps its resting colours.
element::ButtonStyleFn dialog_secondary_style(const theme::ThemeTokens& palette);

// The connection dialogs' shared looks for buttons that may take no press, which then show the
// disabled tone. Secondary: as above, at rest and on contact; disabled, the input fill at 45 %
// opacity. Primary: the accent fill (its hover fill on contact) under a label in the accent's
// text colour, no border, radius 4; disabled, the muted accent.
element::ButtonStyleFn secondary_button_style(const theme::ThemeTokens& palette);
element::ButtonStyleFn primary_button_style(const theme::ThemeTokens& palette);

// A form dialog's button in the toolkit's stock look, padded 5 and 10, its translated label at the
// size of the dialog's fields; drawn disabled without a message.
AppElement dialog_button(std::string_view english, std::optional<AppMessage> message);
// The same in a look of the palette: the dialog's one primary action filled with the accent, every
// other action (Cancel among them) in the secondary look.
AppElement primary_dialog_button(std::string_view english, std::optional<AppMessage> message,
                                 const theme::ThemeTokens& palette);
AppElement secondary_dialog_button(std::string_view english, std::optional<AppMessage> message,
                                   const theme::ThemeTokens& palette);

}  // namespace velbrin::runtime
