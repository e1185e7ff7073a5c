#include "app_qt/pane_surface_claim.h"

namespace velbrin::app_qt {
namespace {

bool inside(const native_frame::PixelRect& area, std::array<std::uint32_t, 2> viewport) {
  return std::uint64_t{area.left} + area.width <= viewport[0] &&
         std::uint64_t{area.top} + area.height <= viewport[1];
}

}  // namespace

void PaneSurfaceClaim::drawn(const std::shared_ptr<native_pane::NativeTerminalSurface>& surface,
                             std::uint64_t owner, std::optional<native_frame::PixelRect> area,
                             std::array<std::uint32_t, 2> viewport) {
  if (claim_ && claim_->surface != surface) drop();
  if (!surface) return;
  // The same owner keeps its claim; after another pane took the surface this claims it back.
  claim_ = native_pane::claim_native_surface_frame(surface, owner);
  if (!claim_) return;
  if (area && inside(*area, viewport))
    native_pane::place_native_surface(
        *claim_, {area->left, area->top, area->width, area->height, viewport[0], viewport[1]});
  else
    native_pane::hide_native_surface(*claim_);
}

void PaneSurfaceClaim::drop() {
  // Hiding under a claim another pane has taken since does nothing.
  if (claim_) native_pane::hide_native_surface(*claim_);
  claim_.reset();
}

}  // namespace velbrin::app_qt
