#pragma once

// One chord against one key press, by the rules the bindings are matched by (defined beside them).

#include "shortcuts/shortcuts.h"

namespace velbrin::shortcuts {

bool chord_matches(const KeyChord& chord, const input::LogicalKey& key, const input::Modifiers& modifiers,
                   input::KeyLocation location);

}  // namespace velbrin::shortcuts
