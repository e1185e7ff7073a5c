#pragma once

// The Agent Bridge dialog's card: the role buttons, the Host, Client or local smoke test section
// with its status line, and the footer, over the dimmed backdrop that hides it. It only reads
// the form; every control sends an Agent Bridge dialog message.

#include "app_runtime/view_element.h"

namespace velbrin::view {

AppElement agent_bridge_dialog(const app::AgentBridgeDialog& dialog, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
