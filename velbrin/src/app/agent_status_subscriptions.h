#pragma once

// The agent status rows of the subscriptions: the local status poll (while the Agent Dock shows,
// a pane is shared or a scheduled input waits on an agent), the remote dock statistics poll of
// panes on SSH hosts (while the dock shows or a pane is shared) and the OpenCode status poll.

#include <optional>
#include <vector>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/subscription.h"
#include "app_streams/local_status_target.h"
#include "app_streams/opencode_sessions_stream.h"

namespace velbrin::app {

// The local targets the subscription polls; empty when none is wanted now.
std::vector<app_streams::LocalStatusTarget> local_status_watch(const App& app, bool isolated);

AppMessage opencode_status_message(app_streams::OpenCodeStatuses<OpenCodeSessionStatus> statuses);

std::optional<Subscription> local_agent_status_row(const App& app, bool isolated);
std::optional<Subscription> opencode_status_row(const App& app, bool isolated);
std::optional<Subscription> remote_agent_status_row(const App& app, bool isolated);

}  // namespace velbrin::app
