/*
 * Routes each Live Share message to the function that handles it and returns the task left to run,
 * if any. The handlers hold little logic: they pick the slices a function needs, wrap raw pane
 * slots in PaneId and move payloads out of the message. A connect spans several messages: a user's
 * request starts it, a result finishes it, and a timeout tick gives up on it once its time has run
 * out. Share and join follow this pattern side by side, each with its own dialog state.
 */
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

// message is taken by mutable reference because several handlers move from its payload, so the
// caller must treat it as used up afterwards. Handlers with nothing left to run return an empty
// Task, which gives the visitor one return type.
runtime::Task update_live_share(const LiveShareSlices& slices,
                                runtime::FamilyMessage<LiveShareMessages>& message,
                                const LiveShareContext& context) {
  return message.visit(Overloaded{
      [&](LiveShareAttachmentBatchStaged& staged) {
        return finish_attachment_batch(slices.panes, slices.sharing, slices.notice, std::move(staged));
      },
      [&](LiveShareDownloadStaged& staged) {
        return finish_relay_download(slices.panes, slices.notice, std::move(staged), context.desktop);
      },
      [&](OpenShareDialog& open) { return open_share_dialog(slices, dock::PaneId{open.pane_slot}); },
      [&](ShareUseAnotherServerToggled& toggled) {
        toggle_share_other_server(slices.sharing, toggled.on);
        // The state is read after the toggle instead of trusting toggled.on alone: the dialog may
        // be absent or the choice unchanged, and then there is no URL input to focus.
        if (!toggled.on || !slices.sharing.share_dialog || !slices.sharing.share_dialog->use_other_server)
          return runtime::Task{};
        return runtime::action_task(
            runtime::ToolkitAction{runtime::FocusTextInput{"velbrin-live-share-server-input", ""}});
      },
      [&](ShareServerChosen& chosen) {
        choose_share_server(slices.sharing, chosen.server);
        return runtime::Task{};
      },
      [&](ShareServerUrlChanged& changed) {
        edit_share_server_url(slices.sharing, std::move(changed.text));
        return runtime::Task{};
      },
      [&](ShareConnect&) { return start_sharing(slices, context.isolated); },
      [&](CancelShareDialog&) {
        // The cancel button and the backdrop both send this. The result is true only for a pending
        // connect, so closing an idle dialog shows no notice.
        if (close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers))
          runtime::show_status_notice(slices.notice,
                                      "Live Share connection canceled; terminal remains active");
        return runtime::Task{};
      },
      [&](ShareConnectResult& result) {
        finish_share_start(slices.sharing, slices.panes, slices.agents, slices.model_providers, slices.notice,
                           std::move(result), context.clipboard);
        return runtime::Task{};
      },
      [&](ShareConnectTimeoutTick&) {
        // A tick is only a prompt to look at the clock: with the 25-second limit, one that comes
        // 10 seconds into a connect does nothing. The dereferences of share_dialog rely on a true
        // result meaning that a dialog is open.
        if (share_connect_timed_out(slices.sharing, std::chrono::steady_clock::now()))
          expire_share_connect(slices.sharing, slices.panes, slices.agents, slices.model_providers,
                               dock::PaneId{slices.sharing.share_dialog->pane_slot},
                               slices.sharing.share_dialog->generation);
        return runtime::Task{};
      },
      [&](CopyShareBrowserLink& copy) {
        copy_share_browser_link(slices.workspace, slices.claims, slices.panes, slices.notice,
                                dock::PaneId{copy.pane_slot}, context.clipboard);
        return runtime::Task{};
      },
      [&](RotateShareInvite& rotate) {
        rotate_share_invite(slices.workspace, slices.claims, slices.panes, slices.notice,
                            dock::PaneId{rotate.pane_slot});
        return runtime::Task{};
      },
      [&](StopSharing& stop) {
        stop_sharing(slices.panes, slices.agents, slices.model_providers, slices.notice,
                     dock::PaneId{stop.pane_slot});
        return runtime::Task{};
      },
      [&](LeaveRelayedSession& leave) {
        leave_relayed_session(slices.panes, slices.agents, slices.model_providers, slices.notice,
                              dock::PaneId{leave.pane_slot});
        return runtime::Task{};
      },
      [&](OpenJoinDialog&) {
        // Closed before the join dialog opens, so the two don't stand open together.
        agents::close_launcher_overlay(slices.agents, slices.claims, slices.workspace);
        return open_join_dialog(slices, context.isolated);
      },
      [&](JoinInviteChanged& changed) {
        edit_join_invite(slices.sharing, std::move(changed.text));
        return runtime::Task{};
      },
      [&](SubmitJoinInvite&) { return join_with_invite(slices.sharing, slices.agents, context.isolated); },
      [&](JoinSavedInvite& join) {
        return join_recent_share(slices.sharing, slices.workspace, slices.panes, slices.agents,
                                 slices.secrets, join.room_id, context.isolated);
      },
      [&](ForgetSavedInvite& forget) {
        forget_recent_share(slices.sharing, slices.secrets, forget.room_id);
        return runtime::Task{};
      },
      [&](RecheckSavedInvites&) {
        return refresh_recent_shares(slices.sharing, slices.panes, slices.secrets, context.isolated);
      },
      [&](SavedInviteProbeResult& probed) {
        apply_saved_invite_probe(slices.sharing, slices.panes, probed);
        return runtime::Task{};
      },
      [&](CloseJoinDialog&) {
        close_join_dialog(slices.sharing);
        return runtime::Task{};
      },
      [&](JoinResult& result) { return finish_join(slices, std::move(result)); },
      [&](JoinConnectTimeoutTick&) {
        // Same scheme as the share tick, judged against the join dialog; a true result must mean
        // join_dialog is set, since its generation is read next.
        if (join_timed_out(slices.sharing, std::chrono::steady_clock::now()))
          expire_join_connect(slices.sharing, slices.sharing.join_dialog->generation);
        return runtime::Task{};
      },
      [&](RecentInviteSaved& saved) {
        // The join has already succeeded by now, so a failed save costs only the stored invite:
        // the cause goes to stderr and the user gets a shorter notice. Without an error nothing is
        // shown.
        if (saved.error) {
          std::fprintf(stderr, "[velbrin] joined Live Share but could not save recent invite: %s\n",
                       saved.error->c_str());
          runtime::show_status_notice(slices.notice, "joined live session; invite was not saved");
        }
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::live_share
