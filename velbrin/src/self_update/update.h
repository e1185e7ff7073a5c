#pragma once

// Every message of the self-update client: checking, preparing, confirming and installing. The
// update function hands them here as one family.

#include <functional>

#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "self_update/messages.h"
#include "self_update/state.h"
#include "self_update/update_jobs.h"
#include "workspace/state.h"

namespace velbrin::app {

struct SelfUpdateContext {
  bool isolated = false;  // an isolated session never checks, downloads or installs
  UpdateJobs jobs;
  // The program's shutdown that ends in the confirmed update's restart.
  std::function<Task(RestartForUpdateAfterShutdown)> restart_after_shutdown;
  // The exit once the installer has started.
  std::function<Task()> exit_after_install;
};

// The shutdown under way lives in the workspace's slice; the client only reads and ends it.
Task update_self_update(SelfUpdateState& update, WorkspaceState& workspace,
                        FamilyMessage<SelfUpdateMessages>& message, const SelfUpdateContext& context);

}  // namespace velbrin::app
