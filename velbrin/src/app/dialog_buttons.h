#pragma once

// The buttons of the dialogs: the form dialogs' stock buttons and the look of the connection
// dialogs' secondary buttons (Cancel, Copy, Join…).

#include <optional>
#include <string_view>

#include "app/app_element.h"
#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::view {

// The input fill at rest, the hover and pressed fills on contact, a 1-wide border and 4 radius.
element::ButtonStyleFn dialog_secondary_style(const theme::ThemeTokens& palette);

// A form dialog's button in the toolkit's stock look, padded 5 and 10, its translated label at the
// size of the dialog's fields; drawn disabled without a message.
AppElement dialog_button(std::string_view english, std::optional<app::AppMessage> message);

}  // namespace velbrin::view
