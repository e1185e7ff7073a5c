#include <gtest/gtest.h>

#include "app_streams/opencode_sessions_stream.h"

namespace velbrin::app_streams {
namespace {

TEST(OpenCodeStatusJob, ResolvesThePathsOnceAndAnswersEveryTargetInOrder) {
  int resolved = 0;
  std::vector<std::string> asked;
  auto resolve = [&] {
    ++resolved;
    return std::string("/data/opencode.db");
  };
  auto load = [&](const std::string& db, const OpenCodeTarget& target) -> std::optional<std::string> {
    asked.push_back(db + " " + target.directory);
    if (target.session_index == 2) return std::nullopt;  // no session matched
    return "status of " + target.directory;
  };
  const std::vector<OpenCodeTarget> targets = {
      {1, "/a", std::nullopt, "", 0}, {2, "/b", "ses_2", "OC | b", 10}, {1, "/a", std::nullopt, "", 0}};
  const auto statuses = opencode_status_job<std::string>(targets, resolve, load);
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(statuses,
            (OpenCodeStatuses<std::string>{{1, "status of /a"}, {2, std::nullopt}, {1, "status of /a"}}));
  EXPECT_EQ(asked.size(), 3u);

  EXPECT_TRUE(opencode_status_job<std::string>({}, resolve, load).empty());
  EXPECT_EQ(resolved, 2);  // also for an empty list
}

}  // namespace
}  // namespace velbrin::app_streams
