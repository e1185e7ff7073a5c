#pragma once

// The diagnostic line of a pane's GPU primitive, and the records the native frame worker compares
// to recognise a frame request that changed nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gpu/terminal_pipeline.h"

namespace velbrin::pane_diag {

// "TerminalPrimitive { widget_id: …, instance_count: …, atlas_version: …, atlas_dims: (w, h) }":
// never the instances themselves.
std::string terminal_primitive_debug_text(const gpu::TerminalPrimitive& primitive);

struct PlacementRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  // Floats compare as numbers: a NaN never equals anything.
  friend bool operator==(const PlacementRect&, const PlacementRect&) = default;
};

// Where a native frame goes: the surface rectangle when it lies wholly inside the viewport, the
// widget's bounds (logical pixels), physical pixels per logical pixel and the surface's size.
struct NativeFramePlacement {
  std::optional<PlacementRect> visible_rect;
  PlacementRect bounds;
  float scale = 1;
  std::array<std::uint32_t, 2> surface_size{};
  friend bool operator==(const NativeFramePlacement&, const NativeFramePlacement&) = default;
};

}  // namespace velbrin::pane_diag
