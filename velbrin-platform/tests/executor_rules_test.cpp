#include <gtest/gtest.h>

#include "executor_rules/executor_rules.h"

namespace velbrin::executor_rules {
namespace {

using strict_json::parse;

auto commands(const char* text) { return read_command_rules(*parse(text)); }
auto files(const char* text) { return read_file_rules(*parse(text)); }

TEST(ExecutorRules, CommandRules) {
  auto rules =
      commands(R"([{"argv": ["git", "status"], "max_timeout_ms": 0}, {"argv": [], "max_timeout_ms": 5,
      "capability_id": "build", "cwd_relative": "../up"}])");
  ASSERT_TRUE(rules);
  EXPECT_EQ((*rules)[0], (ClientExecutorCommandRule{"workspace", {"git", "status"}, "", 0}));
  EXPECT_EQ((*rules)[1], (ClientExecutorCommandRule{"build", {}, "../up", 5}));
  EXPECT_TRUE(commands("[]")->empty());

  const std::pair<const char*, std::string> refused[] = {
      {R"([{"argv": [], "max_timeout_ms": 1, "shell": true}])",
       "unknown field `shell`, expected one of `capability_id`, `argv`, `cwd_relative`, `max_timeout_ms`"},
      {R"([{"argv": [], "argv": [], "max_timeout_ms": 1}])", "duplicate field `argv`"},
      {R"([{"cwd_relative": ""}])", "missing field `argv`"},
      {R"([{"argv": ["a", 1], "max_timeout_ms": 1}])", "invalid type: integer `1`, expected a string"},
      {R"([{"argv": [], "max_timeout_ms": 1, "capability_id": null}])",
       "invalid type: null, expected a string"},
      {R"({"argv": []})", "invalid type: map, expected a sequence"},
  };
  for (const auto& [text, message] : refused) EXPECT_EQ(commands(text).error(), message) << text;
}

TEST(ExecutorRules, FileRules) {
  auto rules = files(
      R"([{"capability_id": "c", "operation": "execute", "path_relative": "/abs", "max_bytes": 18446744073709551615,
      "max_timeout_ms": 0}])");
  ASSERT_TRUE(rules);
  EXPECT_EQ((*rules)[0], (ClientExecutorFileRule{"c", CapabilityOperation::Execute, "/abs",
                                                 18446744073709551615u, false, 0}));

  const std::pair<const char*, std::string> refused[] = {
      {R"([{"operation": "read_file", "path_relative": "a", "max_bytes": 1, "max_timeout_ms": 1}])",
       "missing field `capability_id`"},
      {R"([{"capability_id": "c", "operation": "Read_file", "path_relative": "a", "max_bytes": 1, "max_timeout_ms": 1}])",
       "unknown variant `Read_file`, expected one of `execute`, `read_file`, `write_file`"},
      {R"([{"capability_id": "c", "operation": "read_file", "path_relative": "a", "max_bytes": -1, "max_timeout_ms": 1}])",
       "invalid value: integer `-1`, expected u64"},
      {R"([{"capability_id": "c", "operation": "read_file", "path_relative": "a", "max_bytes": 1.5, "max_timeout_ms": 1}])",
       "invalid type: floating point `1.5`, expected u64"},
      {R"([{"capability_id": "c", "operation": "read_file", "path_relative": "a", "max_bytes": null, "max_timeout_ms": 1}])",
       "invalid type: null, expected u64"},
      {R"([{"capability_id": "c", "operation": "write_file", "path_relative": "a", "max_bytes": 1, "max_timeout_ms": 1,
           "allow_overwrite": "yes"}])",
       "invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& [text, message] : refused) EXPECT_EQ(files(text).error(), message) << text;
}

}  // namespace
}  // namespace velbrin::executor_rules
