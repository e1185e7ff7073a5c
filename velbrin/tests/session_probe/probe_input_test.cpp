// The bytes that "send" and "key" write for each set of input modes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_probe/probe_input.h"

namespace velbrin::session_probe {
namespace {

constexpr InputModes kPlain{};
constexpr InputModes kBracketed{.bracketed_paste = true};
constexpr InputModes kApplicationCursor{.cursor_keys_application = true};
constexpr InputModes kWin32{.win32_input = true};

TEST(ProbeInput, SendBytesFollowTheModes) {
  struct Case {
    std::string text;
    InputModes modes;
    bool normalize_tabs;
    bool submit;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a\tb", kPlain, true, false, "a    b"},
      {"a\tb", kPlain, false, false, "a\tb"},
      {"x\r\ny", kPlain, true, false, "x\ny"},
      {"ls", kPlain, true, true, "ls\r"},
      {"", kPlain, true, false, ""},
      {"", kPlain, true, true, "\r"},
      {"ls", kBracketed, true, false, "\x1b[200~ls\x1b[201~"},
      // The submitting carriage return comes after the closing marker.
      {"ls", kBracketed, true, true, "\x1b[200~ls\x1b[201~\r"},
      {"", kBracketed, true, true, "\x1b[200~\x1b[201~\r"},
      // A pasted end marker cannot close the paste early.
      {"a\x1b[201~b", kBracketed, true, false, "\x1b[200~ab\x1b[201~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_send_bytes(c.text, c.modes, c.normalize_tabs, c.submit), c.bytes) << c.text;
  }
}

TEST(ProbeInput, SendInWin32InputModeIsKeyRecordsAndAPlainReturn) {
  struct Case {
    std::string text;
    InputModes modes;
    bool submit;
    std::string bytes;
  };
  // Each character is a key-down and a key-up record carrying only its UTF-16 unit; a line feed is
  // the Enter key (virtual key 13, scan code 28); the submitting return stays a plain CR.
  const std::vector<Case> cases = {
      {"a", kWin32, true, "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_\r"},
      {"a", kWin32, false, "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_"},
      {"x\r\ny", kWin32, false,
       "\x1b[0;0;120;1;0;1_\x1b[0;0;120;0;0;1_\x1b[13;28;13;1;0;1_\x1b[13;28;13;0;0;1_"
       "\x1b[0;0;121;1;0;1_\x1b[0;0;121;0;0;1_"},
      {"\xc3\xa9", kWin32, false, "\x1b[0;0;233;1;0;1_\x1b[0;0;233;0;0;1_"},
      // Records are never wrapped in paste markers.
      {"a", InputModes{.bracketed_paste = true, .win32_input = true}, true,
       "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_send_bytes(c.text, c.modes, true, c.submit), c.bytes) << c.text;
  // Tabs are widened before they become records.
  std::string spaces;
  for (int i = 0; i < 4; ++i) spaces += "\x1b[0;0;32;1;0;1_\x1b[0;0;32;0;0;1_";
  EXPECT_EQ(build_send_bytes("\t", kWin32, true, false), spaces);
}

TEST(ProbeInput, KeysFollowTheModes) {
  struct Case {
    std::string key;
    InputModes modes;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"enter", kPlain, "\r"},
      {"enter", kBracketed, "\r"},
      {"enter", kWin32, "\r"},
      {"escape", kPlain, "\x1b"},
      {"escape", kWin32, "\x1b[27;1;27;1;0;1_\x1b[27;1;27;0;0;1_"},
      {"up", kPlain, "\x1b[A"},
      {"down", kPlain, "\x1b[B"},
      {"up", kApplicationCursor, "\x1bOA"},
      {"down", kApplicationCursor, "\x1bOB"},
      {"ctrl_c", kPlain, "\x03"},
      {"ctrl_c", kWin32, "\x03"},
  };
  for (const Case& c : cases) {
    auto bytes = probe_key_sequence(c.key, c.modes);
    ASSERT_TRUE(bytes) << c.key;
    EXPECT_EQ(*bytes, c.bytes) << c.key;
  }
}

TEST(ProbeInput, UnknownKeyNamesAreRefused) {
  for (const std::string name : {"tab", "Enter", "", "ctrl-c", "left"}) {
    auto bytes = probe_key_sequence(name, kPlain);
    ASSERT_FALSE(bytes) << name;
    EXPECT_EQ(bytes.error(), "key must be enter, escape, ctrl_c, up, or down");
  }
}

}  // namespace
}  // namespace velbrin::session_probe
