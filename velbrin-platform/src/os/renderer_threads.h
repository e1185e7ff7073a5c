#pragma once

// Mesa's software rasterizer starts a rasterizing and a compute thread per core for every GL
// context, and a terminal's frames need few: without a choice of the user's the process limits
// them. The limit is the process's own; its children see the environment the user gave.

namespace velbrin::os {

inline constexpr const char* kSoftwareRendererThreadsVariable = "LP_NUM_THREADS";
inline constexpr const char* kSoftwareRendererThreads = "4";

// Sets the limit unless the user set the variable; before any GL context exists.
void limit_software_renderer_threads();

}  // namespace velbrin::os
