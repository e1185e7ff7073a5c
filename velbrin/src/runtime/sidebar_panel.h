#pragma once

// The frame of a sidebar panel: a header strip with the panel's title and its actions, a divider
// line, and the panel's body below.

#include <string_view>

#include "runtime/view_element.h"

namespace velbrin::runtime {

AppElement sidebar_panel(std::string_view title, AppElement actions, AppElement body, const LookState& look,
                         float scale);

}  // namespace velbrin::runtime
