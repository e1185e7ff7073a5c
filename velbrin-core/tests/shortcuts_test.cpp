/*
 * Checks how shortcuts are read from text, recorded from key presses, matched, assigned and loaded
 * from overrides. Text goes through parse_shortcut and a press through
 * validate_application_shortcut; both give a KeyChord or an error, and shortcut_display_text
 * writes the chord in one fixed form that the tests compare. Keybindings maps an action to an
 * optional chord, where an empty one means that the action has no shortcut. Several tests start
 * from default_keybindings, so a changed default chord can break them too.
 */
#include "shortcuts/shortcuts.h"

#include <gtest/gtest.h>

namespace velbrin::shortcuts {
namespace {

using input::CharacterKey;
using input::KeyLocation;
using input::LogicalKey;
using input::Modifiers;
using input::NamedKey;

// The prefix keeps a refused text apart from a display text, so one table can hold both outcomes.
std::string parsed(std::string_view text) {
  auto chord = parse_shortcut(text);
  return chord ? shortcut_display_text(*chord) : "error: " + chord.error();
}

TEST(Shortcuts, ParseTable) {
  // Modifier names ignore case, blanks around a part are trimmed and empty parts are skipped:
  // "Shift++Ctrl+W" still gives Ctrl+Shift+W. A part that names no usable key is passed over
  // rather than refused on the spot, so "Ctrl+Esc+K" ends as Ctrl+K while "Ctrl+Esc" ends without
  // a key. Meta is read but sets nothing: "Ctrl+Meta+E" is Ctrl+E, and "Meta+E" fails for want of
  // a modifier. Shift alone is not enough for a character, but F5 and Tab need no modifier at all.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ctrl+shift+w", "Ctrl+Shift+W"},
      {"Control+Shift+w", "Ctrl+Shift+W"},
      {" ctrl + shift + w ", "Ctrl+Shift+W"},
      {"Shift++Ctrl+W", "Ctrl+Shift+W"},
      {"Win+E", "Cmd+E"},
      {"SUPER+e", "Cmd+E"},
      {"logo+E", "Cmd+E"},
      {"cmd+E", "Cmd+E"},
      {"Command+E", "Cmd+E"},
      {"Alt+ArrowLeft", "Alt+Left"},
      {"ctrl+pagedown", "Ctrl+PageDown"},
      {"Ctrl+Meta+E", "Ctrl+E"},
      {"Meta+E", "error: character shortcuts require Ctrl, Alt, or Command"},
      {"Ctrl+K+J", "error: shortcut must contain exactly one non-modifier key"},
      {"Ctrl+Esc", "error: shortcut is missing a key"},
      {"Ctrl+Esc+K", "Ctrl+K"},
      {"K", "error: character shortcuts require Ctrl, Alt, or Command"},
      {"Shift+K", "error: character shortcuts require Ctrl, Alt, or Command"},
      {"F5", "F5"},
      {"Tab", "Tab"},
      {"Shift+Tab", "Shift+Tab"},
      {"Ctrl+_", "Ctrl+-"},
      {"Ctrl+|", "Ctrl+\\"},
      {"Ctrl+Shift+=", "Ctrl+Shift+="},
      {"Ctrl+F0", "error: shortcut is missing a key"},
      {"Ctrl+F13", "error: shortcut is missing a key"},
      {"Ctrl+Fx", "error: shortcut is missing a key"},
      {"Ctrl+F", "Ctrl+F"},
      {"f12", "F12"},
      {"Ctrl+f05", "Ctrl+F05"},
      {"", "error: shortcut is missing a key"},
      {" + ++ ", "error: shortcut is missing a key"},
      {"Ctrl+é", "error: shortcut is missing a key"},  // a two-byte character sets no key
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parsed(text), expected) << text;
  }
}

// The default chords have to be written exactly as shortcut_display_text writes them, with
// modifiers in its order, or the first comparison fails.
TEST(Shortcuts, WrittenFormsRoundTrip) {
  for (const auto& row : default_key_bindings()) {
    auto chord = parse_shortcut(row.chord);
    // Stops here on a default that does not parse, because the next lines dereference the chord.
    ASSERT_TRUE(chord.has_value()) << row.name;
    EXPECT_EQ(shortcut_display_text(*chord), row.chord);
    EXPECT_EQ(parse_shortcut(shortcut_display_text(*chord)), chord);
  }
  // With all four modifiers on, the text shows their fixed order: Ctrl, Shift, Alt, Cmd.
  KeyChord all{"PageUp", true, true, true, true};
  EXPECT_EQ(shortcut_display_text(all), "Ctrl+Shift+Alt+Cmd+PageUp");
  EXPECT_EQ(parse_shortcut(shortcut_display_text(all)), all);
}

TEST(Shortcuts, NamesAndDefaults) {
  EXPECT_EQ(key_action_from_name("split_vertical"), KeyAction::split_vertical);
  // Names match exactly: neither another case nor a hyphen for the underscore is accepted.
  EXPECT_FALSE(key_action_from_name("Split_Vertical"));
  EXPECT_FALSE(key_action_from_name("split-vertical"));
  auto rows = default_key_bindings();
  // Pins the number and order of the rows. It is an ASSERT because rows[5] is read below.
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows.front().name, "open_settings");
  EXPECT_EQ(rows.front().chord, "Ctrl+,");
  EXPECT_EQ(rows.back().name, "focus_down");
  EXPECT_EQ(rows[5].chord, "Ctrl+\\");
  EXPECT_EQ(key_action_label(KeyAction::close_focused), "Close focused pane/tab");
  Keybindings defaults = default_keybindings();
  for (auto action : kKeyActionDisplayOrder) EXPECT_TRUE(defaults.at(action).has_value());
}

// Shift is dropped where it only served to type the character: Ctrl and Shift with + are recorded
// as Ctrl+=, whereas Shift+F5 keeps it. On the numpad + is accepted but 5 is not. The numpad check
// comes before the one for unusable keys, so Enter gets a different message there than on the main
// keyboard.
TEST(Shortcuts, RecordingKeyPresses) {
  struct Case {
    LogicalKey key;
    Modifiers mods;
    KeyLocation location;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {CharacterKey{"+"}, {.shift = true, .ctrl = true}, KeyLocation::standard, "Ctrl+="},
      {CharacterKey{"_"}, {.shift = true, .ctrl = true}, KeyLocation::standard, "Ctrl+-"},
      {NamedKey::f5, {.shift = true}, KeyLocation::standard, "Shift+F5"},
      {NamedKey::tab, {}, KeyLocation::standard, "Tab"},
      {CharacterKey{"k"}, {.logo = true}, KeyLocation::standard, "Cmd+K"},
      {CharacterKey{"5"},
       {.ctrl = true},
       KeyLocation::numpad,
       "numpad keys cannot be used as application shortcuts"},
      {NamedKey::enter,
       {.ctrl = true},
       KeyLocation::numpad,
       "numpad keys cannot be used as application shortcuts"},
      {CharacterKey{"+"}, {.ctrl = true}, KeyLocation::numpad, "Ctrl+="},
      {NamedKey::enter,
       {.ctrl = true},
       KeyLocation::standard,
       "that key cannot be used as an application shortcut"},
      {NamedKey::f13, {}, KeyLocation::standard, "that key cannot be used as an application shortcut"},
      {CharacterKey{"ab"},
       {.ctrl = true},
       KeyLocation::standard,
       "that key cannot be used as an application shortcut"},
      {input::UnidentifiedKey{},
       {.ctrl = true},
       KeyLocation::standard,
       "that key cannot be used as an application shortcut"},
      {CharacterKey{"K"},
       {.shift = true},
       KeyLocation::standard,
       "character shortcuts require Ctrl, Alt, or Command"},
  };
  for (const auto& c : cases) {
    auto chord = validate_application_shortcut(c.key, c.mods, c.location);
    // The expected text is either the display text or the bare error, without the prefix that
    // parsed() adds.
    EXPECT_EQ(chord ? shortcut_display_text(*chord) : chord.error(), c.expected) << c.expected;
  }
}

TEST(Shortcuts, MatchingWithDefaults) {
  Keybindings b = default_keybindings();
  struct Case {
    LogicalKey key;
    Modifiers mods;
    KeyLocation location;
    std::optional<KeyAction> expected;
  };
  const std::vector<Case> cases = {
      {CharacterKey{"+"}, {.shift = true, .ctrl = true}, KeyLocation::standard, KeyAction::font_increase},
      {CharacterKey{"_"}, {.shift = true, .ctrl = true}, KeyLocation::standard, KeyAction::font_decrease},
      {CharacterKey{"+"}, {.ctrl = true}, KeyLocation::numpad, KeyAction::font_increase},
      {CharacterKey{"-"}, {.ctrl = true}, KeyLocation::numpad, KeyAction::font_decrease},
      {CharacterKey{"="}, {.ctrl = true, .alt = true}, KeyLocation::standard, std::nullopt},
      {CharacterKey{"|"}, {.shift = true, .ctrl = true}, KeyLocation::standard, KeyAction::split_vertical},
      {CharacterKey{"\\"}, {.ctrl = true}, KeyLocation::standard, KeyAction::split_horizontal},
      {CharacterKey{"w"}, {.shift = true, .ctrl = true}, KeyLocation::standard, KeyAction::close_focused},
      {CharacterKey{"W"}, {.ctrl = true}, KeyLocation::standard, std::nullopt},
      {NamedKey::left, {.alt = true}, KeyLocation::standard, KeyAction::focus_left},
      {NamedKey::left, {.alt = true}, KeyLocation::numpad, std::nullopt},
      {NamedKey::left, {.ctrl = true, .alt = true}, KeyLocation::standard, std::nullopt},
      {CharacterKey{"0"}, {.ctrl = true}, KeyLocation::numpad, std::nullopt},
      {CharacterKey{","}, {.ctrl = true, .logo = true}, KeyLocation::standard, std::nullopt},
      {input::UnidentifiedKey{}, {.ctrl = true}, KeyLocation::standard, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(match_shortcut(b, c.key, c.mods, c.location), c.expected);
  }
  // An action whose chord was cleared matches nothing, not even the press that reached it before.
  b.at(KeyAction::font_increase).reset();
  EXPECT_FALSE(match_shortcut(b, CharacterKey{"+"}, {.shift = true, .ctrl = true}, KeyLocation::standard));
}

TEST(Shortcuts, AssignAndReset) {
  Keybindings b = default_keybindings();
  KeyChord palette = *parse_shortcut("Ctrl+Shift+P");
  // A conflict returns the action that holds the chord and leaves the bindings as they were. An
  // empty result means the change was made.
  EXPECT_EQ(assign_shortcut(b, KeyAction::new_tab, palette), KeyAction::command_palette);
  EXPECT_EQ(b, default_keybindings());
  // An action does not conflict with itself when it is given the chord it already has.
  EXPECT_EQ(assign_shortcut(b, KeyAction::command_palette, palette), std::nullopt);
  // Assigning no chord clears the shortcut, which frees Ctrl+Shift+P for new_tab below.
  EXPECT_EQ(assign_shortcut(b, KeyAction::command_palette, std::nullopt), std::nullopt);
  EXPECT_FALSE(b.at(KeyAction::command_palette));
  EXPECT_EQ(assign_shortcut(b, KeyAction::new_tab, palette), std::nullopt);
  EXPECT_EQ(b.at(KeyAction::new_tab), palette);
  // Reset is refused while another action holds the default chord.
  EXPECT_EQ(reset_shortcut_to_default(b, KeyAction::command_palette), KeyAction::new_tab);
  // The order matters: new_tab must go back to its own default first, and only then is the chord
  // free for command_palette.
  EXPECT_EQ(reset_shortcut_to_default(b, KeyAction::new_tab), std::nullopt);
  EXPECT_EQ(reset_shortcut_to_default(b, KeyAction::command_palette), std::nullopt);
  EXPECT_EQ(b, default_keybindings());
  // Equality for conflicts is exact: Shift makes another chord.
  KeyChord shifted_plus = *parse_shortcut("Ctrl+Shift+=");
  EXPECT_EQ(assign_shortcut(b, KeyAction::new_tab, shifted_plus), std::nullopt);
}

TEST(Shortcuts, Overrides) {
  EXPECT_EQ(keybindings_from_overrides({}), default_keybindings());
  // One entry for each way an override can go. Blank text clears the shortcut, an unknown name
  // (wrong case included) is ignored, and "Ctrl+Shift" has no key, so new_tab keeps its default.
  auto b = keybindings_from_overrides({{"split_vertical", "  "},
                                       {"Split_Vertical", "Ctrl+Q"},
                                       {"new_tab", "Ctrl+Shift"},
                                       {"open_settings", "Ctrl+Shift+P"},
                                       {"font_reset", " Alt+R"},
                                       {"nothing", "Ctrl+N"}});
  auto names = keybindings_to_names(b);
  // Still 14 names: an unknown one such as "nothing" adds no entry, and a cleared action stays in
  // the list with empty text.
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names["split_vertical"], "");
  EXPECT_EQ(names["new_tab"], "Ctrl+Shift+T");
  EXPECT_EQ(names["open_settings"], "Ctrl+Shift+P");
  // Unlike assign_shortcut, overrides do not refuse a chord that is already taken, so two actions
  // hold Ctrl+Shift+P here.
  EXPECT_EQ(names["command_palette"], "Ctrl+Shift+P");
  EXPECT_EQ(names["font_reset"], "Alt+R");
  // With the chord held twice, the press goes to open_settings and not to command_palette.
  EXPECT_EQ(match_shortcut(b, CharacterKey{"p"}, {.shift = true, .ctrl = true}, KeyLocation::standard),
            KeyAction::open_settings);
  EXPECT_EQ(keybindings_to_names(default_keybindings())["open_settings"], "Ctrl+,");
  auto empty = keybindings_from_overrides({{"split_vertical", ""}});
  EXPECT_FALSE(empty.at(KeyAction::split_vertical));
}

}  // namespace
}  // namespace velbrin::shortcuts
