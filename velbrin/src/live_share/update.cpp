#include "live_share/update.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "live_share/join_dialog.h"
#include "live_share/recent_shares.h"
#include "live_share/relay_transfers.h"
#include "live_share/share_dialog.h"
#include "live_share/share_stop.h"
#include "panes/attachments.h"

namespace velbrin::app {

Task update_live_share(LiveShareState& sharing, PanesState& panes, AgentsState& agents,
                       const ModelProvidersState& model_providers, WorkspaceState& workspace,
                       InputClaimsState& claims, const LookState& look, const SecretsState& secrets,
                       StatusNoticeState& notice, FamilyMessage<LiveShareMessages>& message,
                       const LiveShareContext& context) {
  return message.visit(Overloaded{
      [&](AttachmentUploadDone& done) {
        handlers::finish_attachment_upload(panes, agents, notice, std::move(done));
        return Task{};
      },
      [&](LiveShareAttachmentBatchStaged& staged) {
        return handlers::finish_attachment_batch(panes, sharing, notice, std::move(staged));
      },
      [&](LiveShareDownloadStaged& staged) {
        return handlers::finish_relay_download(panes, notice, std::move(staged), context.desktop);
      },
      [&](OpenShareDialog& open) {
        return handlers::open_share_dialog(sharing, workspace, claims, panes, agents, notice,
                                           PaneId{open.pane_slot});
      },
      [&](ShareUseAnotherServerToggled& toggled) {
        handlers::toggle_share_other_server(sharing, toggled.on);
        if (!toggled.on || !sharing.share_dialog || !sharing.share_dialog->use_other_server) return Task{};
        return action_task(ToolkitAction{FocusTextInput{"velbrin-live-share-server-input", ""}});
      },
      [&](ShareServerChosen& chosen) {
        handlers::choose_share_server(sharing, chosen.server);
        return Task{};
      },
      [&](ShareServerUrlChanged& changed) {
        handlers::edit_share_server_url(sharing, std::move(changed.text));
        return Task{};
      },
      [&](ShareConnect&) {
        return handlers::start_sharing(sharing, panes, agents, model_providers, workspace, claims, notice,
                                       context.isolated);
      },
      [&](CancelShareDialog&) {
        if (handlers::close_share_dialog(sharing, panes, agents, model_providers))
          show_status_notice(notice, "Live Share connection canceled; terminal remains active");
        return Task{};
      },
      [&](ShareConnectResult& result) {
        handlers::finish_share_start(sharing, panes, agents, model_providers, notice, std::move(result),
                                     context.clipboard);
        return Task{};
      },
      [&](ShareConnectTimeoutTick&) {
        if (handlers::share_connect_timed_out(sharing, std::chrono::steady_clock::now()))
          handlers::expire_share_connect(sharing, panes, agents, model_providers,
                                         PaneId{sharing.share_dialog->pane_slot},
                                         sharing.share_dialog->generation);
        return Task{};
      },
      [&](CopyShareBrowserLink& copy) {
        handlers::copy_share_browser_link(workspace, claims, panes, notice, PaneId{copy.pane_slot},
                                          context.clipboard);
        return Task{};
      },
      [&](RotateShareInvite& rotate) {
        handlers::rotate_share_invite(workspace, claims, panes, notice, PaneId{rotate.pane_slot});
        return Task{};
      },
      [&](StopSharing& stop) {
        handlers::stop_sharing(panes, agents, model_providers, notice, PaneId{stop.pane_slot});
        return Task{};
      },
      [&](LeaveRelayedSession& leave) {
        handlers::leave_relayed_session(panes, agents, model_providers, notice, PaneId{leave.pane_slot});
        return Task{};
      },
      [&](OpenJoinDialog&) {
        handlers::close_launcher_overlay(agents, claims, workspace);
        return handlers::open_join_dialog(sharing, workspace, panes, agents, model_providers, secrets,
                                          context.isolated);
      },
      [&](JoinInviteChanged& changed) {
        handlers::edit_join_invite(sharing, std::move(changed.text));
        return Task{};
      },
      [&](SubmitJoinInvite&) { return handlers::join_with_invite(sharing, agents, context.isolated); },
      [&](JoinSavedInvite& join) {
        return handlers::join_recent_share(sharing, workspace, panes, agents, secrets, join.room_id,
                                           context.isolated);
      },
      [&](ForgetSavedInvite& forget) {
        handlers::forget_recent_share(sharing, secrets, forget.room_id);
        return Task{};
      },
      [&](RecheckSavedInvites&) {
        return handlers::refresh_recent_shares(sharing, panes, secrets, context.isolated);
      },
      [&](SavedInviteProbeResult& probed) {
        handlers::apply_saved_invite_probe(sharing, panes, probed);
        return Task{};
      },
      [&](CloseJoinDialog&) {
        handlers::close_join_dialog(sharing);
        return Task{};
      },
      [&](JoinResult& result) {
        return handlers::finish_join(sharing, workspace, panes, agents, look, secrets, notice,
                                     std::move(result));
      },
      [&](JoinConnectTimeoutTick&) {
        if (handlers::join_timed_out(sharing, std::chrono::steady_clock::now()))
          handlers::expire_join_connect(sharing, sharing.join_dialog->generation);
        return Task{};
      },
      [&](RecentInviteSaved& saved) {
        if (saved.error) {
          std::fprintf(stderr, "[velbrin] joined Live Share but could not save recent invite: %s\n",
                       saved.error->c_str());
          show_status_notice(notice, "joined live session; invite was not saved");
        }
        return Task{};
      },
  });
}

}  // namespace velbrin::app
