#pragma once

// The subscriptions of the current application state, rebuilt after every batch of messages.

#include <optional>
#include <vector>

#include "app/app_state.h"
#include "app/event_filters.h"
#include "runtime/subscription.h"

namespace velbrin::app {

struct SubscriptionContext {
  bool isolated = false;
  bool update_client_configured = false;
};

// Pure in the state apart from the dock drag flag, which it rewrites for the pointer tracker.
std::vector<runtime::Subscription> build_subscriptions(const App& app, const SubscriptionContext& context);

// The claim the claim-aware filters are paired with: the overlay claim while held, else the
// focus claim when it names a window.
std::optional<ClaimWindow> claim_window(const App& app);

// True while a tab, tab-group or divider drag is under way in any window.
bool dock_drag_under_way(const App& app);

}  // namespace velbrin::app
