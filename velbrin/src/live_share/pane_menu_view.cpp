/*
 * Turns a pane's sharing state into context menu entries: status lines that carry no message,
 * followed by actions that do. live_share_menu_items picks the source, which is a joined relay, a
 * share being started, a share of the pane's own or none of them. The relay and host helpers work
 * from snapshots and answer one of three states each: connected, reconnecting or ended. Nothing is
 * changed here; a press only yields a message holding the pane's number, and is_share_menu_action
 * recognises those messages again.
 */
#include "live_share/pane_menu_view.h"

#include <fmt/format.h>

#include "live_share/messages.h"
#include "share_engine/share_link.h"
#include "share_state/state.h"
#include "ui_text/labels.h"

namespace velbrin::live_share {
namespace {

// Applies to the reason or error inside a line, not to the finished line, so the words before it
// stay whole.
constexpr std::size_t kStatusTextLimit = 72;

std::string shortened(const std::string& text) {
  return ui_text::truncate_with_ellipsis(text, kStatusTextLimit);
}

std::string translated(std::string_view english) { return ui_text::localized_text(std::string(english)); }

// With no message in the entry, pressing it cannot start anything; it only informs.
panes::MenuItem status_line(std::string text) {
  return {std::nullopt, std::move(text), std::nullopt, false, false};
}

panes::MenuItem action(runtime::AppMessage message, std::string_view english) {
  return {std::move(message), translated(english), std::nullopt, true, false};
}

// "{prefix}" alone, or followed by ": " and the reason when one is known.
std::string ended_line(std::string_view english, const std::string& reason) {
  // An empty reason leaves the bare sentence without a dangling colon: "Live Share ended", but
  // "Live Share ended: host left" when the reason is "host left".
  std::string line = translated(english);
  if (!reason.empty()) line += ": " + shortened(reason);
  return line;
}

// Formatted in English first, then translated whole, so a translation never meets the format.
std::string reconnecting_line(std::string_view prefix, std::uint32_t attempt, const std::string& message) {
  // With attempt 2 and the message "timed out" this gives "Live Share reconnecting (attempt 2):
  // timed out" before translation.
  return ui_text::localized_text(fmt::format("{} (attempt {}): {}", prefix, attempt, shortened(message)));
}

// Entries for a pane that shows someone else's session. Leaving is offered while the relay is
// connected or trying again; once it has ended there is nothing to leave, so the join dialog is
// offered instead.
std::vector<panes::MenuItem> relay_items(const share_state::RelaySnapshot& relay, std::uint64_t pane) {
  const runtime::AppMessage leave = LeaveRelayedSession{pane};
  if (std::holds_alternative<share_state::relay_status::Connected>(relay.status)) {
    // The room's counts once the broker has listed its joiners to this one.
    const std::string line =
        relay.viewers ? ui_text::localized_text(fmt::format("Live Share: {} active / {} connected",
                                                            relay.viewers->active, relay.viewers->connected))
                      : translated("Live Share relay: connected");
    if (relay.view_only)
      return {status_line(line), status_line(translated("View only: the host takes no typing")),
              action(leave, "Disconnect relay")};
    return {status_line(line), action(leave, "Disconnect relay")};
  }
  if (const auto* lost = std::get_if<share_state::relay_status::Reconnecting>(&relay.status)) {
    return {status_line(reconnecting_line("Live Share relay reconnecting", lost->attempt, lost->message)),
            action(leave, "Disconnect relay")};
  }
  // Connected and Reconnecting have returned by now. std::get throws on any other alternative, so
  // a new relay status needs its own branch above this line.
  const auto& ended = std::get<share_state::relay_status::Disconnected>(relay.status);
  return {status_line(ended_line("Live Share relay ended", ended.reason)),
          action(OpenJoinDialog{}, "Reconnect")};
}

// Entries for a pane that is shared from here. The status and the viewer count come from one
// snapshot, so they belong to the same moment.
std::vector<panes::MenuItem> host_items(const share_state::SharedSharingState& state, std::uint64_t pane) {
  const share_state::SharingSnapshot share = share_state::live_share_state_snapshot(state);
  // A broker without a browser page hands out the invite itself.
  const panes::MenuItem copy_link =
      action(CopyShareBrowserLink{pane},
             share_engine::share_link_word(state) == "invite" ? "Copy invite" : "Copy browser link");
  const runtime::AppMessage stop = StopSharing{pane};
  if (std::holds_alternative<share_state::sharing_status::Live>(share.status)) {
    // Whoever joins may type into the session too.
    const std::uint64_t joined = share.connected_viewers;
    // Zero gets a sentence of its own; with two viewers the line reads "Live Share: 2 joined (can
    // type)".
    const std::string line = joined == 0 ? std::string("Live Share: no one has joined yet")
                                         : fmt::format("Live Share: {} joined (can type)", joined);
    return {status_line(ui_text::localized_text(line)), copy_link,
            action(RotateShareInvite{pane}, "Revoke invite"), action(stop, "Stop sharing")};
  }
  // Revoking the invite is left out here and offered only while live; copying the link and
  // stopping remain.
  if (const auto* lost = std::get_if<share_state::sharing_status::Reconnecting>(&share.status)) {
    return {status_line(reconnecting_line("Live Share reconnecting", lost->attempt, lost->message)),
            copy_link, action(stop, "Stop sharing")};
  }
  const auto& ended = std::get<share_state::sharing_status::Ended>(share.status);
  return {status_line(ended_line("Live Share ended", ended.reason)),
          action(OpenShareDialog{pane}, "Restart session sharing")};
}

}  // namespace

// The order of the checks decides which state wins. A joined relay comes before the pane's own
// share, and a share that is starting hides any share already stored. A pane without a session
// falls through to the offer to share.
std::vector<panes::MenuItem> live_share_menu_items(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session && session->relay)
    return relay_items(share_state::relay_state_snapshot(session->relay), pane.value);
  if (session && session->share_starting) return {status_line(translated("Connecting to Live Share…"))};
  if (session && session->share) return host_items(session->share, pane.value);
  return {action(OpenShareDialog{pane.value}, "Share current session")};
}

// Must name every message the actions above can carry. An action added there but not here would
// not be recognised as one that closes the menu.
bool is_share_menu_action(const runtime::AppMessage& message) {
  return message.get_if<OpenShareDialog>() || message.get_if<CopyShareBrowserLink>() ||
         message.get_if<RotateShareInvite>() || message.get_if<StopSharing>() ||
         message.get_if<LeaveRelayedSession>() || message.get_if<OpenJoinDialog>();
}

}  // namespace velbrin::live_share
