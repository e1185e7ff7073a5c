/*
 * Turns the damage events the X server reports for one window into rectangles, queued on a private
 * connection until take drains them.
 */
#include "drawn_areas.h"

namespace velbrin::journeys {

DrawnAreas::DrawnAreas(const std::string& display, Window window) {
  display_ = XOpenDisplay(display.c_str());
  int error_base = 0;
  // On failure damage_ stays 0, so take returns nothing.
  if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base_, &error_base)) return;
  damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
  // Ensures the server has the watch before the constructor returns.
  XSync(display_, False);
}

DrawnAreas::~DrawnAreas() {
  if (display_ == nullptr) return;
  if (damage_ != 0) XDamageDestroy(display_, damage_);
  XCloseDisplay(display_);
}

std::vector<Rect> DrawnAreas::take() {
  std::vector<Rect> drawn;
  if (damage_ == 0) return drawn;
  // Fetches events for drawing the server has already handled.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != event_base_ + XDamageNotify) continue;
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    drawn.push_back(Rect{notify.area.x, notify.area.y, notify.area.width, notify.area.height});
  }
  return drawn;
}

int area_of(const std::vector<Rect>& rects) {
  int area = 0;
  // Overlaps count repeatedly: the same 10 by 10 rectangle twice gives 200.
  for (const Rect& rect : rects) area += rect.width * rect.height;
  return area;
}

}  // namespace velbrin::journeys
