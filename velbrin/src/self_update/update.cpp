#include "app/family_updates.h"
#include "base/overloaded.h"
#include "self_update/update_jobs.h"
#include "workspace/shutdown.h"

namespace velbrin::app {
namespace {

// Checks may start only from these; every other state has a step under way or no channel.
bool startable(UpdateState state) {
  return state == UpdateState::Idle || state == UpdateState::UpToDate || state == UpdateState::Available ||
         state == UpdateState::Failed;
}

void show(App& app, UpdateState state, const UpdateInfo& info) {
  app.update_state = state;
  app.update_version = info.version;
  app.update_notes = info.notes;
  app.update_published = info.published;
}

UpdateInfo shown_release(const App& app) {
  return {app.update_version, app.update_notes, app.update_published};
}

void show_failure(App& app, std::string text) {
  app.update_state = UpdateState::Failed;
  app.update_failure = std::move(text);
}

class SelfUpdate {
 public:
  explicit SelfUpdate(UpdateScope& scope)
      : app_(scope.app),
        scope_(scope),
        jobs_(scope.context.update_jobs ? *scope.context.update_jobs : release_update_jobs()) {}

  Task check(const CheckForUpdates& request) {
    if (!startable(app_.update_state) || (!request.manual && !app_.auto_update)) return {};
    app_.prepared_update.reset();
    app_.update_state = UpdateState::Checking;
    return update_check_task(jobs_, app_.update_beta_channel, request.manual);
  }

  Task check_finished(UpdateCheckFinished& finished) {
    if (app_.update_state != UpdateState::Checking) return {};
    if (!finished.manual && !app_.auto_update) {
      app_.update_state = UpdateState::Idle;
      return {};
    }
    if (!finished.result) {
      if (finished.manual) {
        show_failure(app_, std::move(finished.result.error()));
      } else {
        app_.update_state = UpdateState::Idle;
      }
      return {};
    }
    if (!*finished.result) {
      app_.update_state = UpdateState::UpToDate;
      return {};
    }
    const UpdateInfo& info = **finished.result;
    if (!app_.auto_update) {
      show(app_, UpdateState::Available, info);
      return {};
    }
    show(app_, UpdateState::Downloading, info);
    return update_prepare_task(jobs_, info, app_.update_beta_channel, finished.manual);
  }

  Task prepared(UpdatePrepared& prepared) {
    if (app_.update_state != UpdateState::Downloading || prepared.info.version != app_.update_version)
      return {};
    if (!prepared.manual && !app_.auto_update) {
      show(app_, UpdateState::Available, prepared.info);
      return {};
    }
    if (!prepared.result) {
      if (prepared.manual) {
        show_failure(app_, std::move(prepared.result.error()));
      } else {
        show(app_, UpdateState::Available, prepared.info);
      }
      return {};
    }
    if (prepared.result->info.version != prepared.info.version) {
      show_failure(app_, "The downloaded update did not match the reviewed version. Check again.");
      return {};
    }
    app_.prepared_update = std::move(*prepared.result);
    show(app_, UpdateState::Ready, prepared.info);
    return {};
  }

  Task action_pressed() {
    if (app_.pending_shutdown) return {};
    if (app_.update_state == UpdateState::Ready) {
      std::optional<PreparedUpdate> prepared = std::exchange(app_.prepared_update, std::nullopt);
      if (!prepared) {
        show_failure(app_, "The prepared update is no longer available. Check again.");
        return {};
      }
      if (prepared->info.version != app_.update_version) {
        show_failure(app_, "The prepared update did not match the reviewed version. Check again.");
        return {};
      }
      app_.update_state = UpdateState::Confirming;
      return update_confirm_task(jobs_, std::move(*prepared), app_.update_beta_channel);
    }
    if (app_.update_state == UpdateState::Available) {
      const UpdateInfo info = shown_release(app_);
      app_.update_state = UpdateState::Downloading;
      return update_prepare_task(jobs_, info, app_.update_beta_channel, true);
    }
    return {};
  }

  Task confirmed(UpdateConfirmed& confirmed) {
    if (app_.update_state != UpdateState::Confirming) return {};
    if (!confirmed.result) {
      show_failure(app_, std::move(confirmed.result.error()));
      return {};
    }
    if (confirmed.result->info.version != app_.update_version) {
      show_failure(app_, "The confirmed update did not match the reviewed version. Check again.");
      return {};
    }
    const UpdateInfo info = confirmed.result->info;
    show(app_, UpdateState::Installing, info);
    auto install = std::make_shared<const Task>(update_install_task(jobs_, std::move(*confirmed.result)));
    return handlers::handle_close_requested(app_, RestartForUpdateAfterShutdown{info, std::move(install)},
                                            scope_.config_dir());
  }

  Task installer_result(UpdateInstallerResult& result) {
    if (!result.error) return handlers::exit_after_shutdown(app_, true);
    app_.pending_shutdown.reset();
    show_failure(app_, std::move(*result.error));
    return {};
  }

 private:
  App& app_;
  UpdateScope& scope_;
  UpdateJobs jobs_;
};

}  // namespace

Task update_family(UpdateScope& scope, FamilyMessage<SelfUpdateMessages>& message) {
  // An isolated session never checks, downloads or installs.
  const bool isolated = scope.context.isolated;
  SelfUpdate update(scope);
  return message.visit(Overloaded{
      [&](CheckForUpdates& request) { return isolated ? Task{} : update.check(request); },
      [&](UpdateCheckFinished& finished) { return isolated ? Task{} : update.check_finished(finished); },
      [&](UpdatePrepared& prepared) { return isolated ? Task{} : update.prepared(prepared); },
      [&](UpdateConfirmed& confirmed) { return isolated ? Task{} : update.confirmed(confirmed); },
      [&](UpdateActionPressed&) { return isolated ? Task{} : update.action_pressed(); },
      [&](UpdateInstallerResult& result) { return update.installer_result(result); },
  });
}

}  // namespace velbrin::app
