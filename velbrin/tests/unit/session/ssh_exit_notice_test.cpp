/*
 * Checks the exact notice shown when an SSH connection ends, for sessions and for profiles, and
 * the stripping of control characters that keeps catalog values from acting as terminal sequences.
 */
#include "session/ssh_exit_notice.h"

#include <gtest/gtest.h>

namespace velbrin::session {
namespace {

TEST(SshExitNotice, NamesUserAndHost) {
  EXPECT_EQ(ssh_connection_closed_message("build.example", "ana"),
            "[velbrin] SSH connection to ana@build.example closed. Reopen this session to reconnect.");
  EXPECT_EQ(ssh_connection_closed_message("build.example", std::nullopt),
            "[velbrin] SSH connection to build.example closed. Reopen this session to reconnect.");
  // A user of nothing but blanks counts as no user, so no stray "@" appears.
  EXPECT_EQ(ssh_connection_closed_message("build.example", " \t "),
            "[velbrin] SSH connection to build.example closed. Reopen this session to reconnect.");
  EXPECT_EQ(ssh_connection_closed_message(std::nullopt, "ana"), std::nullopt);
}

TEST(SshExitNotice, ControlCharactersFromTheCatalogNeverReachTheParser) {
  // Just the control bytes go: ESC, BEL, CR, LF and DEL. What followed them, such as "[2J", stays
  // as plain text.
  const auto notice = ssh_connection_closed_message("evil\x1b]0;pwned\x07host\r\n", "\x1b[2Jroot\x7f");
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(*notice,
            "[velbrin] SSH connection to [2Jroot@evil]0;pwnedhost closed. Reopen this session to reconnect.");
  EXPECT_EQ(notice->find('\x1b'), std::string::npos);
}

TEST(SshExitNotice, AProfilePaneIsToldToReopenItsProfile) {
  EXPECT_EQ(ssh_profile_closed_message("dev\x1b[2J-box"),
            "[velbrin] SSH connection to dev[2J-box closed. Reopen this profile to reconnect.");
}

TEST(StripControlCharacters, KeepsPrintableUnicodeAndDropsC1) {
  EXPECT_EQ(strip_control_characters("h\xC3\xA9te-\xE4\xB8\xAD"), "h\xC3\xA9te-\xE4\xB8\xAD");
  // The literal is split because a hex escape takes in all hex digits after it: unsplit, "31"
  // would join \x9B.
  EXPECT_EQ(strip_control_characters("a\xC2\x9B"
                                     "31mb"),
            "a31mb")
      << "the one-byte CSI of C1";
  EXPECT_EQ(strip_control_characters("a\xC2\xA0"
                                     "b"),
            "a\xC2\xA0"
            "b")
      << "no-break space stays";
  // The stray FF becomes one replacement character, and the cut-off sequence E4 B8 becomes one as
  // well, not two.
  EXPECT_EQ(strip_control_characters(std::string("a\xFF\xE4\xB8") + "b"),
            std::string("a\xEF\xBF\xBD\xEF\xBF\xBD") + "b");
  EXPECT_EQ(strip_control_characters("tab\there"), "tabhere");
}

}  // namespace
}  // namespace velbrin::session
