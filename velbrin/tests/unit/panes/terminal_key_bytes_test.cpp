#include "panes/terminal_key_bytes.h"

#include <gtest/gtest.h>

namespace velbrin::panes {
namespace {

using input::CharacterKey;
using input::NamedKey;
using pane_table::SessionKind;

TEST(TerminalKeyBytes, EachKeyAsThePaneAndItsModesAskFor) {
  const TerminalInputModes plain{};
  const TerminalInputModes cursor{.application_cursor = true};
  const TerminalInputModes win32{.win32_input = true};
  const struct {
    input::KeyPress key;
    std::optional<std::string> text;
    SessionKind kind;
    TerminalInputModes modes;
    std::optional<std::string> bytes;
  } cases[] = {
      {{NamedKey::f5}, std::nullopt, SessionKind::Shell, plain, "\x1b[15~"},
      {{NamedKey::up}, std::nullopt, SessionKind::Shell, cursor, "\x1bOA"},
      {{NamedKey::tab, {.shift = true}}, std::nullopt, SessionKind::Shell, plain, "\x1b[Z"},
      // Ctrl+Z is the unit separator only for Claude Code, and only with Ctrl alone.
      {{CharacterKey{"z"}, {.ctrl = true}}, "\x1a", SessionKind::ClaudeCode, plain, "\x1f"},
      {{CharacterKey{"Z"}, {.ctrl = true}}, "\x1a", SessionKind::ClaudeCode, win32, "\x1f"},
      {{CharacterKey{"z"}, {.ctrl = true}}, "\x1a", SessionKind::Codex, plain, "\x1a"},
      {{CharacterKey{"z"}, {.ctrl = true}}, "\x1a", SessionKind::Shell, plain, "\x1a"},
      {{CharacterKey{"Z"}, {.shift = true, .ctrl = true}}, "\x1a", SessionKind::ClaudeCode, plain, "\x1a"},
      // Escape in win32-input-mode: down and up records carrying Shift 0x10, Ctrl 0x08, Alt 0x02.
      {{NamedKey::escape}, "\x1b", SessionKind::Codex, win32, "\x1b[27;1;27;1;0;1_\x1b[27;1;27;0;0;1_"},
      {{NamedKey::escape, {.shift = true, .ctrl = true, .alt = true}},
       "\x1b",
       SessionKind::Codex,
       win32,
       "\x1b[27;1;27;1;26;1_\x1b[27;1;27;0;26;1_"},
      {{NamedKey::escape, {.shift = true, .ctrl = true}},
       "\x1b",
       SessionKind::Shell,
       win32,
       "\x1b[27;1;27;1;24;1_\x1b[27;1;27;0;24;1_"},
      {{NamedKey::escape}, "\x1b", SessionKind::Codex, plain, "\x1b"},
      // Text beyond ASCII goes as text, as key records when the program asked for them; with
      // Alt it is a key like any other.
      {{CharacterKey{"\xc3\xa9"}},
       "\xc3\xa9",
       SessionKind::Shell,
       win32,
       "\x1b[0;0;233;1;0;1_\x1b[0;0;233;0;0;1_"},
      {{CharacterKey{"\xc3\xa9"}}, "\xc3\xa9", SessionKind::Shell, plain, "\xc3\xa9"},
      {{CharacterKey{"\xc3\xa9"}, {.alt = true}}, "\xc3\xa9", SessionKind::Shell, win32, "\x1b\xc3\xa9"},
      {{NamedKey::shift, {.shift = true}}, std::nullopt, SessionKind::Shell, plain, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_key_bytes(c.key, c.text, c.kind, c.modes), c.bytes)
        << static_cast<int>(c.kind) << " " << c.text.value_or("(no text)");
  }
}

}  // namespace
}  // namespace velbrin::panes
