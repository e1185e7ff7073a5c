#pragma once

// The whole element tree of one window: title bar, the main row (side panel frame and dock
// area), the status bar, and the resize border, under a root that carries the window's id.
// The run loop calls it for every window after every batch of messages; each call also brings
// the terminal frame interval and the panes' shown flags up to date.

#include "app/app_state.h"
#include "runtime/view_element.h"
#include "ui_text/labels.h"

namespace velbrin::app {

inline constexpr float kResizeEdge = 8;
inline constexpr float kResizeCorner = 14;

runtime::AppElement window_view(const app::App& app, runtime::WindowId id);

// The window's content below its menus and dialogs: title bar, main row and status bar. `window`
// may be a state the window has not taken yet (a dock with a pane about to be added).
runtime::AppElement window_content_view(const app::App& app, runtime::WindowId id,
                                        const runtime::WindowState& window);

// The counts behind the status bar's segments of one window.
ui_text::StatusBarCounts window_status_counts(const runtime::PanesState& panes,
                                              const agent_state::AgentsState& agents,
                                              const test_loop::TestLoopState& test_loop,
                                              const runtime::StatusNoticeState& notice,
                                              const runtime::WindowState& window);

}  // namespace velbrin::app
