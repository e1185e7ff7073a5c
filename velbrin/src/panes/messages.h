#pragma once

// Terminal panes: their events, sizes, pastes and input claims. Each variant keeps its catalogue
// number (message_catalogue.h).

#include "app_runtime/message_records.h"
#include "app_runtime/message_type_list.h"

namespace velbrin::app {

struct DragAutoScrollTick {
  static constexpr std::uint16_t kNumber = 5;
  friend bool operator==(const DragAutoScrollTick&, const DragAutoScrollTick&) = default;
};
struct PaneResized {
  static constexpr std::uint16_t kNumber = 6;
  PaneId pane;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const PaneResized&, const PaneResized&) = default;
};
struct PaneTerminalEvent {
  static constexpr std::uint16_t kNumber = 97;
  TerminalEvent event;
  PaneId pane;
  friend bool operator==(const PaneTerminalEvent&, const PaneTerminalEvent&) = default;
};
struct WindowTerminalEvent {
  static constexpr std::uint16_t kNumber = 98;
  TerminalEvent event;
  WindowId window;
  PaneId pane;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const WindowTerminalEvent&, const WindowTerminalEvent&) = default;
};
struct GroupGridResized {
  static constexpr std::uint16_t kNumber = 99;
  WindowId window;
  NodeId group;
  PaneId pane;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const GroupGridResized&, const GroupGridResized&) = default;
};
struct PasteSelection {
  static constexpr std::uint16_t kNumber = 100;
  PaneId pane;
  friend bool operator==(const PasteSelection&, const PasteSelection&) = default;
};
struct InputClaimEnded {
  static constexpr std::uint16_t kNumber = 291;
  std::uint64_t claim_id = 0;
  friend bool operator==(const InputClaimEnded&, const InputClaimEnded&) = default;
};
struct ClaimedPaneKeyPressed {
  static constexpr std::uint16_t kNumber = 292;
  ClaimedKey key;
  std::uint64_t claim_id = 0;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const ClaimedPaneKeyPressed&, const ClaimedPaneKeyPressed&) = default;
};

// The family's variants, in catalogue order.
using PaneMessages =
    MessageTypeList<DragAutoScrollTick, PaneResized, PaneTerminalEvent, WindowTerminalEvent, GroupGridResized,
                    PasteSelection, InputClaimEnded, ClaimedPaneKeyPressed>;

}  // namespace velbrin::app
