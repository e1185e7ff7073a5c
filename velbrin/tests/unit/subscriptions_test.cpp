/*
 * Checks which keyed event sources and timers an App's state yields, and when updates count as
 * configured. Each subscription test sets fields on a fresh App, builds the batch and reduces it
 * to its keys, so assertions compare strings. The build also writes the shared dock drag flag,
 * which one test reads back after each call.
 */
#include "app/subscriptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/release_channel.h"

namespace velbrin::app {
namespace {

std::vector<std::string> keys(const std::vector<Subscription>& batch) {
  std::vector<std::string> result;
  for (const Subscription& subscription : batch) result.push_back(subscription.key);
  return result;
}

bool has(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

const std::string kUpdateTimer = "timer/3600000ms/204";

TEST(BuildSubscriptions, AlwaysPresentSources) {
  App app;
  // Compares the whole vector, so an extra source, a missing one or a changed order fails for a
  // default App.
  EXPECT_EQ(keys(build_subscriptions(app, {})),
            (std::vector<std::string>{"window-events", "dock-pointer", "general-events"}));
}

TEST(BuildSubscriptions, HourlyUpdateCheckOnlyWhenACheckCanStart) {
  App app;
  app.update_state = UpdateState::Idle;
  EXPECT_TRUE(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer));
  EXPECT_FALSE(has(keys(build_subscriptions(app, {true, true})), kUpdateTimer));
  EXPECT_FALSE(has(keys(build_subscriptions(app, {false, false})), kUpdateTimer));
  app.auto_update = false;
  EXPECT_FALSE(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer));
  // Turned back on so that the Unavailable state alone can explain the missing timer below.
  app.auto_update = true;
  app.update_state = UpdateState::Unavailable;
  EXPECT_FALSE(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer));
}

TEST(BuildSubscriptions, NewStatusNoticeRestartsItsTimer) {
  App app;
  const auto now = std::chrono::steady_clock::now();
  app.status_notice = StatusNotice{"one", now};
  const auto first = keys(build_subscriptions(app, {}));
  app.status_notice = StatusNotice{"two", now + std::chrono::seconds(3)};
  const auto second = keys(build_subscriptions(app, {}));
  // Matches everything but the key's tail, which must differ between the two notices for the
  // second to get a fresh timer.
  const auto is_notice = [](const std::string& key) { return key.starts_with("timer/4000ms/9/"); };
  // These asserts stop the test before the find_if results are dereferenced, which would be
  // invalid if no key matched.
  ASSERT_EQ(std::count_if(first.begin(), first.end(), is_notice), 1);
  ASSERT_EQ(std::count_if(second.begin(), second.end(), is_notice), 1);
  EXPECT_NE(*std::find_if(first.begin(), first.end(), is_notice),
            *std::find_if(second.begin(), second.end(), is_notice));
}

TEST(BuildSubscriptions, ShutdownProgressWhilePending) {
  App app;
  app.pending_shutdown = ExitAfterShutdown{};
  EXPECT_TRUE(has(keys(build_subscriptions(app, {})), "timer/100ms/7"));
}

TEST(BuildSubscriptions, DockDragFlagFollowsTheDividerDrags) {
  App app;
  app.window_states[{1}] = WindowState{};
  // The returned batch is dropped because only the write to dock_drag_active matters here.
  build_subscriptions(app, {});
  EXPECT_FALSE(app.dock_drag_active->load());
  app.window_states[{1}].divider_drag = true;
  build_subscriptions(app, {});
  EXPECT_TRUE(app.dock_drag_active->load());
}

TEST(ReleaseChannel, ConfiguredOnlyWithBothConstants) {
  EXPECT_TRUE(update_client_configured("https://updates.example/channels/{{channel}}/latest.json", "key"));
  // A key made only of whitespace counts as missing.
  EXPECT_FALSE(update_client_configured("https://updates.example", "  \t"));
  EXPECT_FALSE(update_client_configured("", "key"));
  EXPECT_FALSE(update_client_configured());
}

}  // namespace
}  // namespace velbrin::app
