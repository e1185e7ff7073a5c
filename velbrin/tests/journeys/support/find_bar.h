#pragma once

// Where the find bar's field lies over the first pane of the first window at its default size.

#include "journey.h"

namespace velbrin::journeys {

inline constexpr Rect kFindField{842, 94, 210, 24};

}  // namespace velbrin::journeys
