#pragma once

// The payload records of the application messages, and the few small ones that belong to no
// subsystem of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "agents/launcher/launch_records.h"
#include "agents/status/status_records.h"
#include "app/ids.h"
#include "app/outcome.h"
#include "app/runtime_event.h"
#include "app/terminal_event.h"
#include "app/text_editor_action.h"
#include "bridge/dialog_messages.h"
#include "live_share/job_results.h"
#include "model_providers/provider_records.h"
#include "native_surface/job_results.h"
#include "orchestrator/panel_records.h"
#include "orchestrator/session_host_request.h"
#include "panes/file_open_records.h"
#include "project_catalog/folder_listings.h"
#include "projects/catalog.h"
#include "scheduled_input/schedule_records.h"
#include "self_update/offer_records.h"
#include "settings/settings.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::app {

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

}  // namespace velbrin::app
