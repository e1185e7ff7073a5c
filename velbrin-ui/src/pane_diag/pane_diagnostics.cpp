/*
 * Formats a primitive's id, quad count and atlas size as one line, turning the float atlas sides
 * into integers first.
 */
#include "pane_diag/pane_diagnostics.h"

#include <cmath>

#include <fmt/format.h>

namespace velbrin::pane_diag {
namespace {

std::uint32_t atlas_side(float value) {
  // The negated test sends NaN to 0 too.
  if (!(value > 0)) return 0;
  // As a float the literal is 4294967296, so whatever is below it fits the cast.
  return value >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(value);
}

}  // namespace

std::string terminal_primitive_debug_text(const gpu::TerminalPrimitive& primitive) {
  return fmt::format(
      "TerminalPrimitive {{ widget_id: {}, instance_count: {}, atlas_version: {}, atlas_dims: ({}, {}) }}",
      primitive.widget_id, primitive.quads.size(), primitive.atlas_version,
      atlas_side(primitive.uniforms.atlas_size[0]), atlas_side(primitive.uniforms.atlas_size[1]));
}

}  // namespace velbrin::pane_diag
