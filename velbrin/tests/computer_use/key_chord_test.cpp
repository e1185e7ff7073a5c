/*
 * Checks how parse_key_chord splits a text such as "ctrl+SHIFT+t" into modifiers and one final
 * key, which is either a named key or a single character.
 */
#include "computer_use/key_chord.h"

#include <gtest/gtest.h>

namespace velbrin::computer_use {
namespace {

TEST(KeyChord, ModifiersKeepTheirWrittenOrderAndNamesIgnoreCase) {
  const auto chord = parse_key_chord("ctrl+SHIFT+t");
  ASSERT_TRUE(chord) << chord.error();
  EXPECT_EQ(chord->modifiers, (std::vector<Modifier>{Modifier::Control, Modifier::Shift}));
  EXPECT_EQ(std::get<CharacterKey>(chord->key).character, U't');

  // Option and alt both give Alt, and cmd, win, meta and super all give Meta. Repeats are kept, so
  // seven modifier names make seven entries.
  const auto aliases = parse_key_chord("Control+option+cmd+win+meta+super+alt+x");
  ASSERT_TRUE(aliases) << aliases.error();
  EXPECT_EQ(aliases->modifiers,
            (std::vector<Modifier>{Modifier::Control, Modifier::Alt, Modifier::Meta, Modifier::Meta,
                                   Modifier::Meta, Modifier::Meta, Modifier::Alt}));
}

TEST(KeyChord, KeyNamesAndSingleCharacters) {
  struct Case {
    std::string chord;
    ChordKey key;
  };
  // Names ignore case but single characters keep theirs, so shift+A holds a capital A. The
  // accented letter is one character although UTF-8 needs two bytes for it.
  const std::vector<Case> cases = {
      {"Enter", NamedKey::Return},     {"ENTER", NamedKey::Return}, {"return", NamedKey::Return},
      {"esc", NamedKey::Escape},       {"Del", NamedKey::Delete},   {"pagedown", NamedKey::PageDown},
      {"shift+A", CharacterKey{U'A'}}, {"é", CharacterKey{U'é'}},   {"ctrl+/", CharacterKey{U'/'}},
      {"left", NamedKey::Left},        {"space", NamedKey::Space},
  };
  for (const Case& c : cases) {
    const auto chord = parse_key_chord(c.chord);
    ASSERT_TRUE(chord) << c.chord << ": " << chord.error();
    EXPECT_EQ(chord->key, c.key) << c.chord;
  }
}

TEST(KeyChord, UnknownEmptyOrBlankPartsAreRefusedWithTheWholeChord) {
  // A plus sign only separates, so "ctrl++" has empty parts. Blanks are not trimmed, and a named
  // key such as enter cannot stand before the last part.
  for (const std::string chord :
       {"", "ctrl+", "ctrl++", "ctrl + a", "f5", "hyper+a", "ab", "ctrl+enter+a", "+a"}) {
    const auto parsed = parse_key_chord(chord);
    ASSERT_FALSE(parsed) << chord;
    EXPECT_EQ(parsed.error(), "bad chord: " + chord);
  }
}

}  // namespace
}  // namespace velbrin::computer_use
