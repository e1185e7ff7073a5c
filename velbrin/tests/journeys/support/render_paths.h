#pragma once

// The two ways a pane reaches the screen, for journeys that run on both.

#include <ostream>

namespace velbrin::journeys {

struct RenderPath {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default
  friend void PrintTo(const RenderPath& path, std::ostream* out) { *out << path.name; }
};

inline const RenderPath kRenderPaths[] = {{"native surface", ""}, {"portable renderer", "0"}};

// The name a journey run once for each path gives the path's run: "native" or "portable".
inline const char* short_name(const RenderPath& path) {
  return *path.native_switch == '\0' ? "native" : "portable";
}

}  // namespace velbrin::journeys
