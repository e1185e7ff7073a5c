#pragma once

// Structural checks of a screen: what every operation must keep true, whatever the child wrote.
// Shared by the tests and the fuzz target.

#include <algorithm>
#include <string>
#include <vector>

#include "vt/screen.h"

namespace velbrin::vt {

// Every broken invariant, as one line of text each; empty when the screen is sound.
std::vector<std::string> screen_invariant_violations(const TerminalScreen& screen);

// A ring's items, oldest first: what tests compare and print.
template <class T>
std::vector<T> ring_items(const HistoryRing<T>& ring) {
  return {ring.begin(), ring.end()};
}

// Whether two histories hold the same rows, each in the same stored form.
inline bool same_history(const HistoryRows& a, const HistoryRows& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace velbrin::vt
