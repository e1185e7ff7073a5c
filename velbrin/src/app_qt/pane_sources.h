#pragma once

// What a pane surface draws: the frame source of a pane slot, looked up in the application's
// state at paint time so output that arrived since the last view is shown.

#include <cstdint>
#include <functional>
#include <optional>

#include "app/app_state.h"
#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {

// None when the slot holds no session (the pane closed since the view was built).
using PaneSourceLookup = std::function<std::optional<PaneFrameSource>(std::uint64_t pane)>;

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane);

}  // namespace velbrin::app_qt
