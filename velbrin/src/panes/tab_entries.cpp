/*
 * Turns the panes of a tab group into the entries its tab strip shows. group_tab_entries looks up
 * each pane and joins its name, its Live Share suffix, its kind and its attention dot. The suffix
 * comes from a snapshot of the relay or of the share, taken at the time of the call, and a running
 * transfer replaces the idle text while the connection is up. Nothing is stored, so the entries
 * describe the state at one moment.
 */
#include "panes/tab_entries.h"

#include <fmt/format.h>

#include "panes/pane_chrome.h"
#include "panes/session_names.h"
#include "project_view/display_text.h"
#include "share_engine/texts.h"

namespace velbrin::panes {
namespace {

constexpr std::string_view kRelayRole = "Relay";

// A template because the relay and the sharing snapshots offer the same three fields without a
// common type here. An attachment takes precedence over a file fetch, and the idle text is used
// only when there is neither.
template <class Snapshot>
std::string transfer_or(const Snapshot& snapshot, std::string_view role, share_engine::TransferSide side,
                        const std::string& idle) {
  if (snapshot.attachment)
    return share_engine::attachment_label_suffix(role, *snapshot.attachment, snapshot.transfer_error, side);
  if (!snapshot.file_fetch) return idle;
  return share_engine::file_fetch_label_suffix(role, *snapshot.file_fetch, side);
}

// Transfers are shown only while connected. Any status other than Connected or Disconnected reads
// as reconnecting.
std::string relay_suffix(const share_state::RelaySnapshot& relay) {
  if (std::holds_alternative<share_state::relay_status::Connected>(relay.status))
    return transfer_or(relay, kRelayRole, share_engine::TransferSide::Joiner,
                       relay.view_only ? " [Relay · view only]" : " [Relay]");
  if (std::holds_alternative<share_state::relay_status::Disconnected>(relay.status)) return " [Relay ended]";
  return " [Relay reconnecting…]";
}

// One number is enough when the counts agree: 2 and 2 give "Shared:2", while 1 active of 3
// connected gives "Shared:1/3". While live, the same text is also the role named in a transfer
// suffix.
std::string host_suffix(const share_state::SharingSnapshot& share) {
  const std::string viewers =
      share.connected_viewers == share.active_viewers
          ? fmt::format("Shared:{}", share.connected_viewers)
          : fmt::format("Shared:{}/{}", share.active_viewers, share.connected_viewers);
  if (std::holds_alternative<share_state::sharing_status::Live>(share.status))
    return transfer_or(share, viewers, share_engine::TransferSide::Host, fmt::format(" [{}]", viewers));
  if (std::holds_alternative<share_state::sharing_status::Ended>(share.status)) return " [Share ended]";
  return " [Share reconnecting…]";
}

// Shell leaves the switch, so it and any value outside the enumeration end up as a plain terminal.
PaneKind kind_of(pane_table::SessionKind kind) {
  switch (kind) {
    case pane_table::SessionKind::ClaudeCode:
      return PaneKind::ClaudeCode;
    case pane_table::SessionKind::Codex:
      return PaneKind::Codex;
    case pane_table::SessionKind::OpenCode:
      return PaneKind::OpenCode;
    case pane_table::SessionKind::Shell:
      break;
  }
  return PaneKind::PlainTerminal;
}

}  // namespace

std::uint8_t attention_dot_code(std::uint16_t attention_code) {
  // Codes from 2 on repeat with a period of 8.
  static constexpr std::uint8_t kDots[] = {0, 5, 1, 0, 2, 4, 5, 0};
  // Codes 0 and 1 must be handled first, since subtracting 2 would make the index negative. Code 3
  // reads entry 1 and gives 5; code 12 gives 10 % 8 = 2 and so 1.
  if (attention_code < 2) return 4;
  return kDots[(attention_code - 2) % 8];
}

std::uint8_t pane_attention_dot(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  const auto attention = agents.attention_states.find(pane);
  if (!session || kind_of(session->kind) == PaneKind::PlainTerminal ||
      attention == agents.attention_states.end())
    return kNoDot;
  return attention_dot_code(attention->second.code);
}

std::string tab_place_name(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return pane_tab_title(panes, pane);
  // A missing working directory becomes an empty text, which leads to the title fallback below.
  std::string place(project_view::path_last_component(pane_table::working_directory(*session).value_or("")));
  return place.empty() ? pane_tab_title(panes, pane) : place;
}

std::string share_label_suffix(const pane_table::PaneSession& session) {
  // The order decides when several are set: a joined pane shows its relay, and a share that is
  // still starting is announced before any existing share is read.
  if (session.relay) return relay_suffix(share_state::relay_state_snapshot(session.relay));
  if (session.share_starting) return " [Sharing...]";
  if (session.share) return host_suffix(share_state::live_share_state_snapshot(session.share));
  return {};
}

std::vector<TabEntry> group_tab_entries(const runtime::PanesState& state,
                                        const agent_state::AgentsState& agents,
                                        std::span<const dock::PaneId> panes, std::size_t active) {
  std::vector<TabEntry> entries;
  // An unknown pane still gets an entry, so positions keep matching the indexes of the span. An
  // active index past the end marks no tab.
  for (std::size_t position = 0; position < panes.size(); ++position) {
    TabEntry entry{.position = position, .active = position == active};
    const pane_table::PaneSession* session = state.panes.find(panes[position]);
    if (!session) {
      entry.label = "…";
    } else {
      const SessionName name = session_name(state, agents, panes[position]);
      // The title limit goes to the tail alone; the share suffix is appended afterwards and is not
      // shortened by it.
      entry.label = name.place + session_name_tail(name, kTabTitleLimit) + share_label_suffix(*session);
      entry.kind = kind_of(session->kind);
      entry.dot = pane_attention_dot(state, agents, panes[position]);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velbrin::panes
