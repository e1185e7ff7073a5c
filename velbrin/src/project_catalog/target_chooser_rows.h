#pragma once

// The pieces of the "Choose a target" list: one option (letter badge, title, muted second line
// and a marker), a small caption above a group of options, and a muted hint in place of options.

#include <string>
#include <string_view>

#include "runtime/view_element.h"

namespace velbrin::project_catalog {

runtime::AppElement target_option_row(std::string_view badge, std::string title, std::string second_line,
                                      runtime::AppMessage message, const theme::ThemeTokens& theme);
runtime::AppElement target_section_caption(std::string_view english, const theme::ThemeTokens& theme);
runtime::AppElement target_hint_line(std::string_view english, const theme::ThemeTokens& theme);

}  // namespace velbrin::project_catalog
