#pragma once

// The Projects panel opened from the view strip of the first window, known by its muted
// "No projects configured" (below where the strip's tooltip shows).

#include "journey.h"
#include "theme/builtin_themes.h"

namespace velbrin::journeys {

// A click the window loses is given again. False when the panel did not open.
inline bool open_projects_panel(Journey& journey) {
  const Rect note{120, 140, 100, 25};
  const Rgb muted = rgb_of(theme::default_theme_colors().color(theme::ThemeSlot::text_muted));
  const auto panel_open = [&] {
    return count_near(journey.shot(), note, static_cast<unsigned char>(muted.r),
                      static_cast<unsigned char>(muted.g), static_cast<unsigned char>(muted.b), 30) > 30;
  };
  // Each try is judged once the program has handled its click: a second click while the first is
  // still on its way would close the panel again.
  for (int attempt = 0; attempt < 4 && !panel_open(); ++attempt) {
    journey.click(kViewButtonX, kProjectsButtonY);
    journey.settled_shot();
  }
  return panel_open();
}

}  // namespace velbrin::journeys
