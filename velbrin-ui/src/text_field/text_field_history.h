#pragma once

// Undo and redo of a text field's value. Quick edits of one kind merge into one undo step.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::text_field {

using Instant = std::chrono::steady_clock::time_point;

// Edits of this kind (pastes) never merge with the previous edit.
inline constexpr std::uint8_t kUnmergedEditKind = 3;
inline constexpr std::size_t kUndoLimit = 100;
inline constexpr std::chrono::milliseconds kMergeWindow{750};

// Left by the field when the user edits, until the application hands the new text back.
struct PendingTextEdit {
  std::string before;
  std::uint8_t kind = 0;
  Instant at;
};

struct TextFieldHistory {
  std::string value;
  std::deque<std::string> undo_entries;   // oldest first
  std::vector<std::string> redo_entries;  // most recent last
  std::uint8_t last_edit_kind = 0;
  std::optional<Instant> last_edit_at;
  std::optional<PendingTextEdit> pending_edit;
};

void record_text_edit(TextFieldHistory& history, std::string_view new_text, std::uint8_t kind, Instant now);
// The value to show after the step, or absent when there is nothing to undo or redo.
std::optional<std::string> undo_text_edit(TextFieldHistory& history);
std::optional<std::string> redo_text_edit(TextFieldHistory& history);
// A value set from outside: the history no longer applies to it.
void set_text_if_changed(TextFieldHistory& history, std::string_view text);
// The application's text for the field: an edit when it answers the pending one, else a value
// set from outside.
void apply_text_input(TextFieldHistory& history, std::string_view text);

}  // namespace velbrin::text_field
