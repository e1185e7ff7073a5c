#pragma once

// The remote session status loop: the session status job on a timer of the watch's period, each
// batch merged with the one posted before, unchanged batches not posted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agents/status/agent_status_stream.h"
#include "app_runtime/polling_loop.h"
#include "app_runtime/subscription.h"
#include "remote_hosts/session_status_merge.h"

namespace velbrin::remote_hosts {

std::string session_status_stream_key(const RemoteStatusWatch& watch);

using SessionStatusJob = std::function<RemoteStatusBatch(const RemoteStatusJob&)>;

class SessionStatusPolicy {
 public:
  using Tick = std::uint64_t;  // the poll's sequence number
  using Result = RemoteStatusBatch;
  using Item = RemoteStatusPolled;
  static constexpr std::string_view kName = "remote session status";

  SessionStatusPolicy(RemoteStatusWatch watch, SessionStatusJob job,
                      std::function<app::AppMessage(RemoteStatusPolled)> wrap)
      : watch_(std::move(watch)), job_(std::move(job)), wrap_(std::move(wrap)) {}

  Tick prepare() { return app_streams::next_remote_status_sequence(); }
  Result run(const Tick&) { return job_(watch_.job); }
  // A job that failed changes nothing; the next tick polls again.
  std::optional<Result> failed() { return std::nullopt; }
  Item complete(Result fresh, Tick&& sequence, const std::optional<RemoteStatusBatch>& previous) {
    return {watch_.job, merge_remote_status_batch(std::move(fresh), previous), sequence, false};
  }
  const RemoteStatusBatch& compared(const Item& item) { return item.batch; }
  app::AppMessage message(Item item) { return wrap_(std::move(item)); }
  // The first batch of a loop is always posted.
  std::optional<RemoteStatusBatch> initial_last_sent() { return std::nullopt; }

 private:
  RemoteStatusWatch watch_;
  SessionStatusJob job_;
  std::function<app::AppMessage(RemoteStatusPolled)> wrap_;
};

// `job` is `poll_remote_session_status` over the process roads in the app; `wrap` makes the
// polled batch a message.
app::Subscription session_status_subscription(RemoteStatusWatch watch, SessionStatusJob job,
                                              std::function<app::AppMessage(RemoteStatusPolled)> wrap);

}  // namespace velbrin::remote_hosts
