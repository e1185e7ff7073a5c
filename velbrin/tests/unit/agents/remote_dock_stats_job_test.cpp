#include "agents/status/dock_stats_job.h"

#include <gtest/gtest.h>

#include "helper_proto/helper_client.h"
#include "remote_hosts/helper_wiring.h"
#include "testing/temp_folder.h"

namespace velbrin::remote_hosts {
namespace {

using agents::RemoteStatusTarget;

remote::HelperAccess local_helper_access() {
  return remote::HelperAccess{[](const std::string& destination, std::optional<std::uint16_t>) {
                                return destination != "unreachable";
                              },
                              [](const std::string&, std::optional<std::uint16_t>) {},
                              [](const std::string&, std::optional<std::uint16_t>) {
                                return helper_proto::spawn_helper_process({VELBRIN_HELPER_PATH});
                              },
                              [](std::string_view) {}, [](std::string_view) {}};
}

TEST(RemoteDockStatsJob, AnsweredSessionsMergeWithThePreviousRound) {
  testing_support::TempFolder temp;
  RemoteStatusTarget reachable{1,
                               session::AgentKind::OpenCode,
                               "host",
                               std::nullopt,
                               temp.path().string(),
                               "s",
                               "m",
                               std::nullopt,
                               {{"tool", "opencode"}}};
  RemoteStatusTarget unreachable = reachable;
  unreachable.session_index = 2;
  unreachable.destination = "unreachable";
  RemoteUsageTable table;
  const agents::UsageSharing sharing{table, [] { return UsageClock::now(); }, std::chrono::seconds(20)};
  auto fresh = agents::remote_dock_stats_job({reachable, unreachable},
                                             agents::helper_dock_stats_query(local_helper_access()), sharing);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].first, 1u);

  remote::RemoteLiveStatus earlier;
  earlier.model = "before";
  earlier.git = helper_wire::GitInfoWire{"main", false, 0, 0, 0, 0, 0, 0, std::nullopt};
  auto merged = agents::merge_remote_status<remote::RemoteLiveStatus>({reachable, unreachable}, fresh,
                                                                      {{1, earlier}, {2, earlier}});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].second.model, "before");  // the fresh answer had none
  EXPECT_EQ(merged[1].second, earlier);         // no answer: the previous status stays
}

TEST(RemoteDockStatsJob, TimestampShape) {
  auto stamp = log_timestamp();
  ASSERT_EQ(stamp.size(), 12u);
  EXPECT_EQ(stamp[2], ':');
  EXPECT_EQ(stamp[5], ':');
  EXPECT_EQ(stamp[8], '.');
}

}  // namespace
}  // namespace velbrin::remote_hosts
