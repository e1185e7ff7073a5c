/*
 * Matches a press against the one table row that the chord's number selects, a direct index that
 * the compile-time check on the row order keeps right.
 */
#include "panes/pane_chords.h"

#include "runtime/letter_key.h"

namespace velbrin::panes {
namespace {

// Each row sits at its chord's number.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < kPaneChords.size(); ++i)
    if (static_cast<std::size_t>(kPaneChords[i].chord) != i) return false;
  return true;
}
static_assert(rows_in_order());

}  // namespace

bool is_pane_chord(const input::KeyPress& key, PaneChord chord) {
  const PaneChordRow& row = kPaneChords[static_cast<std::size_t>(chord)];
  if (key.modifiers != row.modifiers) return false;
  if (const char* letter = std::get_if<char>(&row.key)) return runtime::is_letter_key(key, *letter);
  // Letter rows have returned above, so the row holds a named key here and std::get cannot throw.
  const auto* named = std::get_if<input::NamedKey>(&key.key);
  return named != nullptr && *named == std::get<input::NamedKey>(row.key);
}

}  // namespace velbrin::panes
