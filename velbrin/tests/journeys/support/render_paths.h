#pragma once

// The two ways a pane reaches the screen, for journeys that run on both.

namespace velbrin::journeys {

struct RenderPath {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default
};

inline const RenderPath kRenderPaths[] = {{"native surface", ""}, {"portable renderer", "0"}};

}  // namespace velbrin::journeys
