#pragma once

// The active interface language and the two ways a view shows a text in it: a fixed text
// through the exact table, a text built around values through the table and then the patterns.

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace velbrin::ui_text {

settings::InterfaceLanguage active_interface_language();
void set_active_interface_language(settings::InterfaceLanguage language);

// A fixed English text in the active language: the table's Chinese text while Chinese is active
// and the table has it, else the English text.
std::string fixed_text(std::string_view english);

// A text built around values: unchanged in English; in Chinese the exact table's text, or else
// the pattern translation.
std::string localized_text(std::string text);

}  // namespace velbrin::ui_text
