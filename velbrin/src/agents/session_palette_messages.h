/*
 * Plain value messages for the palette and the memory transfer dialog, joined in one type list
 * that update_session_palette visits with a handler per type. A message carries only what its
 * handler cannot find in the states passed to the update, so several have no fields at all. The
 * defaulted equality compares every field, and two messages without fields are always equal. A new
 * variant needs its own number, a place in the list and a handler in that visit.
 */
#pragma once

// The session palette of one pane and the memory transfer dialog. Each variant keeps its catalogue
// number (message_catalogue.h).

#include <unordered_set>

#include "agent_state/launch_records.h"
#include "agents/codex/memory_transfer_option.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::agents {

struct OpenSessionPalette {
  static constexpr std::uint16_t kNumber = 118;
  runtime::WindowId window;
  dock::PaneId pane;
  friend bool operator==(const OpenSessionPalette&, const OpenSessionPalette&) = default;
};
struct CloseSessionPalette {
  static constexpr std::uint16_t kNumber = 119;
  friend bool operator==(const CloseSessionPalette&, const CloseSessionPalette&) = default;
};
// Prompts and hidden keys travel in one message, so the handler gets both from the same load and
// never has to pair two separate results.
struct SessionPaletteLoaded {
  static constexpr std::uint16_t kNumber = 120;
  std::vector<agent_state::PromptHistoryEntry> prompts;
  runtime::WindowId window;
  std::uint64_t request = 0;
  std::unordered_set<std::string> hidden_keys;  // of the palette's scope, read with the prompts
  friend bool operator==(const SessionPaletteLoaded&, const SessionPaletteLoaded&) = default;
};
struct UsePalettePrompt {
  static constexpr std::uint16_t kNumber = 121;
  // The message names the prompt only by index, without its text, so what it refers to depends on
  // the agents state at the moment it is handled.
  std::uint64_t index = 0;
  friend bool operator==(const UsePalettePrompt&, const UsePalettePrompt&) = default;
};
struct ShowAllPalettePrompts {
  static constexpr std::uint16_t kNumber = 122;
  friend bool operator==(const ShowAllPalettePrompts&, const ShowAllPalettePrompts&) = default;
};
struct HidePalettePrompt {
  static constexpr std::uint16_t kNumber = 123;
  std::uint64_t index = 0;
  friend bool operator==(const HidePalettePrompt&, const HidePalettePrompt&) = default;
};
struct OpenMemoryTransfer {
  static constexpr std::uint16_t kNumber = 124;
  friend bool operator==(const OpenMemoryTransfer&, const OpenMemoryTransfer&) = default;
};
struct SetMemoryTransferOption {
  // Numbers rise in list order but are not contiguous: this is the eighth type, yet its number is
  // 145, not 118 + 7 = 125. Never compute a number from a list position.
  static constexpr std::uint16_t kNumber = 145;
  // The wanted value itself, not a request to flip the current one.
  bool on = false;
  MemoryTransferOption option = MemoryTransferOption::AgentsRules;
  friend bool operator==(const SetMemoryTransferOption&, const SetMemoryTransferOption&) = default;
};
struct InsertMemoryTransfer {
  static constexpr std::uint16_t kNumber = 146;
  friend bool operator==(const InsertMemoryTransfer&, const InsertMemoryTransfer&) = default;
};
struct CancelMemoryTransfer {
  static constexpr std::uint16_t kNumber = 147;
  friend bool operator==(const CancelMemoryTransfer&, const CancelMemoryTransfer&) = default;
};

// The family's variants, in catalogue order.
using SessionPaletteMessages =
    runtime::MessageTypeList<OpenSessionPalette, CloseSessionPalette, SessionPaletteLoaded, UsePalettePrompt,
                             ShowAllPalettePrompts, HidePalettePrompt, OpenMemoryTransfer,
                             SetMemoryTransferOption, InsertMemoryTransfer, CancelMemoryTransfer>;

}  // namespace velbrin::agents
