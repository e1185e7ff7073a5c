#include "job_threads/blocking_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "os/thread_start.h"

namespace velbrin::job_threads {

namespace {
constexpr std::size_t kMaxBlockingThreads = 512;
}

struct BlockingPool::Shared {
  std::size_t max_threads = 1;
  std::chrono::milliseconds idle_time{0};
  mutable std::mutex lock;
  std::condition_variable work;   // a job came, or the pool closes
  std::condition_variable ended;  // a worker ended
  std::deque<std::function<void()>> jobs;
  std::size_t workers = 0;
  std::size_t idle = 0;
  bool closing = false;
};

namespace {

void run_worker(const std::shared_ptr<BlockingPool::Shared>& shared) {
  std::unique_lock lock(shared->lock);
  while (true) {
    if (!shared->jobs.empty()) {
      {
        std::function<void()> job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
        lock.unlock();
        job();
      }  // the job's captures go before the lock is taken again
      lock.lock();
      continue;
    }
    if (shared->closing) break;
    ++shared->idle;
    const bool woken = shared->work.wait_for(lock, shared->idle_time,
                                             [&] { return !shared->jobs.empty() || shared->closing; });
    --shared->idle;
    if (!woken) break;
  }
  --shared->workers;
  shared->ended.notify_all();
}

}  // namespace

std::size_t default_blocking_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMaxBlockingThreads);
}

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::milliseconds idle_time)
    : shared_(std::make_shared<Shared>()) {
  shared_->max_threads = std::clamp<std::size_t>(max_threads, 1, kMaxBlockingThreads);
  shared_->idle_time = idle_time;
}

BlockingPool::~BlockingPool() {
  std::unique_lock lock(shared_->lock);
  shared_->closing = true;
  shared_->work.notify_all();
  shared_->ended.wait(lock, [&] { return shared_->workers == 0; });
}

void BlockingPool::submit(std::function<void()> job) {
  std::unique_lock lock(shared_->lock);
  shared_->jobs.push_back(std::move(job));
  // Every idle worker already woken is owed one of the queued jobs.
  if (shared_->idle >= shared_->jobs.size()) {
    shared_->work.notify_one();
    return;
  }
  if (shared_->workers >= shared_->max_threads) return;
  auto thread = os::start_thread({.name = "velbrin-jobs"}, [shared = shared_] { run_worker(shared); });
  if (thread) {
    thread->detach();
    ++shared_->workers;
    return;
  }
  if (shared_->workers > 0) return;  // a running worker takes the job later
  // With no worker at all the job would wait for ever: it runs here instead.
  log::info(log::kApp, "blocking job runs in place: {}", thread.error());
  std::function<void()> in_place = std::move(shared_->jobs.back());
  shared_->jobs.pop_back();
  lock.unlock();
  in_place();
}

std::size_t BlockingPool::worker_count() const {
  std::lock_guard lock(shared_->lock);
  return shared_->workers;
}

}  // namespace velbrin::job_threads
