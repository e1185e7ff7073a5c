#include "self_update/update_jobs.h"

#include "app_paths/app_paths.h"
#include "base/program_version.h"
#include "release_channel/release_channel.h"
#include "self_update/messages.h"
#include "self_update/program_install.h"
#include "self_update/update_client.h"

namespace velbrin::self_update {
namespace {

self_update::ClientSettings client_settings() {
  const release_channel::ReleaseChannel channel = release_channel::release_channel();
  self_update::ClientSettings settings;
  settings.endpoint_template = channel.endpoint_template;
  settings.public_key = channel.public_key;
  settings.running_version = std::string(kProgramVersion);
  ensure_app_paths();
  settings.cache_dir = app_paths().cache_dir;
  return settings;
}

std::string failed_text(std::string_view prefix, const runtime::JoinFailure& failure) {
  return std::string(prefix) + runtime::join_failure_text(failure);
}

}  // namespace

UpdateJobs release_update_jobs() {
  UpdateJobs jobs;
  jobs.check = [](bool beta) -> runtime::Outcome<std::optional<UpdateInfo>> {
    auto found = self_update::check_for_update(client_settings(), beta);
    if (!found) return fail(found.error());
    if (!*found) return std::optional<UpdateInfo>();
    return std::optional<UpdateInfo>(self_update::format_release_metadata(**found));
  };
  jobs.prepare = [](const std::string& version, bool beta) {
    return self_update::prepare_update(client_settings(), beta, version);
  };
  jobs.confirm = [](PreparedUpdate prepared, bool beta) {
    return self_update::confirm_prepared_update(client_settings(), beta, std::move(prepared));
  };
  jobs.install = [](PreparedUpdate prepared) -> runtime::Outcome<void> {
    self_update::ClientSettings settings = client_settings();
    auto program = self_update::installed_program();
    if (!program) return fail("Failed to install update " + prepared.info.version + ": " + program.error());
    settings.program = std::move(*program);
    return self_update::install_prepared_update(settings, std::move(prepared));
  };
  return jobs;
}

runtime::Task update_check_task(const UpdateJobs& jobs, bool beta, bool manual) {
  return runtime::job_task(
      [check = jobs.check, beta, manual] {
        return runtime::AppMessage(UpdateCheckFinished{check(beta), manual});
      },
      [manual](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(
            UpdateCheckFinished{fail(failed_text("Update check task failed: ", failure)), manual});
      });
}

runtime::Task update_prepare_task(const UpdateJobs& jobs, UpdateInfo info, bool beta, bool manual) {
  return runtime::job_task(
      [prepare = jobs.prepare, info, beta, manual] {
        return runtime::AppMessage(UpdatePrepared{prepare(info.version, beta), info, manual});
      },
      [info, manual](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(
            UpdatePrepared{fail(failed_text("Update download task failed: ", failure)), info, manual});
      });
}

runtime::Task update_confirm_task(const UpdateJobs& jobs, PreparedUpdate prepared, bool beta) {
  return runtime::job_task([confirm = jobs.confirm, prepared = std::move(prepared),
                            beta] { return runtime::AppMessage(UpdateConfirmed{confirm(prepared, beta)}); },
                           [](const runtime::JoinFailure& failure) {
                             return runtime::AppMessage(UpdateConfirmed{
                                 fail(failed_text("Update confirmation task failed: ", failure))});
                           });
}

runtime::Task update_install_task(const UpdateJobs& jobs, PreparedUpdate prepared) {
  return runtime::job_task(
      [install = jobs.install, prepared = std::move(prepared)] {
        auto installed = install(prepared);
        return runtime::AppMessage(
            UpdateInstallerResult{installed ? std::nullopt : std::optional(installed.error())});
      },
      [](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(
            UpdateInstallerResult{failed_text("Update installer task failed: ", failure)});
      });
}

}  // namespace velbrin::self_update
