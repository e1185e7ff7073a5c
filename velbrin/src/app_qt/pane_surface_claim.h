#pragma once

// A pane's hold on its window's native surface when the surface shows content of its own and has
// no frame worker (the probe's diagnostic fill): every portable draw of the pane places the
// surface over the pane, or hides it when the pane has no whole place for it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "native_frame/scale_rect.h"
#include "native_pane/surface_signal.h"

namespace velbrin::app_qt {

class PaneSurfaceClaim {
 public:
  PaneSurfaceClaim() = default;
  ~PaneSurfaceClaim() { drop(); }
  PaneSurfaceClaim(const PaneSurfaceClaim&) = delete;
  PaneSurfaceClaim& operator=(const PaneSurfaceClaim&) = delete;

  // One portable draw of the pane `owner`: `surface` is the window's surface when the pane is the
  // one it is to cover, `area` the pane's place on it, `viewport` the window in physical pixels.
  // Without a surface the pane lets go of the one it held.
  void drawn(const std::shared_ptr<native_pane::NativeTerminalSurface>& surface, std::uint64_t owner,
             std::optional<native_frame::PixelRect> area, std::array<std::uint32_t, 2> viewport);
  // The pane is hidden or gone: a surface it still covers is hidden.
  void drop();

 private:
  std::optional<native_pane::SurfaceClaim> claim_;
};

}  // namespace velbrin::app_qt
