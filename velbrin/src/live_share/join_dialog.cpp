/*
 * Runs the join dialog from opening to a new tab. A typed or recent invite is parsed, a blocking
 * job joins the share, and its result comes back as a message that either becomes a pane in the
 * window the dialog was opened for or leaves an error in the dialog. The dialog's state ties these
 * steps together: its connecting flag admits one join at a time, its generation marks which dialog
 * a result belongs to, and its abort flag is shared with the job. Text that holds an invite is
 * overwritten before it is let go.
 */
#include "live_share/join_dialog.h"

#include <filesystem>
#include <string_view>

#include "agents/session_palette.h"
#include "live_share/messages.h"
#include "live_share/recent_shares.h"
#include "live_share/share_dialog.h"
#include "pane_table/terminal_settings.h"
#include "panes/pane_state_cleanup.h"
#include "panes/session_lists.h"
#include "panes/staging_folder.h"
#include "panes/terminal_sizes.h"
#include "redraw/redraw_signal.h"
#include "relay/invite.h"
#include "runtime/generation_counter.h"
#include "runtime/status_notice.h"
#include "share_engine/invite_input.h"
#include "share_engine/joined_share.h"
#include "share_engine/recent_share_job.h"

namespace velbrin::live_share {
namespace {

using runtime::Task;

constexpr std::string_view kBlank = " \t\r\n\f\v";

// Overwrites the whole capacity, not just the current length, so the tail of an earlier, longer
// text goes too. `clear` alone would leave the characters in memory.
void wipe_text(std::string& text) {
  relay::wipe_memory(text.data(), text.capacity());
  text.clear();
}

// Raises the flag without waiting for the job, which looks at it only after `join_share` has
// returned. The job holds its own reference, so dropping this one is fine.
void abort_join_task(JoinDialog& dialog) {
  if (dialog.task) dialog.task->store(true);
  dialog.task.reset();
}

// Gives up the join in progress, keeping the dialog open with `error`; the recent session it
// came from shows what the error means for it.
void end_join(JoinDialog& dialog, std::string error) {
  // Taking the room out of the dialog means its row gets the failure once. A caller that does not
  // want the row marked resets `joining_room` first.
  if (const std::optional<std::string> room = std::exchange(dialog.joining_room, std::nullopt))
    set_recent_share_status(dialog, *room, recent_status_after_failure(error));
  abort_join_task(dialog);
  dialog.connecting = false;
  dialog.connect_started.reset();
  dialog.pending_invite.clear();
  dialog.error = std::move(error);
}

// The host's session kind by the name it published; "Shell" and names this program does not know
// are a plain terminal.
pane_table::SessionKind kind_from_caption(std::string_view caption) {
  using pane_table::SessionKind;
  for (const SessionKind kind : {SessionKind::ClaudeCode, SessionKind::Codex, SessionKind::OpenCode}) {
    if (panes::session_kind_name(kind) == caption) return kind;
  }
  return SessionKind::Shell;
}

// The join, run on the blocking pool; a session joined after an abort is dropped at once.
Task join_task(relay::Invite invite, AbortFlag aborted, std::uint64_t generation,
               std::shared_ptr<std::atomic<bool>> session_views_dirty) {
  return runtime::job_task(
      [invite = std::move(invite), aborted, generation, session_views_dirty]() -> runtime::AppMessage {
        // The generation travels with the result so that `finish_join` can tell whether the dialog
        // that asked is still the one open.
        JoinResult result{{}, generation};
        auto joined = share_engine::join_share(
            invite, panes::user_staging_folder(), [] { redraw::request_state_redraw(); },
            [](session::RedrawClass kind) { session::issue_redraw(kind, redraw::redraw_signal()); },
            session_views_dirty);
        if (!joined) {
          result.outcome = fail(joined.error());
        } else if (aborted->load()) {
          result.outcome = fail(std::string("Live Share join was canceled"));
        } else {
          result.outcome = JoinedSession{std::shared_ptr<share_engine::JoinedShare>(std::move(*joined))};
        }
        return result;
      },
      [generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        // A job that breaks off still answers with a `JoinResult`; without it the dialog would
        // stay connecting until its timeout.
        return JoinResult{fail(runtime::join_failure_text(failure)), generation};
      });
}

}  // namespace

Task submit_join_invite(LiveShareState& sharing, const agent_state::AgentsState& agents, std::string text,
                        std::optional<std::string> room) {
  std::string_view trimmed = text;
  const std::size_t first = trimmed.find_first_not_of(kBlank);
  // With two leading spaces and a newline after `abc`, first is 2 and the last non-blank is 4, so
  // 4 - 2 + 1 = 3 characters remain. All-blank text becomes an empty view.
  trimmed = first == std::string_view::npos
                ? std::string_view()
                : trimmed.substr(first, trimmed.find_last_not_of(kBlank) - first + 1);
  auto invite = share_engine::read_invite_input(trimmed, sharing.allow_insecure_loopback);
  // Comes after parsing, since `trimmed` points into this text, and before the first return, so
  // that every path wipes it.
  wipe_text(text);
  if (!sharing.join_dialog) return {};
  JoinDialog& dialog = *sharing.join_dialog;
  if (!invite) {
    dialog.error = invite.error();
    return {};
  }
  if (dialog.connecting) return {};
  dialog.pending_invite = relay::build_invite(*invite);
  dialog.connecting = true;
  dialog.error.reset();
  dialog.joining_room = room;
  if (room) set_recent_share_status(dialog, *room, {RecentShareState::Joining, {}});
  abort_join_task(dialog);
  // Each attempt gets a new flag; reusing the raised one would cancel the new join as well.
  dialog.task = std::make_shared<std::atomic<bool>>(false);
  dialog.connect_started = std::chrono::steady_clock::now();
  return join_task(std::move(*invite), dialog.task, dialog.generation, agents.session_views_dirty);
}

Task open_join_dialog(const LiveShareSlices& slices, bool isolated) {
  // Checked before anything is closed, so without a target window the other dialogs stay as they
  // are.
  const std::optional<runtime::WindowId> window = runtime::target_window_id(slices.workspace);
  if (!window) return {};
  slices.agents.session_history_palette.reset();
  agents::close_session_palette(slices.agents);
  close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  close_join_dialog(slices.sharing);
  JoinDialog dialog;
  dialog.window = *window;
  dialog.generation = runtime::next_generation(slices.sharing.join_dialog_counter);
  dialog.invites_kept_in_memory =
      slices.secrets.secret_store && !slices.secrets.secret_store->outlives_program();
  // Stored before the recent rows are requested below, because that call works on the sharing
  // state.
  slices.sharing.join_dialog = std::move(dialog);
  return runtime::batch_two_tasks(
      runtime::action_task(
          runtime::ToolkitAction{runtime::FocusTextInput{"velbrin-live-share-invite-input", ""}}),
      load_recent_share_rows(slices.sharing, slices.panes, slices.secrets, isolated));
}

void edit_join_invite(LiveShareState& sharing, std::string text) {
  if (!sharing.join_dialog || sharing.join_dialog->connecting) {
    wipe_text(text);
    return;
  }
  // Wiped before the assignment, which would otherwise release or reuse the old buffer with the
  // invite still in it.
  wipe_text(sharing.join_dialog->invite_text);
  sharing.join_dialog->invite_text = std::move(text);
  sharing.join_dialog->error.reset();
}

Task join_with_invite(LiveShareState& sharing, const agent_state::AgentsState& agents, bool isolated) {
  if (isolated || !sharing.join_dialog || sharing.join_dialog->connecting) return {};
  const std::string& text = sharing.join_dialog->invite_text;
  if (text.find_first_not_of(kBlank) == std::string::npos) {
    sharing.join_dialog->error = "Paste a complete Velbrin invite.";
    return {};
  }
  // Passes a copy, which `submit_join_invite` wipes. The field keeps its text, so a mistyped
  // invite can be corrected.
  return submit_join_invite(sharing, agents, text, std::nullopt);
}

Task finish_join(const LiveShareSlices& slices, JoinResult result) {
  auto& dialog = slices.sharing.join_dialog;
  // Drops a result that arrives after the dialog was closed, after its join was given up, or when
  // a newer dialog with another generation has replaced it.
  if (!dialog || !dialog->connecting || dialog->generation != result.attempt) return {};
  abort_join_task(*dialog);
  dialog->connect_started.reset();
  if (!result.outcome) {
    end_join(*dialog, result.outcome.error());
    return {};
  }
  const auto window = slices.workspace.window_states.find(dialog->window);
  // A focused group is required here because the new tab goes into it; the dereference of
  // `dock.focused` further down relies on this check.
  if (window == slices.workspace.window_states.end() || !window->second.dock.focused) {
    dialog->joining_room.reset();  // the room itself was joinable
    end_join(*dialog, "The target window is no longer available.");
    return {};
  }
  const std::shared_ptr<share_engine::JoinedShare>& joined = result.outcome->share;
  const share_state::JoinedSessionMetadata& metadata = joined->metadata();
  pane_table::PaneSession session;
  session.label = metadata.label;
  // The host's folder names the tab; links still resolve on the host (the pane is joined).
  if (!metadata.folder.empty()) session.cwd = metadata.folder;
  session.kind = kind_from_caption(metadata.caption);
  {
    std::lock_guard lock(joined->terminal()->screen()->mutex);
    pane_table::apply_terminal_settings(
        joined->terminal()->screen()->screen,
        {slices.panes.scrollback_rows, slices.look.theme, slices.agents.codex_fullscreen}, session.kind);
  }
  // The two enumerations share their numbers.
  if (session.kind != pane_table::SessionKind::Shell)
    session.agent = static_cast<session::AgentKind>(session.kind);
  session.program = "live-share";
  session.relay = joined->handle().relay;
  session.terminal = joined->terminal();
  session.writer = joined->input_writer();
  session.joined = joined;
  session.joined_generation = result.attempt;
  session.exit_watch_armed = true;
  dialog->joining_room.reset();
  // Moved out before `close_join_dialog`, which clears the pending invite and empties the optional
  // that `dialog` refers to. After that call `dialog` must not be used.
  relay::SecretText invite = std::exchange(dialog->pending_invite, relay::SecretText());
  const stores::RecentLiveShare record = share_engine::recent_share_record(
      joined->handle().room_id.to_text(), metadata, invite.view(), std::chrono::system_clock::now());
  close_join_dialog(slices.sharing);

  const dock::PaneId pane = panes::register_pane(slices.panes, slices.agents, std::move(session));
  dock::DockTree& dock = window->second.dock;
  const dock::NodeId group = *dock.focused;
  // The index equals the number of tabs, so the pane goes last: in a group of three it gets index
  // 3.
  dock.insert_tab(group, dock.tabs_of(group)->panes.size(), pane);
  panes::resize_tab_to_group_size(slices.panes, slices.workspace, window->first, group);
  show_status_notice(slices.notice, "joined live session");
  // Without a secret store the session is joined all the same, but is not remembered as a recent
  // one.
  if (!slices.secrets.secret_store) return {};
  return recent_invite_persist_task([record, invite = std::move(invite), store = slices.secrets.secret_store,
                                     path = slices.sharing.recent_live_share_store] {
    return share_engine::persist_recent_share(record, invite, *store, path);
  });
}

runtime::Task recent_invite_persist_task(std::function<std::optional<std::string>()> persist) {
  // A text in `RecentInviteSaved` is an error, whether the job returned it or broke off itself.
  return runtime::job_task(
      [persist = std::move(persist)] { return runtime::AppMessage(RecentInviteSaved{persist()}); },
      [](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(RecentInviteSaved{"recent Live Share persistence worker failed: " +
                                                     runtime::join_failure_text(failure)});
      });
}

bool join_timed_out(const LiveShareState& sharing, std::chrono::steady_clock::time_point now) {
  if (!sharing.join_dialog || !sharing.join_dialog->connecting || !sharing.join_dialog->connect_started)
    return false;
  // Only reports; `expire_join_connect` does the ending. Reaching the limit exactly already counts
  // as timed out.
  return now - *sharing.join_dialog->connect_started >= kJoinConnectTimeout;
}

void expire_join_connect(LiveShareState& sharing, std::uint64_t generation) {
  auto& dialog = sharing.join_dialog;
  // The generation keeps a timeout meant for an earlier dialog from ending the join of a later
  // one.
  if (!dialog || !dialog->connecting || dialog->generation != generation) return;
  end_join(*dialog,
           "Live Share did not finish connecting within 90 seconds. Check the server and try again.");
}

void close_join_dialog(LiveShareState& sharing) {
  // The state is emptied first and the old dialog cleaned up as a local. Calling this with no
  // dialog open does nothing, so others can call it freely before opening their own.
  std::optional<JoinDialog> dialog = std::exchange(sharing.join_dialog, std::nullopt);
  if (!dialog) return;
  abort_join_task(*dialog);
  wipe_text(dialog->invite_text);
  dialog->pending_invite.clear();
}

}  // namespace velbrin::live_share
