#pragma once

// Every message of the self-update client: checking, preparing, confirming and installing. The
// update function hands them here as one family.

#include <functional>
#include <memory>

#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "self_update/messages.h"
#include "self_update/state.h"
#include "self_update/update_jobs.h"

namespace velbrin::app {

struct SelfUpdateContext {
  bool isolated = false;  // an isolated session never checks, downloads or installs
  UpdateJobs jobs;
  // The program's shutdown that ends in the confirmed update's restart: the reviewed release and
  // its installer task.
  std::function<Task(UpdateInfo, std::shared_ptr<const Task>)> restart_after_shutdown;
  // The exit once the installer has started.
  std::function<Task()> exit_after_install;
  // The program's shutdown is the root's: the client only asks whether one is under way and ends
  // it when the installer did not start.
  std::function<bool()> shutting_down;
  std::function<void()> cancel_shutdown;
};

Task update_self_update(SelfUpdateState& update, FamilyMessage<SelfUpdateMessages>& message,
                        const SelfUpdateContext& context);

}  // namespace velbrin::app
