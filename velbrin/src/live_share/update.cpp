#include "live_share/update.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "live_share/join_dialog.h"
#include "live_share/recent_shares.h"
#include "live_share/relay_transfers.h"
#include "live_share/share_dialog.h"
#include "live_share/share_stop.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"

namespace velbrin::live_share {

runtime::Task update_live_share(LiveShareState& sharing, runtime::PanesState& panes,
                                agent_state::AgentsState& agents,
                                const model_providers::ModelProvidersState& model_providers,
                                runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                const runtime::LookState& look, const runtime::SecretsState& secrets,
                                runtime::StatusNoticeState& notice,
                                runtime::FamilyMessage<LiveShareMessages>& message,
                                const LiveShareContext& context) {
  return message.visit(Overloaded{
      [&](LiveShareAttachmentBatchStaged& staged) {
        return finish_attachment_batch(panes, sharing, notice, std::move(staged));
      },
      [&](LiveShareDownloadStaged& staged) {
        return finish_relay_download(panes, notice, std::move(staged), context.desktop);
      },
      [&](OpenShareDialog& open) {
        return open_share_dialog(sharing, workspace, claims, panes, agents, notice,
                                 dock::PaneId{open.pane_slot});
      },
      [&](ShareUseAnotherServerToggled& toggled) {
        toggle_share_other_server(sharing, toggled.on);
        if (!toggled.on || !sharing.share_dialog || !sharing.share_dialog->use_other_server)
          return runtime::Task{};
        return runtime::action_task(
            runtime::ToolkitAction{runtime::FocusTextInput{"velbrin-live-share-server-input", ""}});
      },
      [&](ShareServerChosen& chosen) {
        choose_share_server(sharing, chosen.server);
        return runtime::Task{};
      },
      [&](ShareServerUrlChanged& changed) {
        edit_share_server_url(sharing, std::move(changed.text));
        return runtime::Task{};
      },
      [&](ShareConnect&) {
        return start_sharing(sharing, panes, agents, model_providers, workspace, claims, notice,
                             context.isolated);
      },
      [&](CancelShareDialog&) {
        if (close_share_dialog(sharing, panes, agents, model_providers))
          runtime::show_status_notice(notice, "Live Share connection canceled; terminal remains active");
        return runtime::Task{};
      },
      [&](ShareConnectResult& result) {
        finish_share_start(sharing, panes, agents, model_providers, notice, std::move(result),
                           context.clipboard);
        return runtime::Task{};
      },
      [&](ShareConnectTimeoutTick&) {
        if (share_connect_timed_out(sharing, std::chrono::steady_clock::now()))
          expire_share_connect(sharing, panes, agents, model_providers,
                               dock::PaneId{sharing.share_dialog->pane_slot},
                               sharing.share_dialog->generation);
        return runtime::Task{};
      },
      [&](CopyShareBrowserLink& copy) {
        copy_share_browser_link(workspace, claims, panes, notice, dock::PaneId{copy.pane_slot},
                                context.clipboard);
        return runtime::Task{};
      },
      [&](RotateShareInvite& rotate) {
        rotate_share_invite(workspace, claims, panes, notice, dock::PaneId{rotate.pane_slot});
        return runtime::Task{};
      },
      [&](StopSharing& stop) {
        stop_sharing(panes, agents, model_providers, notice, dock::PaneId{stop.pane_slot});
        return runtime::Task{};
      },
      [&](LeaveRelayedSession& leave) {
        leave_relayed_session(panes, agents, model_providers, notice, dock::PaneId{leave.pane_slot});
        return runtime::Task{};
      },
      [&](OpenJoinDialog&) {
        agents::close_launcher_overlay(agents, claims, workspace);
        return open_join_dialog(sharing, workspace, panes, agents, model_providers, secrets,
                                context.isolated);
      },
      [&](JoinInviteChanged& changed) {
        edit_join_invite(sharing, std::move(changed.text));
        return runtime::Task{};
      },
      [&](SubmitJoinInvite&) { return join_with_invite(sharing, agents, context.isolated); },
      [&](JoinSavedInvite& join) {
        return join_recent_share(sharing, workspace, panes, agents, secrets, join.room_id, context.isolated);
      },
      [&](ForgetSavedInvite& forget) {
        forget_recent_share(sharing, secrets, forget.room_id);
        return runtime::Task{};
      },
      [&](RecheckSavedInvites&) { return refresh_recent_shares(sharing, panes, secrets, context.isolated); },
      [&](SavedInviteProbeResult& probed) {
        apply_saved_invite_probe(sharing, panes, probed);
        return runtime::Task{};
      },
      [&](CloseJoinDialog&) {
        close_join_dialog(sharing);
        return runtime::Task{};
      },
      [&](JoinResult& result) {
        return finish_join(sharing, workspace, panes, agents, look, secrets, notice, std::move(result));
      },
      [&](JoinConnectTimeoutTick&) {
        if (join_timed_out(sharing, std::chrono::steady_clock::now()))
          expire_join_connect(sharing, sharing.join_dialog->generation);
        return runtime::Task{};
      },
      [&](RecentInviteSaved& saved) {
        if (saved.error) {
          std::fprintf(stderr, "[velbrin] joined Live Share but could not save recent invite: %s\n",
                       saved.error->c_str());
          runtime::show_status_notice(notice, "joined live session; invite was not saved");
        }
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::live_share
