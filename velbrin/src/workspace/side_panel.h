#pragma once

// The side panel's frame beside the view strip in a window's main row: the header with the
// settings button, the body of the chosen view, and the handle that resizes it (its width in
// runtime/side_panel_geometry.h).

#include <optional>

#include "runtime/app_message.h"
#include "runtime/look_state.h"
#include "runtime/side_panel_geometry.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

inline constexpr float kSidePanelHeaderHeight = 44;

// Panel and resize handle, left to right; the caller puts the dock area after them. The
// application hands in the chosen view's body (none for a view without one) and what the
// settings button sends, so the frame names none of the features that fill it.
runtime::AppElement side_panel_view_frame(const runtime::LookState& look, const runtime::WindowState& window,
                                          std::optional<runtime::AppElement> body,
                                          runtime::AppMessage settings_pressed);

}  // namespace velbrin::workspace
