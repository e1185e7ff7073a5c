/*
 * Passes replies from push, through a deque under one lock, to a single detached thread that
 * writes them in order. The queue object and the thread share the state by shared_ptr, so it lives
 * until both have let go of it.
 */
#include "session/reply_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "base/log.h"
#include "os/thread_start.h"

namespace velbrin::session {

struct ReplyQueue::Shared {
  std::shared_ptr<SessionWriter> writer;
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<std::string> replies;
  std::size_t queued_bytes = 0;
  bool thread_started = false;
  bool stopped = false;
};

namespace {

void run_reply_writer(const std::shared_ptr<ReplyQueue::Shared>& shared) {
  std::unique_lock lock(shared->lock);
  while (true) {
    shared->arrived.wait(lock, [&] { return shared->stopped || !shared->replies.empty(); });
    if (shared->stopped) return;
    std::string reply = std::move(shared->replies.front());
    shared->replies.pop_front();
    // The write can block on a child that isn't reading, so the lock is released first; push and
    // the destructor never wait for it.
    lock.unlock();
    shared->writer->write(reply);
    lock.lock();
    // A reply counts against the limit until its write returns: with 65,530 bytes outstanding, a
    // 6-byte reply still fits and a 7-byte one is dropped.
    shared->queued_bytes -= reply.size();
  }
}

}  // namespace

ReplyQueue::ReplyQueue(std::shared_ptr<SessionWriter> writer) : shared_(std::make_shared<Shared>()) {
  shared_->writer = std::move(writer);
}

ReplyQueue::~ReplyQueue() {
  {
    std::lock_guard lock(shared_->lock);
    shared_->stopped = true;
    shared_->replies.clear();
  }
  shared_->arrived.notify_all();
}

bool ReplyQueue::push(std::string_view bytes) {
  std::lock_guard lock(shared_->lock);
  if (shared_->stopped || shared_->queued_bytes + bytes.size() > kMaxQueuedReplyBytes) return false;
  if (!shared_->thread_started) {
    // Started with the first reply: most sessions never ask for one.
    auto thread =
        os::start_thread({.name = "velbrin-pty-reply"}, [shared = shared_] { run_reply_writer(shared); });
    // thread_started stays false here, so the next push tries again.
    if (!thread) {
      log::info(log::kApp, "terminal reply writer unavailable: {}", thread.error());
      return false;
    }
    thread->detach();
    shared_->thread_started = true;
  }
  shared_->replies.emplace_back(bytes);
  shared_->queued_bytes += bytes.size();
  shared_->arrived.notify_one();
  return true;
}

}  // namespace velbrin::session
