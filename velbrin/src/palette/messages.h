/*
 * Defines the requests and load results that drive the command palette, as plain values that
 * compare by content. Key presses are turned into some of them by palette_key and
 * palette_opening_key. The two load results carry a window and a generation, the same pair
 * CommandPalette holds, so a result can be matched to the palette it was loaded for. The numbers
 * run from 170 to 180 without gaps, in the order of the type list at the end.
 */
#pragma once

// The command palette. Each variant keeps its catalogue number (message_catalogue.h).

#include "agent_state/launch_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::palette {

// Sent for the palette's chord whether a palette is open or closed, so the receiver must look at
// the state to know which way to switch.
struct TogglePalette {
  static constexpr std::uint16_t kNumber = 170;
  friend bool operator==(const TogglePalette&, const TogglePalette&) = default;
};
struct ClosePalette {
  static constexpr std::uint16_t kNumber = 171;
  friend bool operator==(const ClosePalette&, const ClosePalette&) = default;
};
struct PaletteQueryChanged {
  static constexpr std::uint16_t kNumber = 172;
  std::string query;
  friend bool operator==(const PaletteQueryChanged&, const PaletteQueryChanged&) = default;
};
struct PaletteCategoryChosen {
  static constexpr std::uint16_t kNumber = 173;
  // Bytes 0 to 2 name a PaletteCategory and category_filter gives no filter for the rest, so the
  // default 0 means Session, not every category.
  std::uint8_t category = 0;
  friend bool operator==(const PaletteCategoryChosen&, const PaletteCategoryChosen&) = default;
};
struct MovePaletteSelection {
  static constexpr std::uint16_t kNumber = 174;
  // True for arrow down, false for arrow up.
  bool forward = false;
  friend bool operator==(const MovePaletteSelection&, const MovePaletteSelection&) = default;
};
struct RunPaletteSelection {
  static constexpr std::uint16_t kNumber = 175;
  friend bool operator==(const RunPaletteSelection&, const RunPaletteSelection&) = default;
};
// Alt+Enter sends this even from the search field, because palette_key tests Alt before
// `from_field`.
struct RunPaletteSelectionAlternate {
  static constexpr std::uint16_t kNumber = 176;
  friend bool operator==(const RunPaletteSelectionAlternate&, const RunPaletteSelectionAlternate&) = default;
};
struct RunPaletteEntry {
  static constexpr std::uint16_t kNumber = 177;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntry&, const RunPaletteEntry&) = default;
};
struct RunPaletteEntryAlternate {
  static constexpr std::uint16_t kNumber = 178;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntryAlternate&, const RunPaletteEntryAlternate&) = default;
};
struct PalettePromptHistoryLoaded {
  static constexpr std::uint16_t kNumber = 179;
  std::vector<agent_state::PromptHistoryEntry> entries;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const PalettePromptHistoryLoaded&, const PalettePromptHistoryLoaded&) = default;
};
struct PaletteSessionsLoaded {
  static constexpr std::uint16_t kNumber = 180;
  std::vector<agent_state::AgentSession> sessions;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const PaletteSessionsLoaded&, const PaletteSessionsLoaded&) = default;
};

// The family's variants, in catalogue order.
using PaletteMessages =
    runtime::MessageTypeList<TogglePalette, ClosePalette, PaletteQueryChanged, PaletteCategoryChosen,
                             MovePaletteSelection, RunPaletteSelection, RunPaletteSelectionAlternate,
                             RunPaletteEntry, RunPaletteEntryAlternate, PalettePromptHistoryLoaded,
                             PaletteSessionsLoaded>;

}  // namespace velbrin::palette
