#pragma once

// Text tests shared by the catalog and its views.

#include <string>
#include <string_view>

namespace velbrin::projects {

// Nothing but Unicode White_Space (or empty).
bool is_blank(std::string_view text);
// Full Unicode lower case.
std::string lowercase(std::string_view text);

}  // namespace velbrin::projects
