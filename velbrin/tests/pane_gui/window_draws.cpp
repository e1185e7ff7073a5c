#include "window_draws.h"

// Xlib's macros come last: they clash with the toolkit's names.
#include "../journeys/support/drawn_areas.h"

namespace velbrin::app_qt {

WindowDraws::WindowDraws(const std::string& display, unsigned long window)
    : areas_(std::make_unique<journeys::DrawnAreas>(display, window)) {}

WindowDraws::~WindowDraws() = default;

bool WindowDraws::watching() const { return areas_->watching(); }

std::vector<QRect> WindowDraws::take() {
  std::vector<QRect> drawn;
  for (const journeys::Rect& rect : areas_->take())
    drawn.emplace_back(rect.x, rect.y, rect.width, rect.height);
  return drawn;
}

}  // namespace velbrin::app_qt
