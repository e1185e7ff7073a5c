/*
 * Keeps a field's value beside whole-string snapshots, which undo and redo move between two
 * stacks. User edits come in through apply_text_input, which checks them against the pending edit;
 * a different text that does not answer it replaces the value and empties both stacks. Undo, redo
 * and outside values clear last_edit_at, so the next edit starts a new step.
 */
#include "text_field/text_field_history.h"

#include <algorithm>
#include <utility>

namespace velbrin::text_field {
namespace {

void push_undo(TextFieldHistory& history, std::string value) {
  if (history.undo_entries.size() >= kUndoLimit) history.undo_entries.pop_front();
  history.undo_entries.push_back(std::move(value));
}

bool merges_with_last(const TextFieldHistory& history, std::uint8_t kind, Instant now) {
  if (kind == kUnmergedEditKind || !history.last_edit_at || kind != history.last_edit_kind) return false;
  // A clock that went backwards counts as no time passed.
  const auto elapsed = std::max(now - *history.last_edit_at, Instant::duration::zero());
  // The window runs from the latest edit, not from the group's first: inserts at 0, 700 and 1400
  // ms make one step, and a gap of 751 ms starts another.
  return elapsed <= kMergeWindow;
}

}  // namespace

void record_text_edit(TextFieldHistory& history, std::string_view new_text, std::uint8_t kind, Instant now) {
  if (new_text == history.value) return;
  // A merged edit pushes nothing, because the entry pushed when the group began already holds the
  // text to go back to.
  if (!merges_with_last(history, kind, now)) push_undo(history, history.value);
  history.value.assign(new_text);
  history.redo_entries.clear();
  history.last_edit_kind = kind;
  history.last_edit_at = now;
}

std::optional<std::string> undo_text_edit(TextFieldHistory& history) {
  if (history.undo_entries.empty()) return std::nullopt;
  std::string restored = std::move(history.undo_entries.back());
  history.undo_entries.pop_back();
  history.redo_entries.push_back(std::exchange(history.value, std::move(restored)));
  history.last_edit_at.reset();
  return history.value;
}

std::optional<std::string> redo_text_edit(TextFieldHistory& history) {
  if (history.redo_entries.empty()) return std::nullopt;
  std::string restored = std::move(history.redo_entries.back());
  history.redo_entries.pop_back();
  push_undo(history, std::exchange(history.value, std::move(restored)));
  history.last_edit_at.reset();
  return history.value;
}

void set_text_if_changed(TextFieldHistory& history, std::string_view text) {
  if (text == history.value) return;
  history.value.assign(text);
  history.undo_entries.clear();
  history.redo_entries.clear();
  history.last_edit_at.reset();
}

void apply_text_input(TextFieldHistory& history, std::string_view text) {
  // The pending edit is taken out whatever the outcome, so a later text cannot be matched to it.
  const auto pending = std::exchange(history.pending_edit, std::nullopt);
  if (pending && pending->before == history.value && text != pending->before) {
    record_text_edit(history, text, pending->kind, pending->at);
  } else {
    set_text_if_changed(history, text);
  }
}

}  // namespace velbrin::text_field
