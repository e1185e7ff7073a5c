#pragma once

// The four blocking steps of the self-update flow, one job each: check the channel, download and
// verify the chosen version, confirm that the prepared release is still current, and install it.
// The update function starts them as tasks; tests hand in their own.

#include <functional>
#include <optional>
#include <string>

#include "app_runtime/outcome.h"
#include "app_runtime/task.h"
#include "self_update/offer_records.h"

namespace velbrin::app {

struct UpdateJobs {
  std::function<Outcome<std::optional<UpdateInfo>>(bool beta)> check;
  std::function<Outcome<PreparedUpdate>(const std::string& version, bool beta)> prepare;
  std::function<Outcome<PreparedUpdate>(PreparedUpdate prepared, bool beta)> confirm;
  // Success: the new program runs and this one may end.
  std::function<Outcome<void>(PreparedUpdate prepared)> install;
};

// The jobs through the build's release channel, the cache folder and the installed program.
UpdateJobs release_update_jobs();

// Each task yields its step's message; a job that fails by a panic yields the step's error.
Task update_check_task(const UpdateJobs& jobs, bool beta, bool manual);
Task update_prepare_task(const UpdateJobs& jobs, UpdateInfo info, bool beta, bool manual);
Task update_confirm_task(const UpdateJobs& jobs, PreparedUpdate prepared, bool beta);
Task update_install_task(const UpdateJobs& jobs, PreparedUpdate prepared);

}  // namespace velbrin::app
