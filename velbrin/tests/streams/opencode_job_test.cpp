/*
 * Checks the OpenCode status job and what a store reading becomes for a pane. The job resolves the
 * database path once per run, then calls a load function for each target and keeps order and
 * repeats; the first case passes in functions that count and record. The second merges a reading
 * built by hand into the pane maps, then calls the actual loader on a folder that holds no
 * database.
 */
#include <gtest/gtest.h>

#include "agents/status/opencode_sessions_stream.h"
#include "agents/status/opencode_status_reader.h"
#include "agents/status/session_activity_of.h"
#include "agents/status/status_merge.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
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
    // A target without a session keeps its row with an empty status, so the answer has one row per
    // target.
    if (target.session_index == 2) return std::nullopt;  // no session matched
    return "status of " + target.directory;
  };
  const std::vector<OpenCodeTarget> targets = {
      {1, "/a", std::nullopt, "", 0}, {2, "/b", "ses_2", "OC | b", 10}, {1, "/a", std::nullopt, "", 0}};
  const auto statuses = opencode_status_job<std::string>(targets, resolve, load);
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(statuses,
            (OpenCodeStatuses<std::string>{{1, "status of /a"}, {2, std::nullopt}, {1, "status of /a"}}));
  // The repeated target is loaded a second time, not answered from its first reading.
  EXPECT_EQ(asked.size(), 3u);

  EXPECT_TRUE(opencode_status_job<std::string>({}, resolve, load).empty());
  EXPECT_EQ(resolved, 2);  // also for an empty list
}

TEST(OpenCodeStatusJob, TheStoreReadingIsThePanesStatus) {
  project_view::OpenCodeSessionStatus reading;
  reading.used_tokens = 5;
  reading.limit_tokens = 100;
  reading.session_id = "ses_1";
  reading.model = "GPT X";
  reading.activity = project_view::SessionActivity{{}, "Title", "task", "Bash", std::nullopt, std::nullopt};
  reading.updated_at_ms = 9;
  std::unordered_map<dock::PaneId, std::string> bound;
  PaneStatusMap statuses;
  const dock::PaneId pane{4};
  // One merge fills both maps: the status under the pane, and the session id the pane is now bound
  // to.
  EXPECT_TRUE(merge_opencode_status(bound, statuses, pane, reading, session_activity_of(*reading.activity)));
  agent_state::AgentLiveStatus expected;
  // 5 used of 100 becomes a figure marked as present, and the update time 9 becomes the stamp
  // value.
  expected.tokens = agent_state::TokenFigures{true, 5, 100};
  expected.stamp.value = 9;
  expected.activity = agent_state::SessionActivity{"Title", "task", "Bash", false};
  expected.model = "GPT X";
  // Compares the whole status, so a field the merge sets beyond those listed above would fail
  // here.
  EXPECT_EQ(statuses.at(pane), expected);
  EXPECT_EQ(bound.at(pane), "ses_1");
  // Without a database no pane has a status.
  testing_support::TempFolder folder;
  // Neither file exists in the new folder; the loader must answer with no status and not throw.
  const project_view::OpenCodePaths paths{folder.path() / "opencode.db", folder.path() / "models.json"};
  EXPECT_EQ(load_opencode_target(paths, OpenCodeTarget{1, "/a", std::nullopt, "", 0}), std::nullopt);
}

}  // namespace
}  // namespace velbrin::agents
