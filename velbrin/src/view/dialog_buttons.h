#pragma once

// The look of a dialog's secondary buttons (Cancel, Copy, Join…), shared by the connection dialogs.

#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::view {

// The input fill at rest, the hover and pressed fills on contact, a 1-wide border and 4 radius.
element::ButtonStyleFn dialog_secondary_style(const theme::ThemeTokens& palette);

}  // namespace velbrin::view
