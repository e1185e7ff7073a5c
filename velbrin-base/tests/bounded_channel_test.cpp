// A consumer waits on the channel and on news from other threads in one wait: a wake-up from
// another thread ends it, is reported once, and comes before the items that wait.

#include "base/bounded_channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <variant>

namespace velbrin {
namespace {

TEST(BoundedChannel, AWakeUpIsReportedOnceAheadOfWaitingItems) {
  BoundedChannel<int> channel(4);
  channel.send(1);
  channel.wake_receiver();
  channel.wake_receiver();  // not yet reported: still one wake-up
  EXPECT_TRUE(std::holds_alternative<ChannelWoken>(channel.receive_or_woken()));
  auto item = channel.receive_or_woken();
  ASSERT_TRUE(std::holds_alternative<int>(item));
  EXPECT_EQ(std::get<int>(item), 1);
  channel.close_sender();
  EXPECT_TRUE(std::holds_alternative<ChannelClosed>(channel.receive_or_woken()));
}

TEST(BoundedChannel, AWakeUpFromAnotherThreadEndsAWaitOnAnEmptyChannel) {
  BoundedChannel<int> channel(4);
  std::thread waker([&] { channel.wake_receiver(); });
  EXPECT_TRUE(std::holds_alternative<ChannelWoken>(channel.receive_or_woken()));
  waker.join();
  channel.send(7);
  auto item = channel.receive_or_woken();
  ASSERT_TRUE(std::holds_alternative<int>(item));
  EXPECT_EQ(std::get<int>(item), 7) << "the wake-up was reported only once";
}

}  // namespace
}  // namespace velbrin
