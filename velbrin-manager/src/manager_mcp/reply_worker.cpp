/*
 * One thread takes jobs from the front of a queue, runs each outside the lock and hands the answer
 * to the deliver callback, also outside the lock. The mutex guards the queue, the running entry
 * and both flags, so a cancel can reach a job while it works.
 */
#include "manager_mcp/reply_worker.h"

#include <pthread.h>

#include <algorithm>

namespace velbrin::manager {

ReplyWorker::ReplyWorker(Deliver deliver) : deliver_(std::move(deliver)), thread_([this] { run(); }) {}

ReplyWorker::~ReplyWorker() { finish(); }

void ReplyWorker::post(std::string key, Work work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{std::move(key), std::move(work), {}});
  }
  wake_.notify_one();
}

bool ReplyWorker::cancel(const std::string& key) {
  std::unique_lock lock(mutex_);
  if (running_ && running_->key == key) {
    running_->cancelled = true;
    running_->stop.request_stop();
    return true;
  }
  const auto waiting = std::ranges::find(queue_, key, &Job::key);
  if (waiting == queue_.end()) return false;
  queue_.erase(waiting);
  lock.unlock();
  deliver_(key, std::nullopt);
  return true;
}

void ReplyWorker::stop_all() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  if (running_) running_->stop.request_stop();
}

void ReplyWorker::finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ReplyWorker::run() {
  pthread_setname_np(pthread_self(), "velbrin-mcp-wrk");
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      if (stopping_) job.stop.request_stop();
      // The copied stop_source shares its stop state with the job's own, so a request made through
      // running_ reaches the token that the work holds.
      running_.emplace(Running{job.key, job.stop});
    }
    std::optional<McpAnswer> answer = job.work(job.stop.get_token());
    {
      std::lock_guard lock(mutex_);
      // Decided under the lock, so a cancel that found this job running leads to an empty answer
      // even if the work returned one.
      if (running_->cancelled) answer.reset();
      running_.reset();
    }
    deliver_(job.key, std::move(answer));
  }
}

}  // namespace velbrin::manager
