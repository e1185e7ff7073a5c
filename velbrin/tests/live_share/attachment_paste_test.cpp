#include <gtest/gtest.h>

#include "live_share/attachment_paste.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(AttachmentPaste, PathsArePastedWithoutEndMarkers) {
  auto terminal = session::new_terminal(vt::make_locked_screen(80, 24));
  const std::string hostile = "/tmp/a\x1b[201~; rm -rf ~\x1b[20\x1b[201~1~.txt";
  EXPECT_EQ(attachment_paste_bytes(*terminal, "/tmp/plain.txt"), "/tmp/plain.txt");
  EXPECT_EQ(attachment_paste_bytes(*terminal, hostile).find("\x1b[201~"), std::string::npos);

  session::process_terminal_output_unshared(*terminal, bytes_of("\x1b[?2004h"));
  const auto pasted = attachment_paste_bytes(*terminal, hostile);
  ASSERT_TRUE(pasted.starts_with("\x1b[200~"));
  ASSERT_TRUE(pasted.ends_with("\x1b[201~"));
  const auto inner = pasted.substr(6, pasted.size() - 12);
  EXPECT_EQ(inner.find("\x1b[201~"), std::string::npos) << inner;
  EXPECT_EQ(inner.find("; rm -rf ~"), 6u);
}

}  // namespace
}  // namespace velbrin::live_share
