#pragma once

// The subscriptions of the current application state, rebuilt after every batch of messages.

#include <vector>

#include "app/app_state.h"
#include "app/subscription.h"

namespace velbrin::app {

struct SubscriptionContext {
  bool isolated = false;
  bool update_client_configured = false;
};

// Pure in the state apart from the dock drag flag, which it rewrites for the pointer tracker.
std::vector<Subscription> build_subscriptions(const App& app, const SubscriptionContext& context);

// Whether an automatic update check may start from this state.
bool update_state_admits_check(UpdateState state);

}  // namespace velbrin::app
