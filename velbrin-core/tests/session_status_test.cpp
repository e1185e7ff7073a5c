/*
 * Checks the status lines for ended sessions, the scan of a screen for an agent's footer, and the
 * file name taken from a path. The footer tests build a screen as a vector of row strings and pass
 * it to agent_status_text_scan, which gives back the row index and a waiting text, or nullopt when
 * no row qualifies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/session_status.h"

namespace velbrin::vt {
namespace {

TEST(SessionStatus, StatusLines) {
  // The exit code is optional: without one the brackets are left out, while a code of 0 is still
  // shown.
  EXPECT_EQ(session_status_line(SessionExited{}),
            "\u25CF Exited \u00B7 Enter to restart \u00B7 Ctrl+W to close");
  EXPECT_EQ(session_status_line(SessionExited{-1}),
            "\u25CF Exited (code -1) \u00B7 Enter to restart \u00B7 Ctrl+W to close");
  EXPECT_EQ(session_status_line(SessionExited{0}),
            "\u25CF Exited (code 0) \u00B7 Enter to restart \u00B7 Ctrl+W to close");
  EXPECT_EQ(session_status_line(SessionSshDisconnected{}),
            "\u25CF SSH disconnected \u2014 Enter to reconnect \u00B7 Ctrl+W to close");
  EXPECT_EQ(session_status_line(SessionRestartFailed{"no such file"}),
            "\u25CF Restart failed: no such file \u00B7 Enter to retry");
}

std::vector<std::string> screen_with_footer(std::string footer, std::size_t rows_below) {
  // Ten filler rows put the footer at index 10, the row number in each match expected below.
  std::vector<std::string> rows(10, "some output");
  rows.push_back(std::move(footer));
  for (std::size_t i = 0; i < rows_below; ++i) rows.emplace_back("   ");
  return rows;
}

TEST(SessionStatus, AgentFooterScan) {
  struct Case {
    std::string footer;
    std::size_t rows_below;
    std::optional<AgentStatusText> expected;
  };
  // Parts between middle dots are read separately and without regard to case. A part ending in
  // "mode on" or the agents hint marks the footer, and the first shell count wins, so 4 then 5
  // gives 4. A count of zero is refused, as is 18446744073709551616, one more than 64 unsigned
  // bits hold. With five rows below the footer is still found, with six it is not: the scan
  // reaches the last six rows, blank ones included.
  const std::vector<Case> cases = {
      {"  \u23F5\u23F5 accept edits on \u00B7 Plan Mode On \u00B7 2 shells  ", 0,
       AgentStatusText{10, "Waiting for 2 shells"}},
      {"auto mode on \u00B7 1 shells", 2, AgentStatusText{10, "Waiting for 1 shell"}},
      {"bypass mode on \u00B7 +3 SHELL", 5, AgentStatusText{10, "Waiting for 3 shells"}},
      {"? for agents \u00B7 4 shells \u00B7 5 shells", 0, AgentStatusText{10, "Waiting for 4 shells"}},
      {"mode on \u00B7 2 shells", 0, AgentStatusText{10, "Waiting for 2 shells"}},
      {"plan mode off \u00B7 2 shells", 0, std::nullopt},
      {"plan mode on now \u00B7 2 shells", 0, std::nullopt},
      {"plan mode on \u00B7 2 shells running", 0, std::nullopt},
      {"plan mode on \u00B7 0 shells", 0, std::nullopt},
      {"plan mode on \u00B7 18446744073709551616 shells", 0, std::nullopt},
      {"plan mode on \u00B7 two shells", 0, std::nullopt},
      {"plan mode on\u00B72\u00A0shells", 0, AgentStatusText{10, "Waiting for 2 shells"}},
      {"2 shells", 0, std::nullopt},                      // not a footer
      {"plan mode on \u00B7 2 shells", 6, std::nullopt},  // seven rows above the bottom
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agent_status_text_scan(screen_with_footer(c.footer, c.rows_below)), c.expected) << c.footer;
  }
}

TEST(SessionStatus, AgentFooterScanTakesTheBottomMostMatch) {
  // Rows 0 and 2 would both match and both lie within reach, so the result depends on the search
  // order alone.
  const std::vector<std::string> rows = {"plan mode on \u00B7 1 shell", "x", "auto mode on \u00B7 7 shells"};
  EXPECT_EQ(agent_status_text_scan(rows), (AgentStatusText{2, "Waiting for 7 shells"}));
  EXPECT_EQ(agent_status_text_scan({}), std::nullopt);
}

TEST(SessionStatus, PathFileName) {
  // The name starts after the last separator of either kind, so a trailing one leaves it empty.
  EXPECT_EQ(path_file_name("C:\\work\\src\\main"), "main");
  EXPECT_EQ(path_file_name("dir/"), "");
  EXPECT_EQ(path_file_name("readme"), "readme");
  EXPECT_EQ(path_file_name("a/b\\c.txt"), "c.txt");
}

}  // namespace
}  // namespace velbrin::vt
