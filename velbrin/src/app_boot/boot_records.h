#pragma once

// Value types of the application state that boot fills from configuration and stores.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "projects/catalog.h"
#include "providers/provider_balance.h"
#include "providers/provider_file.h"
#include "relay/invite.h"
#include "session/agent_kind.h"

namespace velbrin::app_boot {

// One row of the provider settings: the provider, whether its key is stored, and its last
// balance with whether a balance query runs.
struct ProviderRow {
  providers::ProviderEntry entry;
  bool has_key = false;
  std::optional<providers::ProviderBalance> balance;
  bool balance_loading = false;
  friend bool operator==(const ProviderRow&, const ProviderRow&) = default;
};

// Names and values the keyboard-shortcut help is drawn with.
struct ShortcutLabels {
  std::string_view primary_modifier = "Ctrl";
  std::string_view secondary_modifier = "Alt";
  std::string_view font_family = "Consolas";
  float first_float = 0.0f;
  float second_float = 138.0f;
  std::int32_t first_integer = 0;
  std::int32_t second_integer = 1;
  friend bool operator==(const ShortcutLabels&, const ShortcutLabels&) = default;
};

// The relay broker for Live Share: the parsed address, or the text saying why it was refused.
using RelayUrl = std::variant<relay::BrokerUrl, std::string>;

// Project key (identifier, else name) to the agent of that project's newest launch.
using LastAgentByProject = std::unordered_map<std::string, session::AgentKind>;

}  // namespace velbrin::app_boot
