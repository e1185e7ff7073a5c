#pragma once

// The scheme of an address the desktop is asked to open.

#include <string_view>

namespace velbrin::desktop {

// Whether `url` starts with `scheme` (lower case) and a colon, the scheme in any case.
bool has_url_scheme(std::string_view url, std::string_view scheme);

// An http or https address.
bool is_web_address(std::string_view url);

}  // namespace velbrin::desktop
