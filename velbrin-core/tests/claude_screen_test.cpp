/*
 * Feeds rows of screen text to two detectors and compares the row index and trimmed text they
 * report, or nullopt where no row qualifies. The detectors are linked: the busy one also reports a
 * retry line, so a change to the retry rules can break both tests.
 */
#include "project_view/claude_code/claude_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin::project_view {
namespace {

using Rows = std::vector<std::string>;

TEST(ClaudeRetryLine, FindsAttemptLinesNearTheBottom) {
  const Rows rows = {"top", "  API Error. Retrying in 4 seconds\u2026 (attempt 3/10)  ", "", "> "};
  EXPECT_EQ(claude_retry_line(rows),
            (ScreenStatusLine{1, "API Error. Retrying in 4 seconds\u2026 (attempt 3/10)"}));
  Rows high = {"Retrying in 1s (attempt 1/3)"};
  // Six blank rows put the attempt line seventh from the bottom, out of reach. Blank rows count
  // towards that distance.
  for (int i = 0; i < 6; ++i) high.emplace_back("");
  EXPECT_EQ(claude_retry_line(high), std::nullopt);
  // The attempt must lie between 1 and the total, so 0/3 and 4/3 fail. 70000/70001 is in order yet
  // refused, so size is limited too.
  for (const char* word : {"0/3", "4/3", "3/", "3/10/2", "x/3", "70000/70001"}) {
    EXPECT_EQ(claude_retry_line(Rows{std::string("retrying in 2s attempt ") + word}), std::nullopt) << word;
  }
  // Letter case, repeated spaces, plus signs and a closing full stop do not matter.
  EXPECT_TRUE(claude_retry_line(Rows{"RETRYING IN 2s ATTEMPT   +2/+5."}));
}

TEST(ClaudeBusyLine, ReadsTheSpinnerLine) {
  const Rows rows = {"\u2733 Pondering\u2026 (12s \u00b7 esc to interrupt)", "> prompt"};
  // Only the separators that lead into the hint are removed; the elapsed time stays.
  EXPECT_EQ(claude_busy_line(rows), (ScreenStatusLine{0, "\u2733 Pondering\u2026 (12s"}));
  EXPECT_EQ(claude_busy_line(Rows{"Working\u2026 (3s) (esc to interrupt)"}),
            (ScreenStatusLine{0, "Working\u2026 (3s)"}));
  EXPECT_EQ(claude_busy_line(Rows{"  Working\u2026 (1m 3s)  "}),
            (ScreenStatusLine{0, "Working\u2026 (1m 3s)"}));
  EXPECT_EQ(claude_busy_line(Rows{"Working\u2026 (esc to interrupt)"}), std::nullopt);  // no elapsed time
  EXPECT_EQ(claude_busy_line(Rows{"\u2733\u2026 (3)"}), std::nullopt);                  // no letter, no time
  EXPECT_EQ(claude_busy_line(Rows{"\u2733 (3s)"}), std::nullopt);                       // no ellipsis
  EXPECT_EQ(claude_busy_line(Rows{"\u2733 \u00c9t\u00e9\u2026 (3s)"}),
            (ScreenStatusLine{0, "\u2733 \u00c9t\u00e9\u2026 (3s)"}));
  // The retry line wins over a lower spinner line.
  EXPECT_EQ(claude_busy_line(Rows{"retrying in 2s (attempt 1/2)", "Working\u2026 (2s)"})->row, 0u);
}

}  // namespace
}  // namespace velbrin::project_view
