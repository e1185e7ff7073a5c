#pragma once

// The font families installed on this system, as the settings editor's pickers list them.

#include <string>
#include <vector>

namespace velbrin::fonts {

struct InstalledFamily {
  std::string name;
  bool monospace = false;  // some face of the family has fixed-width cells
  friend bool operator==(const InstalledFamily&, const InstalledFamily&) = default;
};

// One entry per family name, in the system's order; empty when the font system cannot be asked.
std::vector<InstalledFamily> list_font_families();

}  // namespace velbrin::fonts
