#pragma once

// Sessions: the repaint tick, exits and reaping, restarts, the session host and the sidebar's
// session rows. Each variant keeps its catalogue number (message_catalogue.h).

#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "session_host/request_channel.h"

namespace velbrin::panes {

struct ClosingSessionsPoll {
  static constexpr std::uint16_t kNumber = 1;
  friend bool operator==(const ClosingSessionsPoll&, const ClosingSessionsPoll&) = default;
};
struct SessionHostRequestArrived {
  static constexpr std::uint16_t kNumber = 2;
  session_host::SessionHostRequest request;
  session_host::ReplySender reply;
  friend bool operator==(const SessionHostRequestArrived&, const SessionHostRequestArrived&) = default;
};
struct RepaintTick {
  static constexpr std::uint16_t kNumber = 3;
  std::uint32_t reasons = 0;
  friend bool operator==(const RepaintTick&, const RepaintTick&) = default;
};
struct CapacityRetryTick {
  static constexpr std::uint16_t kNumber = 4;
  friend bool operator==(const CapacityRetryTick&, const CapacityRetryTick&) = default;
};
struct ExitPollTick {
  static constexpr std::uint16_t kNumber = 8;
  friend bool operator==(const ExitPollTick&, const ExitPollTick&) = default;
};
struct RestartPaneSession {
  static constexpr std::uint16_t kNumber = 10;
  dock::PaneId pane;
  friend bool operator==(const RestartPaneSession&, const RestartPaneSession&) = default;
};
struct RevealSessionPane {
  static constexpr std::uint16_t kNumber = 116;
  dock::PaneId pane;
  friend bool operator==(const RevealSessionPane&, const RevealSessionPane&) = default;
};
struct ExpandSessionRow {
  static constexpr std::uint16_t kNumber = 117;
  dock::PaneId pane;
  friend bool operator==(const ExpandSessionRow&, const ExpandSessionRow&) = default;
};

// Each second while a running session's card is seen: the view built after it moves the card's
// running time.
struct AgentDockClockTick {
  static constexpr std::uint16_t kNumber = 334;
  friend bool operator==(const AgentDockClockTick&, const AgentDockClockTick&) = default;
};

// The family's variants, in catalogue order.
using SessionMessages = runtime::MessageTypeList<ClosingSessionsPoll, SessionHostRequestArrived, RepaintTick,
                                                 CapacityRetryTick, ExitPollTick, RestartPaneSession,
                                                 RevealSessionPane, ExpandSessionRow, AgentDockClockTick>;

}  // namespace velbrin::panes
