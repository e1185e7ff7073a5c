// The screen's lock goes to the threads that ask for it in the order they asked.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "testing/eventually.h"
#include "vt/screen_mutex.h"

namespace velbrin::vt {
namespace {

using testing_support::eventually;

TEST(ScreenMutex, TryLockTakesOnlyALockNobodyHolds) {
  ScreenMutex mutex;
  ASSERT_TRUE(mutex.try_lock());
  EXPECT_FALSE(mutex.try_lock());
  EXPECT_EQ(mutex.holders_and_waiters(), 1u);
  mutex.unlock();
  EXPECT_EQ(mutex.holders_and_waiters(), 0u);
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

TEST(ScreenMutex, WaitingThreadsTakeTheLockInTheOrderTheyAskedAndBeforeItsHolderAsksAgain) {
  ScreenMutex mutex;
  std::vector<int> order;  // guarded by mutex
  std::vector<std::thread> waiting;
  bool all_waited = true;
  mutex.lock();
  for (int id = 1; id <= 4; ++id) {
    waiting.emplace_back([&, id] {
      std::lock_guard lock(mutex);
      order.push_back(id);
    });
    // Each asks only once the one before it waits.
    all_waited = all_waited && eventually([&] { return mutex.holders_and_waiters() == 1u + id; });
  }
  // The holder gives the lock up and asks again at once: it comes after everyone who waited.
  mutex.unlock();
  mutex.lock();
  order.push_back(0);
  mutex.unlock();
  for (std::thread& thread : waiting) thread.join();
  ASSERT_TRUE(all_waited);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
}

}  // namespace
}  // namespace velbrin::vt
