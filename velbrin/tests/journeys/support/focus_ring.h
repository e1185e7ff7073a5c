#pragma once

// The ring the window draws around the control that has the keyboard, in the default theme's
// focus colour, and where the two buttons of a question lie.

#include <cstdlib>
#include <optional>

#include "journey.h"
#include "theme/builtin_themes.h"

namespace velbrin::journeys {

inline Rgb focus_colour() {
  return rgb_of(theme::default_theme_colors().color(theme::ThemeSlot::border_focus));
}

inline bool has_focus_colour(const Shot& shot, int x, int y) {
  const Rgb focus = focus_colour();
  const unsigned char* pixel = shot.at(x, y);
  return std::abs(pixel[0] - focus.r) <= 30 && std::abs(pixel[1] - focus.g) <= 30 &&
         std::abs(pixel[2] - focus.b) <= 30;
}

// Pixels of `area` in the focus colour.
inline int focus_ring_pixels(const Shot& shot, const Rect& area) {
  const Rgb focus = focus_colour();
  return count_near(shot, area, static_cast<unsigned char>(focus.r), static_cast<unsigned char>(focus.g),
                    static_cast<unsigned char>(focus.b), 30);
}

// Around each of a question's buttons, with room for its ring: "Cancel", then the button that goes
// ahead, which is filled in the accent colour, the focus colour of the default theme too.
struct QuestionButtons {
  Rect cancel;
  Rect confirm;
};

// Finds the buttons in a picture of the question before Tab has marked either.
inline std::optional<QuestionButtons> question_buttons(const Shot& asked, const Rect& dialog) {
  const std::optional<Rect> filled = bounding_box(asked.width, asked.height, [&](int x, int y) {
    return x >= dialog.x && x < dialog.x + dialog.width && y >= dialog.y && y < dialog.y + dialog.height &&
           has_focus_colour(asked, x, y);
  });
  if (!filled) return std::nullopt;
  // "Cancel" ends 4 pixels left of the other button; each ring reaches 2 pixels out.
  constexpr int kRoom = 3;
  return QuestionButtons{
      .cancel = {filled->x - 100, filled->y - kRoom, 100 - 2, filled->height + 2 * kRoom},
      .confirm = {filled->x - kRoom, filled->y - kRoom, filled->width + 2 * kRoom,
                  filled->height + 2 * kRoom},
  };
}

}  // namespace velbrin::journeys
