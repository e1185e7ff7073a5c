/*
 * Fills the join dialog's list of earlier sessions, checks their saved invites in the background,
 * and joins or forgets a chosen one. Session records come from the recent store while invites come
 * from the secret store, so the two can disagree and are matched by room id. Each load starts
 * probes marked with the dialog's generation; apply_saved_invite_probe drops answers whose mark no
 * longer fits. A room already open in a connected pane counts as connected without a probe.
 * Failures of the secret store are logged in detail, while the dialog shows a short fixed text.
 */
#include "live_share/recent_shares.h"

#include <cstdio>

#include "base/overloaded.h"
#include "live_share/join_dialog.h"
#include "live_share/messages.h"
#include "runtime/dock_actions.h"
#include "share_engine/joined_share.h"
#include "share_engine/saved_invites.h"

namespace velbrin::live_share {
namespace {

using runtime::Task;

void log_line(const char* prefix, const secrets::SecretStoreError& error) {
  std::fprintf(stderr, "[velbrin] %s%s\n", prefix, secrets::display_text(error).c_str());
}

// An uncertain answer becomes Undetermined and not Unavailable, so a failed check is not shown as
// a refused invite.
RecentShareStatus status_of(const share_engine::InviteProbeResult& result) {
  return std::visit(Overloaded{[](const share_engine::probe_result::Available&) {
                                 return RecentShareStatus{RecentShareState::Available, {}};
                               },
                               [](const share_engine::probe_result::Unavailable& r) {
                                 return RecentShareStatus{RecentShareState::Unavailable, r.text};
                               },
                               [](const share_engine::probe_result::Uncertain& r) {
                                 return RecentShareStatus{RecentShareState::Undetermined, r.text};
                               }},
                    result);
}

// Converts the probe's answer into the form the message carries; the overload of status_of below
// turns it into a row status on arrival. The two steps together must give the same status as the
// direct conversion above, which is used after a failed join.
InviteProbeOutcome outcome_of(const share_engine::InviteProbeResult& result) {
  return std::visit(Overloaded{[](const share_engine::probe_result::Available&) -> InviteProbeOutcome {
                                 return invite_probe::Reachable{};
                               },
                               [](const share_engine::probe_result::Unavailable& r) -> InviteProbeOutcome {
                                 return invite_probe::Rejected{r.text};
                               },
                               [](const share_engine::probe_result::Uncertain& r) -> InviteProbeOutcome {
                                 return invite_probe::Unreachable{r.text};
                               }},
                    result);
}

RecentShareStatus status_of(const InviteProbeOutcome& outcome) {
  return std::visit(Overloaded{[](const invite_probe::Reachable&) {
                                 return RecentShareStatus{RecentShareState::Available, {}};
                               },
                               [](const invite_probe::Rejected& r) {
                                 return RecentShareStatus{RecentShareState::Unavailable, r.text};
                               },
                               [](const invite_probe::Unreachable& r) {
                                 return RecentShareStatus{RecentShareState::Undetermined, r.text};
                               }},
                    outcome);
}

// Runs one probe as a job and reports through SavedInviteProbeResult whichever way it ends. The
// invite is moved into the job, while the room and generation are copied into both callbacks,
// because each answer needs them to find its row.
Task probe_task(std::string room, std::uint64_t generation, bool allow_loopback, relay::SecretText invite) {
  return runtime::job_task(
      [room, generation, allow_loopback, invite = std::move(invite)]() -> runtime::AppMessage {
        return SavedInviteProbeResult{
            outcome_of(share_engine::probe_saved_invite(invite.view(), allow_loopback)), room, generation};
      },
      [room, generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        // A job that fails says nothing about the invite, so it is reported as Unreachable, which
        // the row shows as Undetermined.
        return SavedInviteProbeResult{invite_probe::Unreachable{runtime::join_failure_text(failure)}, room,
                                      generation};
      });
}

// The saved invite of `room`, wiped when let go.
secrets::SecretResult<std::optional<relay::SecretText>> saved_invite(const runtime::SecretsState& secrets,
                                                                     std::string_view room) {
  // Having no store gives an empty value and not an error, so callers treat it like a missing
  // invite. They must tell three cases apart: an error, no invite and an invite.
  if (!secrets.secret_store) return std::optional<relay::SecretText>();
  return share_engine::read_saved_invite(*secrets.secret_store, room);
}

}  // namespace

// Both the room and a connected relay are required. A pane whose relay is reconnecting or has
// ended does not count, so its room can be probed or joined again.
std::optional<dock::PaneId> room_open_in_pane(const runtime::PanesState& panes, std::string_view room) {
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (session->joined && session->joined->handle().room_id.to_text() == room &&
        share_state::relay_connected(session->relay))
      return pane;
  }
  return std::nullopt;
}

// Changes the first row with this room and stops. A room without a row is ignored, which happens
// when a session is forgotten while its probe is still running.
void set_recent_share_status(JoinDialog& dialog, std::string_view room, RecentShareStatus status) {
  for (RecentShareRow& row : dialog.rows) {
    if (row.record.room_id == room) {
      row.status = std::move(status);
      return;
    }
  }
}

RecentShareStatus recent_status_after_failure(std::string_view error) {
  return status_of(share_engine::saved_invite_status(error));
}

Task load_recent_share_rows(LiveShareState& sharing, const runtime::PanesState& panes,
                            const runtime::SecretsState& secrets, bool isolated) {
  if (isolated || !sharing.join_dialog) return {};
  // Read before any probe is made, so that all probes of this load carry the same number and can
  // be recognised together later.
  const std::uint64_t generation = sharing.join_dialog->generation;
  std::vector<RecentShareRow> rows;
  std::vector<Task> probes;
  for (stores::RecentLiveShare& record : stores::load_recent_live_shares(sharing.recent_live_share_store)) {
    // Connected is the starting value and stays for a room open in a pane; for such a room neither
    // the secret store nor the network is asked.
    RecentShareStatus status{RecentShareState::Connected, {}};
    if (!room_open_in_pane(panes, record.room_id)) {
      auto invite = saved_invite(secrets, record.room_id);
      if (!invite) {
        log_line("failed to read recent Live Share invite for status check: ", invite.error());
        status = {RecentShareState::Undetermined, "Saved invite could not be read"};
      } else if (!*invite) {
        status = {RecentShareState::Unavailable, "Saved invite is missing"};
      } else {
        status = {RecentShareState::Checking, {}};
        probes.push_back(
            probe_task(record.room_id, generation, sharing.allow_insecure_loopback, std::move(**invite)));
      }
    }
    // The record is moved only here, since its room id is still needed above for the lookup, the
    // invite and the probe.
    rows.push_back({std::move(status), std::move(record)});
  }
  // The rows are put in place before the probes are handed back, so an answer finds its row
  // waiting.
  if (sharing.join_dialog && sharing.join_dialog->generation == generation)
    sharing.join_dialog->rows = std::move(rows);
  return runtime::batch_tasks(std::move(probes));
}

void apply_saved_invite_probe(LiveShareState& sharing, const runtime::PanesState& panes,
                              const SavedInviteProbeResult& probed) {
  // Drops answers for a closed dialog or an earlier load; without this a slow old probe could
  // overwrite a newer status.
  if (!sharing.join_dialog || sharing.join_dialog->generation != probed.attempt) return;
  // The row being joined keeps its Joining status. A late "available" would otherwise replace it
  // while the join is still running.
  if (sharing.join_dialog->joining_room == probed.room_id) return;
  // Asks again whether the room is open, because it may have been joined after the probe began. An
  // open pane outweighs whatever the probe found.
  set_recent_share_status(*sharing.join_dialog, probed.room_id,
                          room_open_in_pane(panes, probed.room_id)
                              ? RecentShareStatus{RecentShareState::Connected, {}}
                              : status_of(probed.outcome));
}

// Does nothing while a join is connecting, since the new generation set here is also the mark by
// which running work is matched to the dialog.
Task refresh_recent_shares(LiveShareState& sharing, const runtime::PanesState& panes,
                           const runtime::SecretsState& secrets, bool isolated) {
  if (!sharing.join_dialog || sharing.join_dialog->connecting) return {};
  std::uint64_t& counter = sharing.join_dialog_counter;
  // Skips 0 on overflow: after 18446744073709551615 the next number is 1, so a refresh never hands
  // out 0.
  counter = counter + 1 == 0 ? 1 : counter + 1;
  // Must come before the load below, which copies this number into the new probes; answers from
  // the earlier load stop matching from here on.
  sharing.join_dialog->generation = counter;
  sharing.join_dialog->error.reset();
  return load_recent_share_rows(sharing, panes, secrets, isolated);
}

Task join_recent_share(LiveShareState& sharing, runtime::WorkspaceState& workspace,
                       const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                       const runtime::SecretsState& secrets, const std::string& room, bool isolated) {
  // Checked before the other conditions, so a room already open is brought to the front even in
  // isolated mode or without a dialog. If the pane has no place in the workspace, only the dialog
  // closes.
  if (const std::optional<dock::PaneId> pane = room_open_in_pane(panes, room)) {
    close_join_dialog(sharing);
    if (const auto place = runtime::locate_pane(workspace, *pane))
      runtime::select_tab(workspace, place->window, place->group, place->index);
    return {};
  }
  if (isolated || !sharing.join_dialog || sharing.join_dialog->connecting) return {};
  auto invite = saved_invite(secrets, room);
  if (!invite) {
    log_line("failed to read recent Live Share invite: ", invite.error());
    // The row and the error box are both set: the row keeps the reason beside the session, and the
    // box explains why the press did nothing.
    set_recent_share_status(*sharing.join_dialog, room,
                            {RecentShareState::Undetermined, "Saved invite could not be read"});
    sharing.join_dialog->error = "The operating-system credential store is unavailable.";
    return {};
  }
  if (!*invite) {
    set_recent_share_status(*sharing.join_dialog, room,
                            {RecentShareState::Unavailable, "Saved invite is missing"});
    sharing.join_dialog->error = "The saved invite is missing. Paste a fresh invite or forget this session.";
    return {};
  }
  // submit_join_invite takes a string of its own and wipes it, so the secret is copied for it.
  // Passing the room ties the join to this row instead of the typed input.
  return submit_join_invite(sharing, agents, std::string((*invite)->view()), room);
}

// Removes the invite first and the session record second, and takes the row away only when both
// steps succeed. A failure on the way leaves the row in the list with an error, so the user can
// try again.
void forget_recent_share(LiveShareState& sharing, const runtime::SecretsState& secrets,
                         const std::string& room) {
  if (!sharing.join_dialog || sharing.join_dialog->connecting) return;
  JoinDialog& dialog = *sharing.join_dialog;
  // Read before deleting so that the invite can be put back later. If it cannot be read, nothing
  // has been removed yet and the function stops.
  auto kept = saved_invite(secrets, room);
  if (!kept) {
    log_line("failed to read recent Live Share invite before forget: ", kept.error());
    dialog.error = "The saved invite could not be removed.";
    return;
  }
  // Without a store there is no secret to delete, and forgetting goes on with the record alone.
  if (secrets.secret_store) {
    if (auto deleted = share_engine::forget_saved_invite(*secrets.secret_store, room); !deleted) {
      log_line("failed to forget recent Live Share invite: ", deleted.error());
      dialog.error = "The saved invite could not be removed.";
      return;
    }
  }
  if (!stores::forget_recent_live_share(sharing.recent_live_share_store, room)) {
    // The record is still there, so its invite is written back; otherwise the session would stay
    // listed but could not be joined. Nothing is restored if there was no invite before, and a
    // failed restore is only logged.
    if (*kept && secrets.secret_store) {
      if (auto restored = secrets.secret_store->set(share_engine::saved_invite_user(room), (*kept)->view());
          !restored)
        log_line("failed to restore a Live Share invite after metadata removal failed: ", restored.error());
    }
    dialog.error = "The saved invite could not be removed.";
    return;
  }
  // Taking the row out directly avoids a reload, which would probe all the remaining sessions
  // again.
  std::erase_if(dialog.rows, [&](const RecentShareRow& row) { return row.record.room_id == room; });
  dialog.error.reset();
}

}  // namespace velbrin::live_share
