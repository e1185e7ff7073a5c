#pragma once

// The remote session status loop: the session status job on a timer of the watch's period, each
// batch merged with the one posted before, unchanged batches not posted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agents/status/agent_status_stream.h"
#include "remote_hosts/session_status_merge.h"
#include "runtime/polling_loop.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

std::string session_status_stream_key(const remote_hosts::RemoteStatusWatch& watch);

using SessionStatusJob = std::function<remote_hosts::RemoteStatusBatch(const remote_hosts::RemoteStatusJob&)>;

class SessionStatusPolicy {
 public:
  using Tick = std::uint64_t;  // the poll's sequence number
  using Result = remote_hosts::RemoteStatusBatch;
  using Item = remote_hosts::RemoteStatusPolled;
  static constexpr std::string_view kName = "remote session status";

  SessionStatusPolicy(remote_hosts::RemoteStatusWatch watch, SessionStatusJob job,
                      std::function<runtime::AppMessage(remote_hosts::RemoteStatusPolled)> wrap)
      : watch_(std::move(watch)), job_(std::move(job)), wrap_(std::move(wrap)) {}

  Tick prepare() { return next_remote_status_sequence(); }
  Result run(const Tick&) { return job_(watch_.job); }
  // A job that failed changes nothing; the next tick polls again.
  std::optional<Result> failed() { return std::nullopt; }
  Item complete(Result fresh, Tick&& sequence,
                const std::optional<remote_hosts::RemoteStatusBatch>& previous) {
    return {watch_.job, remote_hosts::merge_remote_status_batch(std::move(fresh), previous), sequence, false};
  }
  const remote_hosts::RemoteStatusBatch& compared(const Item& item) { return item.batch; }
  runtime::AppMessage message(Item item) { return wrap_(std::move(item)); }
  // The first batch of a loop is always posted.
  std::optional<remote_hosts::RemoteStatusBatch> initial_last_sent() { return std::nullopt; }

 private:
  remote_hosts::RemoteStatusWatch watch_;
  SessionStatusJob job_;
  std::function<runtime::AppMessage(remote_hosts::RemoteStatusPolled)> wrap_;
};

// `job` is `poll_remote_session_status` over the process roads in the app; `wrap` makes the
// polled batch a message.
runtime::Subscription session_status_subscription(
    remote_hosts::RemoteStatusWatch watch, SessionStatusJob job,
    std::function<runtime::AppMessage(remote_hosts::RemoteStatusPolled)> wrap);

}  // namespace velbrin::agents
