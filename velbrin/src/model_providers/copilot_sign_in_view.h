#pragma once

// The GitHub Copilot part of the provider editor: where the device-code sign-in stands, the code
// to type at GitHub with its countdown, and the sign-in's buttons.

#include <chrono>
#include <string>

#include "element/style.h"
#include "model_providers/editor_state.h"
#include "runtime/view_element.h"
#include "theme/tokens.h"

namespace velbrin::model_providers {

// The look of the editor's plain buttons: elevated fill, hover and pressed fills, a border.
element::ButtonStyleFn provider_secondary_button_style(const theme::ThemeTokens& palette);

// "Waiting for authorization… (expires in MM:SS)", the time left in whole seconds (none left
// once `expires_at` has passed), localised.
std::string sign_in_countdown_text(std::chrono::steady_clock::time_point expires_at,
                                   std::chrono::steady_clock::time_point now);

// `signed_in`: a token is stored for the provider, so the signed-in block shows when no sign-in
// runs.
runtime::AppElement copilot_sign_in_panel(const ProviderEditor& editor, bool signed_in,
                                          std::chrono::steady_clock::time_point now,
                                          const theme::ThemeTokens& palette);

}  // namespace velbrin::model_providers
