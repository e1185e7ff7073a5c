// The executor process's own readers: the invite line on standard input and the policy files.

#include "bridge/engine/executor_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::bridge {
namespace {

expected<std::string, std::string> invite_from(const std::string& input) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    (void)!::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
  });
  auto line = read_invite_line(fds[0]);
  writer.join();
  ::close(fds[0]);
  return line;
}

TEST(ExecutorMode, InviteLineRules) {
  const std::string long_line(kInviteLimit, 'a');
  struct Case {
    std::string input;
    expected<std::string, std::string> line;
  };
  const Case cases[] = {
      {"  velbrin://join?x \n", std::string("velbrin://join?x")},
      {"velbrin://join?x", std::string("velbrin://join?x")},
      {"velbrin://join?x\r\nignored", std::string("velbrin://join?x")},
      {"", fail(std::string("Agent Bridge invite from stdin is empty"))},
      {" \t\r\n", fail(std::string("Agent Bridge invite from stdin is empty"))},
      {long_line.substr(1) + "\n", long_line.substr(1)},
      {long_line + "\n", fail(std::string("Agent Bridge invite is too long"))},
      {std::string(100000, 'b'), fail(std::string("Agent Bridge invite is too long"))},
      {"\xff\xfe\n", fail(std::string("Agent Bridge invite from stdin is not valid UTF-8"))},
  };
  for (const auto& c : cases) EXPECT_EQ(invite_from(c.input), c.line) << c.input.substr(0, 40);
}

TEST(ExecutorMode, PolicyFilesAreRegularAndBounded) {
  testing_support::TempFolder folder;
  const auto at_limit = folder.path() / "limit.json";
  const auto over = folder.path() / "over.json";
  std::ofstream(at_limit) << std::string(kPolicyFileLimit, ' ');
  std::ofstream(over) << std::string(kPolicyFileLimit + 1, ' ');
  EXPECT_EQ(read_bridge_policy_file(at_limit, "command policy").value().size(), kPolicyFileLimit);
  EXPECT_EQ(read_bridge_policy_file(over, "command policy").error(),
            "Agent Bridge command policy is invalid or too large");
  EXPECT_EQ(read_bridge_policy_file(folder.path(), "file policy").error(),
            "Agent Bridge file policy is invalid or too large");
  EXPECT_EQ(read_bridge_policy_file(folder.path() / "missing.json", "SSH policy").error(),
            "could not read Agent Bridge SSH policy");
}

}  // namespace
}  // namespace velbrin::bridge
