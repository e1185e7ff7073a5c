#pragma once

// The rectangles a program draws into one window, as the X server reports them (the DAMAGE
// extension, every drawing request on its own): what a present sent, not what it changed.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <string>
#include <vector>

#include "journey.h"

namespace velbrin::journeys {

class DrawnAreas {
 public:
  // Watches `window` through a connection of its own to `display`.
  DrawnAreas(const std::string& display, Window window);
  ~DrawnAreas();
  DrawnAreas(const DrawnAreas&) = delete;
  DrawnAreas& operator=(const DrawnAreas&) = delete;

  bool watching() const { return damage_ != 0; }
  // What was drawn since the last call, in the window's coordinates.
  std::vector<Rect> take();

 private:
  Display* display_ = nullptr;
  Damage damage_ = 0;
  int event_base_ = 0;
};

int area_of(const std::vector<Rect>& rects);

}  // namespace velbrin::journeys
