/*
 * Runs the dialog that starts sharing a pane, from choosing a server to a live room.
 * open_share_dialog fills the dialog, the small setters edit it until connecting begins, and
 * start_sharing creates the room in a job whose result goes to finish_share_start;
 * expire_share_connect and close_share_dialog end an attempt early. Three pieces of state must
 * change together: the dialog's connecting flag, its abort flag, and share_starting on the pane's
 * session. Each attempt has its own generation, by which results and timeouts of earlier attempts
 * are recognised and ignored. The last two functions act on a pane that is already shared.
 */
#include "live_share/share_dialog.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "agents/status/messages.h"
#include "app_boot/relay_url.h"
#include "base/overloaded.h"
#include "live_share/host_session_place.h"
#include "live_share/messages.h"
#include "panes/context_menu.h"
#include "panes/session_refresh.h"
#include "panes/share_metadata.h"
#include "redraw/redraw_signal.h"
#include "relay/invite.h"
#include "runtime/dock_actions.h"
#include "runtime/generation_counter.h"
#include "runtime/status_notice.h"
#include "share_engine/session_metadata_update.h"
#include "share_engine/share_link.h"
#include "share_engine/share_room.h"
#include "ui_text/interface_language.h"

namespace velbrin::live_share {
namespace {

using runtime::Task;

// Why a pane cannot be shared now; an empty text for a pane already being started, none when
// it can be shared.
std::optional<std::string> share_refusal(const pane_table::PaneSession* session) {
  // Callers must tell three answers apart: no value allows sharing, a non-empty text is shown to
  // the user, and an empty text means stop silently because an attempt is already running.
  if (session == nullptr) return "session is no longer available";
  if (!session->child) return "a relayed session cannot be shared again";
  if (session->share_starting) return std::string();
  // A share that has ended may still hang on the session and doesn't block a new one;
  // start_sharing drops it.
  if (session->share && !std::holds_alternative<share_state::sharing_status::Ended>(
                            share_state::live_share_state_snapshot(session->share).status))
    return "this session is already shared";
  return std::nullopt;
}

// Prefers the window whose context menu is open on this pane, then the window that holds the pane,
// and last the workspace's target window.
std::optional<runtime::WindowId> share_window(const runtime::WorkspaceState& workspace, dock::PaneId pane) {
  for (const auto& [id, window] : workspace.window_states)
    if (window.context_menu && window.context_menu->pane == pane) return id;
  if (const auto place = runtime::locate_pane(workspace, pane)) return place->window;
  return runtime::target_window_id(workspace);
}

// Setting the flag doesn't interrupt a running job; the job reads it once the room has been
// created. The job holds its own copy of the shared flag, so the dialog can let go of it at once.
// Does nothing when no attempt is running.
void abort_dialog_task(ShareDialog& dialog) {
  if (dialog.task) dialog.task->store(true);
  dialog.task.reset();
}

// Clears the host handle and the sharing state together, so the session never keeps the state of a
// room whose handle it gave up.
void drop_share(pane_table::PaneSession& session) {
  session.share_host.reset();
  session.share.reset();
}

// The room creation, run on the blocking pool; a room made after an abort is dropped at once.
Task room_creation_task(share_engine::ShareRoomRequest request, AbortFlag aborted, std::uint64_t pane,
                        std::uint64_t generation) {
  // The lambda's captures are const, but the request behind the shared pointer is not, so the job
  // can move it out. That also means the job may run only once.
  auto shared_request = std::make_shared<share_engine::ShareRoomRequest>(std::move(request));
  return runtime::job_task(
      [shared_request, aborted, pane, generation]() -> runtime::AppMessage {
        ShareConnectResult result{{}, pane, generation};
        auto room = share_engine::create_share_room(std::move(*shared_request));
        if (!room) {
          result.outcome = fail(room.error());
        } else if (!aborted->load()) {
          // An abort can still come after this check. The result is then ignored by
          // finish_share_start, and destroying it releases the room's handle, which stops the
          // sharing if no other copy exists.
          result.outcome = LiveShareHostHandle{std::shared_ptr<share_engine::ShareHandle>(std::move(*room))};
        } else {
          result.outcome = fail(std::string("Live Share start was canceled"));
        }
        return result;
      },
      [pane, generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return ShareConnectResult{fail(runtime::join_failure_text(failure)), pane, generation};
      });
}

// The link is built first, so a link error is reported even when there is no clipboard.
expected<void, std::string> copy_link(const share_state::SharedSharingState& state,
                                      clipboard::Clipboard* clipboard) {
  auto link = share_engine::build_share_browser_link(state);
  if (!link) return fail(link.error());
  if (clipboard == nullptr) return fail(std::string("clipboard is unavailable"));
  return clipboard->set_text(link->view());
}

}  // namespace

Task open_share_dialog(const LiveShareSlices& slices, dock::PaneId pane) {
  // Must come before the menus are closed, since share_window looks for an open context menu on
  // this pane.
  const std::optional<runtime::WindowId> window = share_window(slices.workspace, pane);
  panes::close_pane_context_menus(slices.claims, slices.workspace);
  const pane_table::PaneSession* session = slices.panes.panes.find(pane);
  if (const auto refusal = share_refusal(session)) {
    if (!refusal->empty()) show_status_notice(slices.notice, *refusal);
    return {};
  }
  if (!window) return {};

  ShareDialog dialog;
  dialog.pane_slot = pane.value;
  dialog.label = panes::share_label(*session);
  dialog.window = *window;
  // Typing a server address is the fallback; it is switched off only when a usable configured
  // server is found below.
  dialog.use_other_server = true;
  // The configured URL has three cases: absent leaves just the text field, valid becomes the one
  // listed and preselected server, and rejected shows its reason while the text field stays
  // available.
  if (slices.sharing.relay_url) {
    std::visit(
        Overloaded{[&](const relay::BrokerUrl& url) {
                     dialog.servers.push_back({ui_text::localized_text("Configured server"), url.text});
                     dialog.selected_server = dialog.servers.front();
                     dialog.use_other_server = false;
                   },
                   [&](const std::string& rejected) { dialog.error = rejected; }},
        *slices.sharing.relay_url);
  }
  slices.agents.session_history_palette.reset();
  // A fresh number for the new dialog, so messages carrying the generation of an earlier one no
  // longer match.
  dialog.generation = runtime::next_generation(slices.sharing.share_dialog_counter);
  slices.sharing.share_dialog = std::move(dialog);
  // The text field takes the focus only when it is in use; with a configured server there is
  // nothing to type.
  if (!slices.sharing.share_dialog->use_other_server) return {};
  return runtime::action_task(
      runtime::ToolkitAction{runtime::FocusTextInput{"velbrin-live-share-server-input", ""}});
}

void toggle_share_other_server(LiveShareState& sharing, bool on) {
  auto& dialog = sharing.share_dialog;
  // With no listed server the text field can't be switched off, as there would be nothing left to
  // choose. Changes are ignored while connecting because the attempt already took its URL.
  if (!dialog || dialog->connecting || (!on && dialog->servers.empty())) return;
  dialog->use_other_server = on;
  dialog->error.reset();
}

void choose_share_server(LiveShareState& sharing, const runtime::ServerOption& server) {
  auto& dialog = sharing.share_dialog;
  // Accepts only a server that is in the dialog's own list. This doesn't turn off
  // use_other_server, and while that is on start_sharing reads the typed URL instead.
  if (!dialog || dialog->connecting || std::ranges::find(dialog->servers, server) == dialog->servers.end())
    return;
  dialog->selected_server = server;
  dialog->error.reset();
}

void edit_share_server_url(LiveShareState& sharing, std::string text) {
  auto& dialog = sharing.share_dialog;
  if (!dialog || dialog->connecting) return;
  // The text is stored unchecked; start_sharing validates it. Any edit clears the error, which
  // referred to the earlier input.
  dialog->custom_url = std::move(text);
  dialog->error.reset();
}

Task start_sharing(const LiveShareSlices& slices, bool isolated) {
  // The connecting check keeps a second activation from starting another room for the same dialog.
  if (isolated || !slices.sharing.share_dialog || slices.sharing.share_dialog->connecting) return {};
  ShareDialog& dialog = *slices.sharing.share_dialog;
  std::string_view text;
  if (dialog.use_other_server) {
    text = dialog.custom_url;
  } else if (dialog.selected_server) {
    text = dialog.selected_server->url;
  }
  // Catches empty and whitespace-only input, including the case where no server is selected and
  // the text was never set. "  " gives the message below, while " host" goes on to read_broker_url
  // with its leading space.
  const auto blank = text.find_first_not_of(" \t\r\n\f\v");
  if (blank == std::string_view::npos) {
    dialog.error = "Choose or enter a Live Share server";
    return {};
  }
  auto url = app_boot::read_broker_url(text, slices.sharing.allow_insecure_loopback);
  if (!url) {
    dialog.error = std::move(url.error());
    return {};
  }
  // Every attempt with a readable URL gets a new generation, not just every dialog. If a first
  // attempt got 8 and timed out and the retry got 9, a late result for 8 fails the comparison in
  // finish_share_start.
  dialog.generation = runtime::next_generation(slices.sharing.share_dialog_counter);

  const dock::PaneId pane{dialog.pane_slot};
  pane_table::PaneSession* session = slices.panes.panes.find(pane);
  // Checked again because the pane may have been closed or shared since the dialog opened. A
  // refusal with a text closes the dialog and shows the reason as a notice.
  if (const auto refusal = share_refusal(session)) {
    if (refusal->empty()) return {};
    slices.sharing.share_dialog.reset();
    show_status_notice(slices.notice, *refusal);
    return {};
  }
  share_engine::ShareRoomRequest request{panes::session_share_metadata(slices.agents, pane, *session),
                                         panes::share_label(*session),
                                         panes::kind_name(*session),
                                         std::move(*url),
                                         slices.sharing.allow_insecure_loopback,
                                         session->terminal,
                                         session->writer,
                                         [] { redraw::request_state_redraw(); },
                                         host_session_place(*session),
                                         session->bell};
  abort_dialog_task(dialog);
  // A new flag for each attempt: reusing the old one would either cancel this attempt at once or
  // revive one that was aborted.
  dialog.task = std::make_shared<std::atomic<bool>>(false);
  Task task = room_creation_task(std::move(request), dialog.task, pane.value, dialog.generation);

  // Only an ended share can be left here, since share_refusal turned away a live one.
  drop_share(*session);
  // From here until the attempt finishes, expires or is closed, share_refusal answers with the
  // empty text for this pane, so a second start is dropped silently.
  session->share_starting = true;
  dialog.connecting = true;
  dialog.error.reset();
  // The start point for share_connect_timed_out; it is cleared again whenever the attempt ends
  // with the dialog still open.
  dialog.connect_started = std::chrono::steady_clock::now();
  panes::refresh_session_views(slices.panes, slices.agents, slices.model_providers);
  panes::close_pane_context_menus(slices.claims, slices.workspace);
  // Shared sessions run here, so their status is this machine's to refresh.
  return runtime::batch_two_tasks(std::move(task), runtime::task_done(agents::PollLocalAgentStatus{}));
}

void finish_share_start(LiveShareState& sharing, runtime::PanesState& panes, agent_state::AgentsState& agents,
                        const model_providers::ModelProvidersState& model_providers,
                        runtime::StatusNoticeState& notice, ShareConnectResult result,
                        clipboard::Clipboard* clipboard) {
  auto& dialog = sharing.share_dialog;
  // The result must belong to this pane and to the current attempt. Otherwise it is dropped, and a
  // room handle inside it goes with it.
  if (!dialog || dialog->pane_slot != result.pane_slot || dialog->generation != result.attempt) return;
  const dock::PaneId pane{result.pane_slot};
  pane_table::PaneSession* session = panes.panes.find(pane);
  // Reached when the pane has gone or its start was already called off. After
  // expire_share_connect, for example, the generation still matches but share_starting and
  // connecting are both false, so a room that arrives late is ignored and the timeout message
  // stays visible.
  if (session == nullptr || !session->share_starting) {
    if (dialog->connecting) close_share_dialog(sharing, panes, agents, model_providers);
    return;
  }
  if (!dialog->connecting) return;
  abort_dialog_task(*dialog);
  session->share_starting = false;
  if (result.outcome) {
    // The session takes over the handle that keeps the room open. It has to be stored before its
    // sharing state is read and before the metadata is sent, because the request's metadata dates
    // from before the connection and is now refreshed through this handle.
    session->share_host = std::move(result.outcome->share);
    session->share = session->share_host->sharing();
    (void)share_engine::live_share_session_metadata(*session->share_host,
                                                    panes::session_share_metadata(agents, pane, *session));
    // dialog is a reference to this optional, so it must not be dereferenced from here on in this
    // branch.
    sharing.share_dialog.reset();
    // A failed copy doesn't undo the sharing; it only changes the notice, and the link can be
    // copied later with copy_share_browser_link.
    const auto copied = copy_link(session->share, clipboard);
    const std::string_view link = share_engine::share_link_word(session->share);
    show_status_notice(notice, copied ? fmt::format("Live Share connected; {} copied", link)
                                      : fmt::format("session sharing started, but {} copy failed: {}", link,
                                                    copied.error()));
  } else {
    // The dialog stays open with its server choice and shows the error, so the user can correct it
    // and try again.
    drop_share(*session);
    dialog->connecting = false;
    dialog->error = result.outcome.error();
    dialog->connect_started.reset();
  }
  panes::refresh_session_views(panes, agents, model_providers);
}

// Only reports the timeout; expire_share_connect acts on it. Elapsed time equal to the limit
// already counts, and the steady clock keeps changes of the system time from shortening or
// stretching the wait.
bool share_connect_timed_out(const LiveShareState& sharing, std::chrono::steady_clock::time_point now) {
  if (!sharing.share_dialog || !sharing.share_dialog->connecting || !sharing.share_dialog->connect_started)
    return false;
  const auto elapsed = now - *sharing.share_dialog->connect_started;
  return elapsed >= kShareConnectTimeout;
}

void expire_share_connect(LiveShareState& sharing, runtime::PanesState& panes,
                          agent_state::AgentsState& agents,
                          const model_providers::ModelProvidersState& model_providers, dock::PaneId pane,
                          std::uint64_t generation) {
  auto& dialog = sharing.share_dialog;
  // A timeout meant for an earlier attempt, or for one that has already finished, must not end the
  // current one.
  if (!dialog || !dialog->connecting || dialog->pane_slot != pane.value || dialog->generation != generation)
    return;
  abort_dialog_task(*dialog);
  dialog->connecting = false;
  dialog->connect_started.reset();
  // The 25 seconds are fixed text here, so this message has to be changed along with
  // kShareConnectTimeout.
  dialog->error = "Live Share did not finish connecting within 25 seconds. Check the server and try again.";
  if (pane_table::PaneSession* session = panes.panes.find(pane)) {
    // Clearing share_starting lets the pane be shared again and also makes finish_share_start
    // ignore a late result of this attempt.
    session->share_starting = false;
    drop_share(*session);
  }
  panes::refresh_session_views(panes, agents, model_providers);
}

bool close_share_dialog(LiveShareState& sharing, runtime::PanesState& panes, agent_state::AgentsState& agents,
                        const model_providers::ModelProvidersState& model_providers) {
  // The dialog is taken out of the shared state first, so a result arriving later finds none and
  // is dropped; the local copy still supplies the pane and the abort flag.
  std::optional<ShareDialog> dialog = std::exchange(sharing.share_dialog, std::nullopt);
  if (!dialog) return false;
  abort_dialog_task(*dialog);
  // True is returned only when a running attempt was cancelled; closing an idle dialog gives
  // false, just like having no dialog, and leaves the session untouched.
  if (!dialog->connecting) return false;
  if (pane_table::PaneSession* session = panes.panes.find(dock::PaneId{dialog->pane_slot}))
    session->share_starting = false;
  panes::refresh_session_views(panes, agents, model_providers);
  return true;
}

void copy_share_browser_link(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                             const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                             dock::PaneId pane, clipboard::Clipboard* clipboard) {
  panes::close_pane_context_menus(claims, workspace);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  // The host handle is set only once a room has connected, so a pane that is still starting gets
  // this notice too.
  if (session == nullptr || !session->share_host) {
    show_status_notice(notice, "browser link copy failed: this session is not being shared");
    return;
  }
  const auto copied = copy_link(session->share, clipboard);
  const std::string_view link = share_engine::share_link_word(session->share);
  show_status_notice(notice, copied ? fmt::format("session {} copied", link)
                                    : fmt::format("{} copy failed: {}", link, copied.error()));
}

void rotate_share_invite(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                         const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                         dock::PaneId pane) {
  panes::close_pane_context_menus(claims, workspace);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || !session->share_host) {
    show_status_notice(notice, "invite rotation failed: this session is not being shared");
    return;
  }
  // The result says only whether the command entered the queue. The rotation itself happens later,
  // which is why the notice says "requested".
  const bool queued =
      session->share_host->commands()->try_send(share_engine::sharing_command::RevokeInvite{});
  show_status_notice(notice, queued ? "invite rotation requested"
                                    : "invite rotation failed: sharing command queue is unavailable");
}

}  // namespace velbrin::live_share
