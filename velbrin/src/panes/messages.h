/*
 * Plain records that carry pane events through the application's message system, gathered in one
 * type list at the end. Each has a fixed number as a static constant, which takes no room in the
 * object and no part in comparison. Equality is defaulted, so a field added to a record is
 * compared too and its type must have an equality of its own.
 */
#pragma once

// Terminal panes: their events, sizes, pastes, attachments and input claims. Each variant keeps its catalogue
// number (message_catalogue.h).

#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::panes {

// Carries no data, so two ticks are always equal.
struct DragAutoScrollTick {
  static constexpr std::uint16_t kNumber = 5;
  friend bool operator==(const DragAutoScrollTick&, const DragAutoScrollTick&) = default;
};
struct PaneResized {
  static constexpr std::uint16_t kNumber = 6;
  dock::PaneId pane;
  // Columns come before rows here and in GroupGridResized. Both have the same type, so swapping
  // them in a positional initializer still compiles.
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const PaneResized&, const PaneResized&) = default;
};
struct AttachmentUploadDone {
  static constexpr std::uint16_t kNumber = 11;
  // Tells a request whose id is 0 from no request id at all; request_id has a meaning only when
  // this is true.
  bool request_id_present = false;
  std::uint64_t request_id = 0;
  runtime::Outcome<std::vector<std::string>> outcome;
  std::uint64_t pane_slot = 0;
  std::string session_token;  // the pane's session the files were meant for
  friend bool operator==(const AttachmentUploadDone&, const AttachmentUploadDone&) = default;
};
struct PaneTerminalEvent {
  static constexpr std::uint16_t kNumber = 97;
  runtime::TerminalEvent event;
  dock::PaneId pane;
  friend bool operator==(const PaneTerminalEvent&, const PaneTerminalEvent&) = default;
};
// The same event payload as PaneTerminalEvent, but tied to a window and an input epoch as well as
// to the pane.
struct WindowTerminalEvent {
  static constexpr std::uint16_t kNumber = 98;
  runtime::TerminalEvent event;
  runtime::WindowId window;
  dock::PaneId pane;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const WindowTerminalEvent&, const WindowTerminalEvent&) = default;
};
// Names the window and group besides the pane, where PaneResized names the pane alone.
struct GroupGridResized {
  static constexpr std::uint16_t kNumber = 99;
  runtime::WindowId window;
  dock::NodeId group;
  dock::PaneId pane;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const GroupGridResized&, const GroupGridResized&) = default;
};
struct PasteSelection {
  static constexpr std::uint16_t kNumber = 100;
  dock::PaneId pane;
  friend bool operator==(const PasteSelection&, const PasteSelection&) = default;
};
struct InputClaimEnded {
  static constexpr std::uint16_t kNumber = 291;
  std::uint64_t claim_id = 0;
  friend bool operator==(const InputClaimEnded&, const InputClaimEnded&) = default;
};
// Holds no pane id; the claim id is what links the key to a claim, as in InputClaimEnded.
struct ClaimedPaneKeyPressed {
  static constexpr std::uint16_t kNumber = 292;
  runtime::ClaimedKey key;
  std::uint64_t claim_id = 0;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const ClaimedPaneKeyPressed&, const ClaimedPaneKeyPressed&) = default;
};

// The family's variants, in catalogue order.
using PaneMessages = runtime::MessageTypeList<DragAutoScrollTick, PaneResized, AttachmentUploadDone,
                                              PaneTerminalEvent, WindowTerminalEvent, GroupGridResized,
                                              PasteSelection, InputClaimEnded, ClaimedPaneKeyPressed>;

}  // namespace velbrin::panes
