#pragma once

// A font family the settings editor offers, as the system's font list gives it.

#include <string>

namespace velbrin::ui_rules {

struct FontFamily {
  std::string name;
  bool monospace = false;
  friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

}  // namespace velbrin::ui_rules
