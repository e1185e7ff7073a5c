/*
 * Checks how a key press is read: as an editing command, as a kind of edit, as a break between
 * groups of edits and as an Alt chord. The key presses are built by hand, with key, character,
 * physical position, typed text and modifiers set apart, so a row can show which of them decides.
 * The last tests cover the edit menu, whose flags and entries both follow the order of
 * EditCommand.
 */
#include "text_field/edit_commands.h"

#include <gtest/gtest.h>

namespace velbrin::text_field {
namespace {

// Leaves the typed text empty, so the rows built with it rest on character, position and modifiers
// alone. A physical of 0 means that no position is known.
KeyPress letter(char32_t character, bool ctrl, bool shift = false, bool alt = false, char physical = 0) {
  return KeyPress{ChordKey::Letter, character, physical, std::nullopt, ctrl, shift, alt};
}

struct ChordCase {
  const char* name;
  KeyPress press;
  // Empty when the key press is no editing command and is left to others.
  std::optional<EditCommand> command;
};

TEST(EditCommands, ChordsTable) {
  // The shift flag, not the case of the letter, tells Redo from Undo: an upper-case Z without
  // shift is still Undo. A letter outside the Latin alphabet falls back to its physical position,
  // so Cyrillic ya at Z is Undo, and without a position it gives no command. An added modifier is
  // not ignored: Ctrl+X cuts, but Ctrl+Shift+X gives nothing.
  const ChordCase cases[] = {
      {"ctrl z", letter(U'z', true), EditCommand::Undo},
      {"ctrl Z upper", letter(U'Z', true), EditCommand::Undo},
      {"ctrl shift z", letter(U'z', true, true), EditCommand::Redo},
      {"ctrl y", letter(U'y', true), EditCommand::Redo},
      {"ctrl x", letter(U'x', true), EditCommand::Cut},
      {"ctrl shift x not taken", letter(U'x', true, true), std::nullopt},
      {"ctrl shift y not taken", letter(U'y', true, true), std::nullopt},
      {"ctrl alt z left to the input", letter(U'z', true, false, true), std::nullopt},
      {"ctrl c left to the input", letter(U'c', true), std::nullopt},
      {"ctrl v left to the input", letter(U'v', true), std::nullopt},
      {"ctrl shift v, the terminal's paste chord", letter(U'V', true, true), EditCommand::Paste},
      {"ctrl alt shift v left to the input", letter(U'v', true, true, true), std::nullopt},
      {"cyrillic em at the v position", letter(U'\u043c', true, true, false, 'V'), EditCommand::Paste},
      {"ctrl a left to the input", letter(U'a', true), std::nullopt},
      {"plain z", letter(U'z', false), std::nullopt},
      {"cyrillic ya at the z position", letter(U'\u044f', true, false, false, 'Z'), EditCommand::Undo},
      {"cyrillic without a position", letter(U'\u044f', true), std::nullopt},
      {"ctrl insert", KeyPress{ChordKey::Insert, 0, 0, {}, true, false, false}, EditCommand::Copy},
      {"ctrl shift insert not taken", KeyPress{ChordKey::Insert, 0, 0, {}, true, true, false}, std::nullopt},
      {"shift insert", KeyPress{ChordKey::Insert, 0, 0, {}, false, true, false}, EditCommand::Paste},
      {"shift delete", KeyPress{ChordKey::Delete, 0, 0, {}, false, true, false}, EditCommand::Cut},
      {"ctrl shift delete", KeyPress{ChordKey::Delete, 0, 0, {}, true, true, false}, std::nullopt},
      {"plain delete", KeyPress{ChordKey::Delete, 0, 0, {}, false, false, false}, std::nullopt},
  };
  for (const ChordCase& c : cases) EXPECT_EQ(chord_command(c.press), c.command) << c.name;
}

TEST(EditCommands, EditKindsAndGroupBreaks) {
  const KeyPress typed{ChordKey::Letter, U'a', 'A', std::string("a"), false, false, false};
  // The key is Other and has no position, so Insert can only come from the typed text.
  const KeyPress chinese{ChordKey::Other, 0, 0, std::string("\xe6\xb1\x89"), false, false, false};
  // Backspace and Delete carry control characters as their text, yet they have kinds of their own,
  // so the key has to count before the text does.
  const KeyPress backspace{ChordKey::Backspace, 0, 0, std::string("\b"), false, false, false};
  const KeyPress del{ChordKey::Delete, 0, 0, std::string("\x7f"), false, false, false};
  const KeyPress arrow{ChordKey::Other, 0, 0, std::nullopt, false, false, false};
  // A letter key whose text is a control character, so it is not an Insert.
  const KeyPress ctrl_v{ChordKey::Letter, U'v', 'V', std::string("\x16"), true, false, false};
  // The UTF-8 form of U+0085, a control character above ASCII. Neither byte is below 0x20, so a
  // test for low bytes alone would take it for typed text.
  const KeyPress c1{ChordKey::Other, 0, 0, std::string("\xc2\x85"), false, false, false};
  EXPECT_EQ(edit_kind_of_key(typed), EditKind::Insert);
  EXPECT_EQ(edit_kind_of_key(chinese), EditKind::Insert);
  EXPECT_EQ(edit_kind_of_key(backspace), EditKind::Backspace);
  EXPECT_EQ(edit_kind_of_key(del), EditKind::Delete);
  EXPECT_EQ(edit_kind_of_key(arrow), EditKind::Other);
  EXPECT_EQ(edit_kind_of_key(ctrl_v), EditKind::Other);
  EXPECT_EQ(edit_kind_of_key(c1), EditKind::Other);
  // Typing and both deletions keep the current group open, while the keys of kind Other checked
  // here end it.
  EXPECT_FALSE(key_breaks_edit_group(typed));
  EXPECT_FALSE(key_breaks_edit_group(backspace));
  EXPECT_FALSE(key_breaks_edit_group(del));
  EXPECT_TRUE(key_breaks_edit_group(arrow));
  EXPECT_TRUE(key_breaks_edit_group(ctrl_v));
}

TEST(EditCommands, AltWithTypedTextIsAChord) {
  struct Case {
    const char* name;
    KeyPress press;
    bool chord;
  };
  // A chord needs both the alt flag and printable text. AltGr+Q brings "@" with alt unset and
  // remains typing, Alt+Left has no text, and Ctrl+Alt+Z brings the control character 0x1A.
  const Case cases[] = {
      {"alt z", {ChordKey::Letter, U'z', 'Z', std::string("z"), false, false, true}, true},
      {"alt shift z", {ChordKey::Letter, U'z', 'Z', std::string("Z"), false, true, true}, true},
      {"alt with a non-Latin letter",
       {ChordKey::Letter, U'\u044f', 'Z', std::string("\u044f"), false, false, true},
       true},
      {"altgr q, typed without alt",
       {ChordKey::Letter, U'@', 'Q', std::string("@"), false, false, false},
       false},
      {"plain z", {ChordKey::Letter, U'z', 'Z', std::string("z"), false, false, false}, false},
      {"alt left, no text", {ChordKey::Other, 0, 0, std::nullopt, false, false, true}, false},
      {"ctrl alt z, a control character",
       {ChordKey::Letter, U'z', 'Z', std::string("\x1a"), true, false, true},
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_alt_chord(c.press), c.chord) << c.name;
}

TEST(EditCommands, MenuFlags) {
  using Flags = std::array<bool, kEditCommandCount>;
  // With every input false even Paste and Select All are off, so no entry is enabled
  // unconditionally.
  EXPECT_EQ(edit_menu_flags({}), (Flags{false, false, false, false, false, false, false}));
  // Six inputs give seven flags. The first two pass straight through to Undo and Redo. The last
  // input marks a secret field: it is false here and Cut and Copy are on, and the case below sets
  // it and loses both.
  EXPECT_EQ(edit_menu_flags({true, false, true, true, true, false}),
            (Flags{true, false, true, true, true, true, true}));
  // A secret field greys Cut and Copy but still deletes and pastes.
  EXPECT_EQ(edit_menu_flags({false, true, true, true, true, true}),
            (Flags{false, true, false, false, true, true, true}));
}

TEST(EditCommands, MenuEntriesInOrder) {
  const auto entries = edit_menu_entries();
  EXPECT_EQ(entries[0].label, "Undo");
  EXPECT_EQ(entries[1].accelerator, "Ctrl+Y");
  EXPECT_EQ(entries[5].accelerator, "Del");
  EXPECT_EQ(entries[6].label, "Select All");
  // Each entry's command value must equal its index, so a position in the menu can stand for the
  // command. Reordering the enum or the entries alone breaks this.
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(entries[i].command), i);
}

}  // namespace
}  // namespace velbrin::text_field
