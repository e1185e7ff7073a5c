#include "job_threads/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "testing/eventually.h"

namespace velbrin::job_threads {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;

// Holds every job that waits on it until it is opened.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    opened_.wait(lock, [&] { return open_; });
  }
  int waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int waiting_ = 0;
  bool open_ = false;
};

TEST(BlockingPool, WorkersStartAsJobsNeedThemUpToTheLimit) {
  Gate gate;
  BlockingPool pool(3, 10s);
  // A failed check must not leave the pool waiting for its jobs for ever.
  struct Opener {
    Gate& gate;
    ~Opener() { gate.open(); }
  } opener{gate};
  EXPECT_EQ(pool.worker_count(), 0u);
  std::atomic<int> done = 0;
  // Five jobs that block at once get three workers; the other two wait their turn.
  for (int i = 0; i < 5; ++i) {
    pool.submit([&] {
      gate.wait();
      ++done;
    });
  }
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 3; }));
  EXPECT_EQ(pool.worker_count(), 3u);
  gate.open();
  EXPECT_TRUE(eventually([&] { return done == 5; }));
  EXPECT_EQ(gate.waiting(), 5);
  EXPECT_EQ(pool.worker_count(), 3u);
}

TEST(BlockingPool, AnIdleWorkerEnds) {
  BlockingPool pool(2, 50ms);
  std::atomic<int> done = 0;
  pool.submit([&] { ++done; });
  pool.submit([&] { ++done; });
  ASSERT_TRUE(eventually([&] { return done == 2; }));
  EXPECT_TRUE(eventually([&] { return pool.worker_count() == 0; }));
  // A job after that starts a worker again.
  pool.submit([&] { ++done; });
  EXPECT_TRUE(eventually([&] { return done == 3; }));
}

TEST(BlockingPool, ReleasingThePoolWaitsForEveryJobSubmitted) {
  std::atomic<int> done = 0;
  {
    BlockingPool pool(2, 10s);
    for (int i = 0; i < 20; ++i) {
      pool.submit([&] {
        std::this_thread::sleep_for(1ms);
        ++done;
      });
    }
  }
  EXPECT_EQ(done, 20);
}

}  // namespace
}  // namespace velbrin::job_threads
