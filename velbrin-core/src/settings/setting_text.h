#pragma once

// The text a settings control shows for a value, and the reading of a typed number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace velbrin::settings {

// Bool "true"/"false"; Integer in decimal; a whole Float without fraction digits ("4", "-8"),
// any other Float in the shortest form that reads back to it; Text as is; an absent
// OptionalText empty; a TextList joined with ", ".
std::string setting_value_text(const SettingValue& value);

// The typed text, trimmed of white space, as a Float (fractional) or an Integer (optional sign
// and ASCII digits that fit 64 bits), when it lies within min..max inclusive; none otherwise.
std::optional<SettingValue> parse_number_input(std::string_view text, double min, double max,
                                               bool fractional);

// A typed list (the font fallback input): split at every comma and line feed, each piece
// trimmed of white space, empty pieces dropped; order and repeats kept.
std::vector<std::string> split_list_setting(std::string_view text);

}  // namespace velbrin::settings
