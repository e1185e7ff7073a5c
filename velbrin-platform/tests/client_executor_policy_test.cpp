#include <gtest/gtest.h>

#include <string>

#include "client_executor/policy.h"

namespace velbrin::client_executor {
namespace {

std::string command_rule(const std::string& argv0, std::uint64_t timeout = 1000) {
  return R"({"argv":[")" + argv0 + R"("],"max_timeout_ms":)" + std::to_string(timeout) + "}";
}

std::string command_policy(const std::string& rules, int version = 1) {
  return R"({"version":)" + std::to_string(version) + R"(,"commands":[)" + rules + "]}";
}

std::string many_commands(int count) {
  std::string rules;
  for (int i = 0; i < count; ++i) rules += (i ? "," : "") + command_rule("tool" + std::to_string(i));
  return rules;
}

TEST(CommandPolicy, AcceptedAndRefusedDocuments) {
  const std::pair<std::string, bool> cases[] = {
      {command_policy(""), true},
      {command_policy(command_rule("echo", 3600000)), true},
      {command_policy(command_rule("echo", 3600001)), false},
      {command_policy(command_rule("echo", 0)), false},
      {command_policy(R"({"argv":[],"max_timeout_ms":5})"), false},
      {command_policy(command_rule("echo"), 2), false},
      {R"({"version":1,"commands":[],"extra":1})", false},
      {R"({"version":1})", false},
      {command_policy(command_rule("echo")) + " \n", true},
      {command_policy(command_rule("echo")) + " x", false},
      {command_policy(R"({"argv":["ls"],"cwd_relative":"../up","max_timeout_ms":5})"), false},
      {command_policy(R"({"argv":["ls"],"cwd_relative":"src/lib","max_timeout_ms":5})"), true},
      {command_policy(R"(["build",["make"],"",5])"), true},
      {R"([1,[]])", true},
      // Same capability, folder and argv: duplicates whatever their time-outs.
      {command_policy(command_rule("echo", 5) + "," + command_rule("echo", 6)), false},
      {command_policy(many_commands(128)), true},
      {command_policy(many_commands(129)), false},
  };
  for (const auto& [document, ok] : cases) {
    auto policy = read_command_policy(document);
    EXPECT_EQ(policy.has_value(), ok) << document;
    if (!ok && !policy) {
      EXPECT_EQ(error_text(policy.error()), "Client command policy is invalid");
    }
  }
}

TEST(CommandPolicy, DefaultsFillMissingMembers) {
  auto policy = read_command_policy(command_policy(command_rule("echo")));
  ASSERT_TRUE(policy);
  EXPECT_EQ(policy->commands.at(0), (ClientExecutorCommandRule{"workspace", {"echo"}, "", 1000}));
}

TEST(CommandPolicy, DocumentSizeBound) {
  std::string base = command_policy("");
  std::string exact = base + std::string(kPolicyDocumentLimit - base.size(), ' ');
  EXPECT_TRUE(read_command_policy(exact));
  EXPECT_FALSE(read_command_policy(exact + " "));
}

std::string file_rule(const std::string& op, const std::string& path, std::uint64_t max_bytes,
                      const std::string& extra = "") {
  return R"({"capability_id":"workspace","operation":")" + op + R"(","path_relative":")" + path +
         R"(","max_bytes":)" + std::to_string(max_bytes) + R"(,"max_timeout_ms":1000)" + extra + "}";
}

std::string file_policy(const std::string& rules) { return R"({"version":1,"files":[)" + rules + "]}"; }

TEST(FilePolicy, AcceptedAndRefusedDocuments) {
  const std::pair<std::string, bool> cases[] = {
      {file_policy(""), true},
      {file_policy(file_rule("read_file", "notes/today.md", 131072)), true},
      {file_policy(file_rule("read_file", "notes/today.md", 131073)), false},
      {file_policy(file_rule("read_file", "a", 0)), false},
      {file_policy(file_rule("write_file", "out.txt", 32768)), true},
      {file_policy(file_rule("write_file", "out.txt", 32769)), false},
      {file_policy(file_rule("execute", "a", 10)), false},
      {file_policy(file_rule("read_file", "/etc/passwd", 10)), false},
      {file_policy(file_rule("read_file", "a/../b", 10)), false},
      {file_policy(file_rule("read_file", "..", 10)), false},
      {file_policy(file_rule("read_file", "*.txt", 10)), false},
      {file_policy(file_rule("read_file", "a?", 10)), false},
      {file_policy(file_rule("read_file", "", 10)), false},
      {file_policy(
           R"({"capability_id":"","operation":"read_file","path_relative":"a","max_bytes":1,"max_timeout_ms":1})"),
       false},
      {file_policy(file_rule("read_file", "a", 10) + "," + file_rule("write_file", "a", 10)), true},
      {file_policy(file_rule("read_file", "a", 10) + "," + file_rule("read_file", "a", 20)), false},
  };
  for (const auto& [document, ok] : cases) EXPECT_EQ(read_file_policy(document).has_value(), ok) << document;
}

TEST(FilePolicy, OverwriteDefaultsToFalse) {
  auto policy = read_file_policy(file_policy(file_rule("write_file", "out.txt", 100)));
  ASSERT_TRUE(policy);
  EXPECT_FALSE(policy->files.at(0).allow_overwrite);
  auto allowing =
      read_file_policy(file_policy(file_rule("write_file", "out.txt", 100, R"(,"allow_overwrite":true)")));
  ASSERT_TRUE(allowing);
  EXPECT_TRUE(allowing->files.at(0).allow_overwrite);
}

TEST(FilePolicy, RuleCountBound) {
  auto rules = [](int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += (i ? "," : "") + file_rule("read_file", "f" + std::to_string(i), 10);
    return file_policy(out);
  };
  EXPECT_TRUE(read_file_policy(rules(128)));
  EXPECT_FALSE(read_file_policy(rules(129)));
}

}  // namespace
}  // namespace velbrin::client_executor
