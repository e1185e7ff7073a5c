#pragma once

// What a pane surface draws: the frame source of a pane slot, looked up in the application's
// state at paint time so output that arrived since the last view is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {

// None when the slot holds no session (the pane closed since the view was built).
using PaneSourceLookup = std::function<std::optional<PaneFrameSource>(std::uint64_t pane)>;

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane);

// What a pane's scroll bar draws from: far less than a frame, and looked up as often.
struct PaneScrollSource {
  std::shared_ptr<vt::LockedScreen> screen;
  std::shared_ptr<pane_state::PaneViewState> view;
  theme::ThemeColor thumb;  // the theme's muted text colour
};
using PaneScrollLookup = std::function<std::optional<PaneScrollSource>(std::uint64_t pane)>;

std::optional<PaneScrollSource> app_pane_scroll_source(const app::App& app, std::uint64_t pane);

// Where a pane's links lead, asked only by a press or a hover: no frame needs it, and a pane is
// refreshed after every step. Empty when the slot holds no session.
using PaneLinkLookup = std::function<std::function<pathlink::LinkContext()>(std::uint64_t pane)>;

std::function<pathlink::LinkContext()> app_pane_link_context(const app::App& app, std::uint64_t pane);

// The pane typed keys reach, none while none does: the one whose surface the input method composes
// in.
using KeyboardPaneLookup = std::function<std::optional<std::uint64_t>()>;

// How a window's panes and their scroll bars find what they draw, where their links lead, and
// which pane has the keyboard.
struct PaneSources {
  PaneSourceLookup frames;
  PaneScrollLookup scroll_bars;
  PaneLinkLookup links;
  KeyboardPaneLookup keyboard;
};

// Both looked up in `app`, which outlives the windows.
PaneSources app_pane_sources(const app::App& app);

// The window whose native surface is to show the pane: the one holding a surface whose focused
// group has the pane active. None while the pane must be drawn portably: an upload into it runs,
// its find bar is open, it keeps a composition the input method emptied, it is gone, or an overlay
// waits for the surface to hide.
std::optional<runtime::WindowId> native_window_of_pane(const app::App& app, dock::PaneId pane);

}  // namespace velbrin::app_qt
