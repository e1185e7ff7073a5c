#pragma once

// Every message of the self-update client: checking, preparing, confirming and installing. The
// update function hands them here as one family.

#include <functional>
#include <memory>

#include "runtime/message_family.h"
#include "runtime/task.h"
#include "self_update/messages.h"
#include "self_update/state.h"
#include "self_update/update_jobs.h"

namespace velbrin::self_update {

struct SelfUpdateContext {
  bool isolated = false;  // an isolated session never checks, downloads or installs
  UpdateJobs jobs;
  // The program's shutdown that ends in the confirmed update's restart: the reviewed release and
  // its installer task.
  std::function<runtime::Task(UpdateInfo, std::shared_ptr<const runtime::Task>)> restart_after_shutdown;
  // The exit once the installer has started.
  std::function<runtime::Task()> exit_after_install;
  // The program's shutdown is the root's: the client only asks whether one is under way and ends
  // it when the installer did not start.
  std::function<bool()> shutting_down;
  std::function<void()> cancel_shutdown;
};

runtime::Task update_self_update(SelfUpdateState& update, runtime::FamilyMessage<SelfUpdateMessages>& message,
                                 const SelfUpdateContext& context);

}  // namespace velbrin::self_update
