#include "app/family_updates.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "agents/launcher/overlay.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "base/overloaded.h"
#include "live_share/join_dialog.h"
#include "live_share/recent_shares.h"
#include "live_share/relay_transfers.h"
#include "live_share/share_dialog.h"
#include "live_share/share_stop.h"
#include "panes/attachments.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<LiveShareMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](AttachmentUploadDone& done) {
        handlers::finish_attachment_upload(app, app, app, std::move(done));
        return Task{};
      },
      [&](LiveShareAttachmentBatchStaged& staged) {
        return handlers::finish_attachment_batch(app, app, app, std::move(staged));
      },
      [&](LiveShareDownloadStaged& staged) {
        return handlers::finish_relay_download(app, app, std::move(staged), context.desktop);
      },
      [&](OpenShareDialog& open) {
        return handlers::open_share_dialog(app, app, app, app, app, app, PaneId{open.pane_slot});
      },
      [&](ShareUseAnotherServerToggled& toggled) {
        handlers::toggle_share_other_server(app, toggled.on);
        if (!toggled.on || !app.share_dialog || !app.share_dialog->use_other_server) return Task{};
        return action_task(ToolkitAction{FocusTextInput{"velbrin-live-share-server-input", ""}});
      },
      [&](ShareServerChosen& chosen) {
        handlers::choose_share_server(app, chosen.server);
        return Task{};
      },
      [&](ShareServerUrlChanged& changed) {
        handlers::edit_share_server_url(app, std::move(changed.text));
        return Task{};
      },
      [&](ShareConnect&) {
        return handlers::start_sharing(app, app, app, app, app, app, app, context.isolated);
      },
      [&](CancelShareDialog&) {
        if (handlers::close_share_dialog(app, app, app, app))
          show_status_notice(app, "Live Share connection canceled; terminal remains active");
        return Task{};
      },
      [&](ShareConnectResult& result) {
        handlers::finish_share_start(app, app, app, app, app, std::move(result), context.clipboard);
        return Task{};
      },
      [&](ShareConnectTimeoutTick&) {
        if (handlers::share_connect_timed_out(app, std::chrono::steady_clock::now()))
          handlers::expire_share_connect(app, app, app, app, PaneId{app.share_dialog->pane_slot},
                                         app.share_dialog->generation);
        return Task{};
      },
      [&](CopyShareBrowserLink& copy) {
        handlers::copy_share_browser_link(app, app, app, app, PaneId{copy.pane_slot}, context.clipboard);
        return Task{};
      },
      [&](RotateShareInvite& rotate) {
        handlers::rotate_share_invite(app, app, app, app, PaneId{rotate.pane_slot});
        return Task{};
      },
      [&](StopSharing& stop) {
        handlers::stop_sharing(app, app, app, app, PaneId{stop.pane_slot});
        return Task{};
      },
      [&](LeaveRelayedSession& leave) {
        handlers::leave_relayed_session(app, app, app, app, PaneId{leave.pane_slot});
        return Task{};
      },
      [&](OpenJoinDialog&) {
        handlers::close_launcher_overlay(app);
        return handlers::open_join_dialog(app, app, app, app, app, app, context.isolated);
      },
      [&](JoinInviteChanged& changed) {
        handlers::edit_join_invite(app, std::move(changed.text));
        return Task{};
      },
      [&](SubmitJoinInvite&) { return handlers::join_with_invite(app, app, context.isolated); },
      [&](JoinSavedInvite& join) {
        return handlers::join_recent_share(app, app, app, app, app, join.room_id, context.isolated);
      },
      [&](ForgetSavedInvite& forget) {
        handlers::forget_recent_share(app, app, forget.room_id);
        return Task{};
      },
      [&](RecheckSavedInvites&) { return handlers::refresh_recent_shares(app, app, app, context.isolated); },
      [&](SavedInviteProbeResult& probed) {
        handlers::apply_saved_invite_probe(app, app, probed);
        return Task{};
      },
      [&](CloseJoinDialog&) {
        handlers::close_join_dialog(app);
        return Task{};
      },
      [&](JoinResult& result) {
        return handlers::finish_join(app, app, app, app, app, app, app, std::move(result));
      },
      [&](JoinConnectTimeoutTick&) {
        if (handlers::join_timed_out(app, std::chrono::steady_clock::now()))
          handlers::expire_join_connect(app, app.join_dialog->generation);
        return Task{};
      },
      [&](RecentInviteSaved& saved) {
        if (saved.error) {
          std::fprintf(stderr, "[velbrin] joined Live Share but could not save recent invite: %s\n",
                       saved.error->c_str());
          show_status_notice(app, "joined live session; invite was not saved");
        }
        return Task{};
      },
  });
}

}  // namespace velbrin::app
