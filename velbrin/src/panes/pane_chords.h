#pragma once

// The chords a terminal pane answers to itself, beside the fourteen actions whose chords the user
// binds: one table that the key handling matches and the keyboard shortcuts card lists.

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "input/key_event.h"

namespace velbrin::panes {

enum class PaneChord : std::uint8_t {
  copy,
  paste,
  select_all,
  find,
  history_page_back,
  history_page_forward,
  history_top,
  history_live,
  paste_from_insert,
};

struct PaneChordRow {
  PaneChord chord;
  std::variant<char, input::NamedKey> key;  // a letter, lower case, or a named key
  input::Modifiers modifiers;
  std::string_view key_text;  // the key as chords write it
  std::string_view label;
};

inline constexpr std::array<PaneChordRow, 9> kPaneChords = {{
    {PaneChord::copy, 'c', {.shift = true, .ctrl = true}, "C", "Copy"},
    {PaneChord::paste, 'v', {.shift = true, .ctrl = true}, "V", "Paste"},
    {PaneChord::select_all, 'a', {.shift = true, .ctrl = true}, "A", "Select all"},
    {PaneChord::find, 'f', {.ctrl = true}, "F", "Find"},
    {PaneChord::history_page_back, input::NamedKey::page_up, {.shift = true}, "PageUp", "Scroll back a page"},
    {PaneChord::history_page_forward,
     input::NamedKey::page_down,
     {.shift = true},
     "PageDown",
     "Scroll forward a page"},
    {PaneChord::history_top, input::NamedKey::home, {.shift = true}, "Home", "Scroll to the top"},
    {PaneChord::history_live, input::NamedKey::end, {.shift = true}, "End", "Scroll to the bottom"},
    {PaneChord::paste_from_insert, input::NamedKey::insert, {.shift = true}, "Insert", "Paste"},
}};

// Whether the press is exactly the chord: its key with its modifiers and no others.
bool is_pane_chord(const input::KeyPress& key, PaneChord chord);

}  // namespace velbrin::panes
