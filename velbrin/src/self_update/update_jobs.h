#pragma once

// The four blocking steps of the self-update flow, one job each: check the channel, download and
// verify the chosen version, confirm that the prepared release is still current, and install it.
// The update function starts them as tasks; tests hand in their own.

#include <functional>
#include <optional>
#include <string>

#include "runtime/outcome.h"
#include "runtime/task.h"
#include "self_update/offer_records.h"

namespace velbrin::self_update {

struct UpdateJobs {
  std::function<runtime::Outcome<std::optional<UpdateInfo>>(bool beta)> check;
  std::function<runtime::Outcome<PreparedUpdate>(const std::string& version, bool beta)> prepare;
  std::function<runtime::Outcome<PreparedUpdate>(PreparedUpdate prepared, bool beta)> confirm;
  // Success: the new program runs and this one may end.
  std::function<runtime::Outcome<void>(PreparedUpdate prepared)> install;
};

// The jobs through the build's release channel, the cache folder and the installed program.
UpdateJobs release_update_jobs();

// Each task yields its step's message; a job that fails by a panic yields the step's error.
runtime::Task update_check_task(const UpdateJobs& jobs, bool beta, bool manual);
runtime::Task update_prepare_task(const UpdateJobs& jobs, UpdateInfo info, bool beta, bool manual);
runtime::Task update_confirm_task(const UpdateJobs& jobs, PreparedUpdate prepared, bool beta);
runtime::Task update_install_task(const UpdateJobs& jobs, PreparedUpdate prepared);

}  // namespace velbrin::self_update
