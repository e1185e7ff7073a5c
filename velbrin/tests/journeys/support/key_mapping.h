#pragma once

// A keyboard layout changed while the program runs (keys remapped with `test_support::map_key`):
// a probe key that shows when the program has taken the new mapping.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../support/x_client.h"
#include "journey.h"

namespace velbrin::journeys {

// Taps `probe`, remapped to `letter`, until the program types that letter with it. Every tap types
// one letter, the old one or the new, and each is read before the next tap: none is still on its
// way once this returns. `received` gives what the program behind the keys has read so far.
inline ::testing::AssertionResult mapping_taken(Journey& journey, KeyCode probe, char letter,
                                                const std::function<std::string()>& received) {
  const std::size_t start = received().size();
  std::size_t taps = 0;
  const bool taken = testing_support::eventually(
      [&] {
        journey.tap_keycode(probe);
        ++taps;
        return testing_support::eventually([&] { return received().size() >= start + taps; }) &&
               received().back() == letter;
      },
      kHangDeadline);
  if (!taken)
    return ::testing::AssertionFailure()
           << "the new key mapping never took effect: \"" << escaped(received()) << "\"";
  return ::testing::AssertionSuccess();
}

}  // namespace velbrin::journeys
