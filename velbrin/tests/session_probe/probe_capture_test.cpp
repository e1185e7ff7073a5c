// The screen text that "inspect" reports.

#include <gtest/gtest.h>

#include <string>

#include "session_probe/probe_capture.h"
#include "vt/output_feed.h"
#include "vt/shared_screen.h"

namespace velbrin::session_probe {
namespace {

ScreenCapture capture_after(std::uint16_t cols, std::uint16_t rows, std::string_view output,
                            std::size_t limit = kCaptureLimit) {
  vt::Terminal terminal(vt::make_locked_screen(cols, rows));
  vt::feed_terminal_output(terminal,
                           std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()));
  std::lock_guard lock(terminal.screen->mutex);
  return capture_screen_text(terminal.screen->screen, limit);
}

TEST(ProbeCapture, EmptyScreenIsOneEmptyLinePerRow) {
  const ScreenCapture capture = capture_after(10, 4, "");
  EXPECT_EQ(capture.text, "\n\n\n");
  EXPECT_FALSE(capture.truncated);
}

TEST(ProbeCapture, RowsLoseTrailingWhiteSpaceOnly) {
  // U+00A0 and U+3000 at a row's end are white space too; leading blanks stay.
  const ScreenCapture capture = capture_after(12, 3, "  ab \xc2\xa0\r\n\xe3\x80\x80x\xe3\x80\x80\r\n");
  EXPECT_EQ(capture.text, "  ab\n\xe3\x80\x80x\n");
  EXPECT_FALSE(capture.truncated);
}

TEST(ProbeCapture, LongScreenIsCutOnACharacterBoundary) {
  // Each row holds three-byte characters; a limit inside one keeps the prefix before it.
  std::string output;
  for (int i = 0; i < 4; ++i) output += "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac";
  const ScreenCapture whole = capture_after(3, 4, output);
  EXPECT_EQ(whole.text.size(), 4u * 9u + 3u);
  EXPECT_FALSE(whole.truncated);

  const ScreenCapture cut = capture_after(3, 4, output, 14);
  EXPECT_TRUE(cut.truncated);
  // 9 bytes, the line feed, then one whole character: 13 bytes; 14 would split the next one.
  EXPECT_EQ(cut.text, "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\n\xe2\x82\xac");

  const ScreenCapture exact = capture_after(3, 4, output, whole.text.size());
  EXPECT_FALSE(exact.truncated);
}

}  // namespace
}  // namespace velbrin::session_probe
