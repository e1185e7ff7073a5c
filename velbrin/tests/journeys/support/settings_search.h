#pragma once

// The settings dialog opened with its chord from the settled window and searched, once its search
// field shows, for a text, so that the rows a journey looks at stand near the top.

#include <X11/keysym.h>

#include <string_view>

#include "journey.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

// The settings' search field in the first window.
inline constexpr Rect kSettingsSearchField{68, 66, 250, 20};

// Opens the settings with their chord and waits until their search field shows.
inline bool open_settings(Journey& journey) {
  if (!journey.shown()) return false;
  const Shot before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_comma});
  return testing_support::eventually(
      [&] { return count_changed(before, journey.shot(), kSettingsSearchField) > 100; }, kHangDeadline);
}

inline bool open_settings_searching(Journey& journey, std::string_view search) {
  if (!open_settings(journey)) return false;
  journey.type(search);
  return true;
}

}  // namespace velbrin::journeys
