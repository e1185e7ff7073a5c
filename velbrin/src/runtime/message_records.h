#pragma once

// The payload records every feature's messages build on, and the few small ones that belong to
// no feature of their own. A feature's own records are included by its messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "projects/catalog.h"
#include "runtime/ids.h"
#include "runtime/outcome.h"
#include "runtime/runtime_event.h"
#include "runtime/terminal_event.h"
#include "runtime/text_editor_action.h"
#include "settings/settings.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::runtime {

// A relay server the share dialog offers.
struct ServerOption {
  std::string label;
  std::string url;
  friend bool operator==(const ServerOption&, const ServerOption&) = default;
};

// A key held back for a pane while an input claim routes keys to it.
struct ClaimedKeyInput {
  std::optional<std::string> text;
  LogicalKey key;
  Modifiers modifiers = 0;
  KeyLocation location = KeyLocation::Standard;
  WindowId window;
  friend bool operator==(const ClaimedKeyInput&, const ClaimedKeyInput&) = default;
};
struct ClaimedImeCommit {
  std::string text;
  WindowId window;
  friend bool operator==(const ClaimedImeCommit&, const ClaimedImeCommit&) = default;
};
using ClaimedKey = std::variant<ClaimedKeyInput, ClaimedImeCommit>;

}  // namespace velbrin::runtime
