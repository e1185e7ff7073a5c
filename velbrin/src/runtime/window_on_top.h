#pragma once

// Which window the user sees at a point of the screen, as the window system stacks them: one of
// the program's windows, something else (another program's window or the bare desktop), or
// nothing it can tell (a platform that keeps the stacking to itself).

#include <functional>
#include <variant>

#include "runtime/ids.h"

namespace velbrin::runtime {

struct OwnWindowOnTop {
  WindowId window;
  friend bool operator==(const OwnWindowOnTop&, const OwnWindowOnTop&) = default;
};
struct OtherWindowOnTop {
  friend bool operator==(const OtherWindowOnTop&, const OtherWindowOnTop&) = default;
};
struct StackingUnknown {
  friend bool operator==(const StackingUnknown&, const StackingUnknown&) = default;
};
using WindowOnTop = std::variant<StackingUnknown, OwnWindowOnTop, OtherWindowOnTop>;

// Asks for the window on top at a screen point given in the logical units of `window`, the
// window whose position the point was built from.
using WindowOnTopQuery = std::function<WindowOnTop(WindowId window, element::Point screen)>;

}  // namespace velbrin::runtime
