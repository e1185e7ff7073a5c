#pragma once

// The one thread on which a framed MCP server works out its deferred replies, in the order they
// came, while the reading loop goes on. A cancelled job that has not started is dropped; a running
// one is asked to stop through its stop token. When the input ends, every job is asked to stop and
// still answers, so the server does not outlive its client by a job's length.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "manager_mcp/framed_server.h"

namespace velbrin::manager {

class ReplyWorker {
 public:
  // Called on the worker thread with a job's answer, or with none when the job was cancelled
  // (then also on the thread that cancelled a job not yet started).
  using Deliver = std::function<void(const std::string& key, std::optional<McpAnswer> answer)>;
  using Work = std::function<McpAnswer(std::stop_token stop)>;

  explicit ReplyWorker(Deliver deliver);
  ~ReplyWorker();
  ReplyWorker(const ReplyWorker&) = delete;
  ReplyWorker& operator=(const ReplyWorker&) = delete;

  void post(std::string key, Work work);
  // Whether a job of that key was waiting or running.
  bool cancel(const std::string& key);
  // Asks the running job and every waiting one to stop; their answers are still delivered.
  void stop_all();
  // Works off every job posted so far, then ends the thread.
  void finish();

 private:
  struct Job {
    std::string key;
    Work work;
    std::stop_source stop;
  };
  struct Running {
    std::string key;
    std::stop_source stop;
    bool cancelled = false;  // by the client: the answer is dropped
  };
  void run();

  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::optional<Running> running_;
  bool closing_ = false;
  bool stopping_ = false;  // the input ended: jobs start already asked to stop
  std::thread thread_;
};

}  // namespace velbrin::manager
