// When the window gives the allocator's free pages back: once, a moment after the panes last
// changed.

#include "app_qt/free_memory_release.h"

#include <gtest/gtest.h>

#include <QTest>

#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 300ms;

class FreeMemoryReleaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  int releases = 0;
  FreeMemoryRelease release{[this] { ++releases; }, kWait};
};

TEST_F(FreeMemoryReleaseTest, ChangesInARowGiveOneReleaseAfterTheLast) {
  release.follow({1, {{800, 600}}});
  QTest::qWait(50);
  release.follow({2, {{800, 600}}});  // a split
  QTest::qWait(50);
  release.follow({2, {{900, 600}}});  // a resize
  EXPECT_EQ(releases, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return releases == 1; }, 2000));
  QTest::qWait(4 * kWait.count());
  EXPECT_EQ(releases, 1);
}

// Echoes of keys typed for longer than the wait, a few each wait apart: nothing while they come,
// and one release a wait after the last, however the timer follows them.
TEST_F(FreeMemoryReleaseTest, ChangesForLongerThanTheWaitReleaseOnlyAfterTheLast) {
  release.follow({1, {{800, 600}}, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return releases == 1; }, 2000));
  for (std::uint64_t echo = 1; echo <= 12; ++echo) {
    release.follow({1, {{800, 600}}, echo});
    QTest::qWait(static_cast<int>(kWait.count() / 6));
    ASSERT_EQ(releases, 1) << "echo " << echo;
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return releases == 2; }, 2000));
  QTest::qWait(2 * kWait.count());
  EXPECT_EQ(releases, 2);
}

TEST_F(FreeMemoryReleaseTest, BatchesThatChangeNoPaneReleaseNothing) {
  release.follow({1, {{800, 600}}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return releases == 1; }, 2000));
  for (int i = 0; i < 3; ++i) {
    release.follow({1, {{800, 600}}});  // a key that echoed nothing, a hover
    QTest::qWait(kWait.count());
  }
  EXPECT_EQ(releases, 1);
  release.follow({0, {{800, 600}}});  // the last pane closed
  EXPECT_TRUE(QTest::qWaitFor([&] { return releases == 2; }, 2000));
}

TEST_F(FreeMemoryReleaseTest, OutputGivesAReleaseAMomentAfterIt) {
  release.follow({1, {{800, 600}}, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return releases == 1; }, 2000));
  release.follow({1, {{800, 600}}, 1});  // output streams in
  release.follow({1, {{800, 600}}, 2});
  EXPECT_EQ(releases, 1) << "not while the output streams";
  EXPECT_TRUE(QTest::qWaitFor([&] { return releases == 2; }, 2000));
}

}  // namespace
}  // namespace velbrin::app_qt
