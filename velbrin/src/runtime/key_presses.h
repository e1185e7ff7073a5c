#pragma once

// What a runtime key press is, as the dialogs, overlays and event filters that take keys ask it.

#include <optional>

#include "runtime/runtime_event.h"

namespace velbrin::runtime {

// Whether the logical key is the named key.
bool is_named_key(const LogicalKey& key, NamedKey named);
// A key press whose logical key is Escape, or whose key sits at the Escape position.
bool is_escape_press(const KeyPressed& press);
// Tab without Ctrl, Alt or the logo key: forward (true), or backward with Shift; none otherwise.
std::optional<bool> tab_press_forward(const KeyPressed& press);
// The Escape key counts as Escape whatever the keyboard layout makes of it; every other key keeps its
// logical key.
LogicalKey normalize_escape_key(LogicalKey key, PhysicalKey physical);
bool is_escape_key(const RuntimeEvent& event);

}  // namespace velbrin::runtime
