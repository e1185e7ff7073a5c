#pragma once

// One row of the sidebar's session list: a copy of what is known about a session when the rows
// were last built, so the view never takes a session's lock while drawing.

#include <cstdint>
#include <optional>
#include <string>

#include "agent_state/attention_state.h"
#include "agent_state/status_records.h"
#include "pane_table/pane_table.h"
#include "providers/provider_balance.h"
#include "runtime/ids.h"
#include "vt/screen.h"

namespace velbrin::agent_state {

enum class ShareIndicator : std::uint8_t {
  Starting = 0,  // a hosting start is pending or the room is connecting
  Sharing = 1,
  HostingEnded = 2,
  Joined = 3,
  JoinedEnded = 4,
  None = 255,
};

struct ShareViewers {
  std::uint64_t connected = 0;
  std::uint64_t active = 0;
  friend bool operator==(const ShareViewers&, const ShareViewers&) = default;
};

// The status line an agent shows on its screen, in the colour of its first character.
struct ScreenStatus {
  std::string text;
  std::optional<vt::Color> colour;
  friend bool operator==(const ScreenStatus&, const ScreenStatus&) = default;
};

// The model provider of the session's launch profile, with its latest balance when one was read.
struct RowProvider {
  std::string id;
  std::string name;
  std::string model;
  std::optional<providers::ProviderBalance> balance = std::nullopt;
  friend bool operator==(const RowProvider&, const RowProvider&) = default;
};

// Where a session runs: 0 on this machine, 1 on an SSH host, 2 in WSL, 3 elsewhere.
inline constexpr std::uint8_t kLocalLocation = 0;
inline constexpr std::uint8_t kSshLocation = 1;
inline constexpr std::uint8_t kWslLocation = 2;
inline constexpr std::uint8_t kOtherLocation = 3;

struct SessionRow {
  dock::PaneId pane;
  pane_table::SessionKind kind = pane_table::SessionKind::Shell;
  std::int64_t created_at = 0;  // 100 ns units since 1601
  std::int64_t updated_at = 0;  // the same units
  std::uint8_t agent_state = 0;
  AttentionState attention;
  std::uint8_t location_kind = kLocalLocation;
  std::string working_directory;
  std::string host_label;
  AgentLiveStatus live_status;
  std::optional<ScreenStatus> screen_status;
  std::optional<std::string> agent_session_id;
  ShareIndicator share = ShareIndicator::None;
  std::optional<ShareViewers> viewers;
  std::optional<RowProvider> provider;
  std::optional<std::string> claude_session_name;  // a name given after the session started
  std::optional<std::string> task_title;           // the name recorded for it, else its prompt title
  std::optional<std::int64_t> ended_at;            // 100 ns units since 1601; none while it runs
  std::optional<std::string> location_note;        // said after the location in the card's tooltip
  std::size_t place_number = 1;  // among the live sessions of its place, in the order they started
  friend bool operator==(const SessionRow&, const SessionRow&) = default;
};

}  // namespace velbrin::agent_state
