/*
 * Moves the self-update state from step to step as messages arrive. A check leads to a download,
 * the verified download waits for the user's press, the press asks for a confirmation, and a
 * confirmed release goes to the program's shutdown together with its install task. The check,
 * prepare and confirm results count only while the state is still the one their job runs under, so
 * a late answer changes nothing. An empty task means there is nothing further to run.
 */
#include "self_update/update.h"

#include "base/overloaded.h"

namespace velbrin::self_update {
namespace {

void show(SelfUpdateState& state, UpdateState shown, const UpdateInfo& info) {
  state.update_state = shown;
  state.update_version = info.version;
  state.update_notes = info.notes;
  state.update_published = info.published;
}

UpdateInfo shown_release(const SelfUpdateState& state) {
  return {state.update_version, state.update_notes, state.update_published};
}

// Leaves the shown version, notes and date alone. Failed admits a new check, so the client can
// start over from here.
void show_failure(SelfUpdateState& state, std::string text) {
  state.update_state = UpdateState::Failed;
  state.update_failure = std::move(text);
}

// The client's steps over its own slice; the shutdown they end in is the root's.
class SelfUpdate {
 public:
  SelfUpdate(SelfUpdateState& state, const UpdateJobs& jobs) : state_(state), jobs_(jobs) {}

  // A manual request passes even with auto_update off; an automatic one needs it on. Both are
  // dropped while another step is under way, which keeps a second job from starting beside the
  // first.
  runtime::Task check(const CheckForUpdates& request) {
    if (!update_state_admits_check(state_.update_state) || (!request.manual && !state_.auto_update))
      return {};
    // A download from an earlier round must not be installed under the release this check finds.
    state_.prepared_update.reset();
    state_.update_state = UpdateState::Checking;
    return update_check_task(jobs_, state_.update_beta_channel, request.manual);
  }

  runtime::Task check_finished(UpdateCheckFinished& finished) {
    if (state_.update_state != UpdateState::Checking) return {};
    // The setting may have been turned off while the check ran. An automatic result is then
    // discarded, but a manual one is still shown.
    if (!finished.manual && !state_.auto_update) {
      state_.update_state = UpdateState::Idle;
      return {};
    }
    // The result has two layers: an error, or an optional release that is empty when nothing newer
    // exists. Only a check the user asked for shows its error; an automatic one returns quietly to
    // Idle.
    if (!finished.result) {
      if (finished.manual) {
        show_failure(state_, std::move(finished.result.error()));
      } else {
        state_.update_state = UpdateState::Idle;
      }
      return {};
    }
    if (!*finished.result) {
      state_.update_state = UpdateState::UpToDate;
      return {};
    }
    const UpdateInfo& info = **finished.result;
    // Reached with auto_update off only by a manual check, which stops at Available and leaves the
    // download to action_pressed.
    if (!state_.auto_update) {
      show(state_, UpdateState::Available, info);
      return {};
    }
    show(state_, UpdateState::Downloading, info);
    return update_prepare_task(jobs_, info, state_.update_beta_channel, finished.manual);
  }

  runtime::Task prepared(UpdatePrepared& prepared) {
    // The version test drops a download made for a release other than the one now shown.
    if (state_.update_state != UpdateState::Downloading || prepared.info.version != state_.update_version)
      return {};
    if (!prepared.manual && !state_.auto_update) {
      show(state_, UpdateState::Available, prepared.info);
      return {};
    }
    if (!prepared.result) {
      if (prepared.manual) {
        show_failure(state_, std::move(prepared.result.error()));
      } else {
        // An automatic download that fails falls back to Available, so the user can still start it
        // by hand and then see the error.
        show(state_, UpdateState::Available, prepared.info);
      }
      return {};
    }
    if (prepared.result->info.version != prepared.info.version) {
      show_failure(state_, "The downloaded update did not match the reviewed version. Check again.");
      return {};
    }
    state_.prepared_update = std::move(*prepared.result);
    show(state_, UpdateState::Ready, prepared.info);
    return {};
  }

  runtime::Task action_pressed() {
    if (state_.update_state == UpdateState::Ready) {
      // Takes the download out of the state before any test, so each path from here leaves none
      // behind and a failure calls for a new check.
      std::optional<PreparedUpdate> prepared = std::exchange(state_.prepared_update, std::nullopt);
      if (!prepared) {
        show_failure(state_, "The prepared update is no longer available. Check again.");
        return {};
      }
      if (prepared->info.version != state_.update_version) {
        show_failure(state_, "The prepared update did not match the reviewed version. Check again.");
        return {};
      }
      state_.update_state = UpdateState::Confirming;
      return update_confirm_task(jobs_, std::move(*prepared), state_.update_beta_channel);
    }
    if (state_.update_state == UpdateState::Available) {
      const UpdateInfo info = shown_release(state_);
      state_.update_state = UpdateState::Downloading;
      // Marked manual, so the result is kept with auto_update off and a failure is shown.
      return update_prepare_task(jobs_, info, state_.update_beta_channel, true);
    }
    return {};
  }

  // The restart that installs the confirmed update, once it matches the reviewed release.
  runtime::Task confirmed(UpdateConfirmed& confirmed, const SelfUpdateContext& context) {
    if (state_.update_state != UpdateState::Confirming) return {};
    if (!confirmed.result) {
      show_failure(state_, std::move(confirmed.result.error()));
      return {};
    }
    if (confirmed.result->info.version != state_.update_version) {
      show_failure(state_, "The confirmed update did not match the reviewed version. Check again.");
      return {};
    }
    // Copied because the confirmed result is moved into the install task below, while the release
    // is still needed for the restart.
    const UpdateInfo info = confirmed.result->info;
    show(state_, UpdateState::Installing, info);
    // The install task is handed to the restart instead of being returned, so that the program's
    // shutdown comes before it.
    auto install =
        std::make_shared<const runtime::Task>(update_install_task(jobs_, std::move(*confirmed.result)));
    return context.restart_after_shutdown(info, std::move(install));
  }

  void installer_failed(std::string error) { show_failure(state_, std::move(error)); }

 private:
  SelfUpdateState& state_;
  const UpdateJobs& jobs_;
};

}  // namespace

runtime::Task update_self_update(SelfUpdateState& update_state,
                                 runtime::FamilyMessage<SelfUpdateMessages>& message,
                                 const SelfUpdateContext& context) {
  // An isolated session ignores each message except the installer's result, which is handled below
  // without this test.
  const bool isolated = context.isolated;
  SelfUpdate update(update_state, context.jobs);
  return message.visit(Overloaded{
      [&](CheckForUpdates& request) { return isolated ? runtime::Task{} : update.check(request); },
      [&](UpdateCheckFinished& finished) {
        return isolated ? runtime::Task{} : update.check_finished(finished);
      },
      [&](UpdatePrepared& prepared) { return isolated ? runtime::Task{} : update.prepared(prepared); },
      [&](UpdateConfirmed& confirmed) {
        return isolated ? runtime::Task{} : update.confirmed(confirmed, context);
      },
      [&](UpdateActionPressed&) {
        return isolated || context.shutting_down() ? runtime::Task{} : update.action_pressed();
      },
      [&](UpdateInstallerResult& result) {
        // No error means the installer has started, so the program exits. Otherwise the shutdown
        // is called off first, and the session goes on with the failure shown.
        if (!result.error) return context.exit_after_install();
        context.cancel_shutdown();
        update.installer_failed(std::move(*result.error));
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::self_update
