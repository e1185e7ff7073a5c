#include "app_runtime/blocking_pool.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <thread>

namespace velbrin::app_runtime {

namespace {
constexpr std::size_t kMaxBlockingThreads = 512;
}

std::size_t default_blocking_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMaxBlockingThreads);
}

struct BlockingPool::Impl {
  explicit Impl(std::size_t threads) : pool(threads) {}
  boost::asio::thread_pool pool;
};

BlockingPool::BlockingPool(std::size_t threads)
    : impl_(std::make_unique<Impl>(std::clamp<std::size_t>(threads, 1, kMaxBlockingThreads))) {}

BlockingPool::~BlockingPool() { impl_->pool.join(); }

void BlockingPool::submit(std::function<void()> job) { boost::asio::post(impl_->pool, std::move(job)); }

}  // namespace velbrin::app_runtime
