#include "remote/claude_session_choice.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace velbrin::remote {
namespace {

std::string line(const char* id, unsigned pid, const char* cwd, unsigned long updated) {
  return fmt::format(R"({{"sessionId":"{}","pid":{},"cwd":"{}","updatedAt":{}}})", id, pid, cwd, updated) +
         "\n";
}

std::optional<std::string> chosen(const std::string& text, const ClaudeRemoteTarget& target) {
  auto session = choose_claude_process_session(text, target);
  if (!session) return std::nullopt;
  return session->session_id;
}

TEST(ClaudeSessionChoice, ByProcessIdOnly) {
  std::string text = line("a", 7, "/p", 5) + line("b", 7, "/p", 5) + "not json\n" + line("c", 8, "/p", 9);
  ClaudeRemoteTarget target;
  target.remote_pid = 7;
  EXPECT_EQ(chosen(text, target), "b");  // equal update: the later line
  target.remote_pid = 9;
  target.session_id = "c";
  EXPECT_EQ(chosen(text, target), std::nullopt);  // no line with that pid: nothing else is tried
  target.remote_pid = 0;
  EXPECT_EQ(chosen(text, target), std::nullopt);
}

TEST(ClaudeSessionChoice, ByIdThenAlternateThenFolder) {
  std::string text = line("a", 1, "/w/f", 5) + line("b", 2, "/w/f/sub", 6) + line("x", 3, "/w/f", 9);
  ClaudeRemoteTarget target;
  target.session_id = "nope";
  target.alt_session_id = "b";
  EXPECT_EQ(chosen(text, target), "b");
  target.alt_session_id.clear();
  target.cwd = "/w/f";
  target.excluded_session_ids = {"x"};
  EXPECT_EQ(chosen(text, target), "a");  // exact folder, the excluded newer one left out
  target.cwd = "/w/f/";
  EXPECT_EQ(chosen(text, target), "b");  // the slash makes the exact rule fail; below it counts
  target.excluded_session_ids = {"x", "b"};
  EXPECT_EQ(chosen(text, target), std::nullopt);
  target.cwd.clear();
  EXPECT_EQ(chosen(text, target), std::nullopt);
  target.remote_pid = 3;
  EXPECT_EQ(chosen(text, target), "x");  // an excluded id can still be chosen by process id
}

}  // namespace
}  // namespace velbrin::remote
