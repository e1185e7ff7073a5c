#pragma once

// Where a new top-level window goes: on the screen it is meant for and wholly inside its free
// area, since a window opened past the screen's edge cannot be reached to move it back.

#include <QRect>
#include <QSize>
#include <optional>
#include <span>

namespace velbrin::app_qt {

struct WindowPlacement {
  QSize size;
  std::optional<QPoint> position;  // none leaves the place to the window system
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The wanted size, shrunk to the screen area, and the wanted position, moved just far enough
// for the window to lie inside it.
WindowPlacement fit_on_screen(WindowPlacement wanted, const QRect& area);

// The least size of a window that shows nothing with a side below `shortest` logical units, at
// `scale` pixels a unit: the smallest whose sides, divided back by the scale in floats as its
// size is measured, are not below it; within `area`.
QSize least_shown_size(float shortest, float scale, const QSize& area);

// The index of the area that holds the point, else of the one nearest to it; none without areas.
std::optional<std::size_t> nearest_area(const QPoint& point, std::span<const QRect> areas);

// The area a window wanted at `position` opens in: the one that holds the position or is nearest
// to it, so that a place on a screen that has gone comes back onto one that is there; `primary`
// without a position or without areas.
QRect area_for_window(const std::optional<QPoint>& position, std::span<const QRect> areas,
                      const QRect& primary);

}  // namespace velbrin::app_qt
