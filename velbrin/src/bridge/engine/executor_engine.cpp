#include "bridge/engine/executor_engine.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "client_executor/command_run.h"
#include "client_executor/executor_error.h"
#include "relay/host_room.h"

namespace velbrin::bridge {
namespace {

namespace payload = relay::payload;

using CommandEvents = expected<std::vector<relay::BridgeCommandEvent>, client_executor::ClientExecutorError>;

bool cancels(const BridgeEvent& event, const relay::BridgeExecuteCommand& request) {
  const auto* cancel = std::get_if<event::CancelRequest>(&event);
  return cancel && cancel->call.request_id == request.request_id && cancel->call.run_id == request.run_id;
}

// The command runs on its own thread while this one reads the room: the host's cancel for it, a
// closed room or the caller's abort stop it at once; anything else waits in the bridge until it
// is over. Only this thread touches the connection; the command's end wakes it.
struct WatchedRun {
  std::optional<CommandEvents> events;  // set once the command is over
  bool room_closed = false;
  std::optional<std::string> failure;
};

WatchedRun run_watching_room(ExecutorBridge& bridge, client_executor::ClientExecutor& executor,
                             const relay::BridgeExecuteCommand& request, std::chrono::milliseconds time_out,
                             const std::atomic<bool>* abort) {
  WatchedRun run;
  std::atomic<bool> stop = false;
  std::atomic<bool> done = false;
  std::thread runner;
  try {
    runner = std::thread([&, wakeup = bridge.link.wakeup] {
      run.events = client_executor::run_bridge_command(executor, request, time_out, &stop);
      done = true;
      wakeup->notify();
    });
  } catch (const std::system_error& error) {
    run.failure = std::string("Client Executor command worker failed: ") + error.what();
    return run;
  }
  std::deque<BridgeEvent> later;
  while (!done) {
    if (abort != nullptr && abort->load()) stop = true;
    if (stop) {
      bridge.link.wakeup->wait();
      continue;
    }
    auto next = next_executor_bridge_event_until(bridge, Clock::now());
    if (!next) {
      run.failure = std::move(next.error());
      stop = true;
    } else if (!*next) {
      wait_for_link(bridge.link);
    } else if (cancels(**next, request)) {
      stop = true;
    } else {
      run.room_closed = std::holds_alternative<event::Closed>(**next);
      if (run.room_closed) stop = true;
      later.push_back(std::move(**next));
    }
  }
  runner.join();
  for (auto& held : bridge.held) later.push_back(std::move(held));
  bridge.held = std::move(later);
  return run;
}

expected<void, std::string> serve_execute(ExecutorBridge& bridge, client_executor::ClientExecutor& executor,
                                          const relay::BridgeExecuteCommand& request,
                                          std::chrono::milliseconds max_run_time,
                                          const std::atomic<bool>* abort) {
  const auto time_out = std::chrono::milliseconds(
      std::min<std::uint64_t>(request.timeout_ms, static_cast<std::uint64_t>(max_run_time.count())));
  WatchedRun run = run_watching_room(bridge, executor, request, time_out, abort);
  if (run.failure) return fail(std::move(*run.failure));
  // An aborted executor and a closed room are sent nothing more.
  if (run.room_closed || (abort != nullptr && abort->load())) return {};
  std::vector<relay::BridgeCommandEvent> list;
  CommandEvents& events = *run.events;
  if (events) {
    list = std::move(*events);
  } else {
    list.push_back(
        client_executor::make_failure_event(request, client_executor::error_kind(events.error()),
                                            client_executor::failed_event_message(events.error())));
  }
  for (auto& event : list) {
    if (auto sent = seal_bridge_event(bridge, payload::BridgeExecutionEvent{std::move(event)}); !sent)
      return fail(sent.error());
  }
  return {};
}

// The final report of a file request, a refusal included.
relay::BridgeOperationEvent file_outcome(client_executor::ClientExecutor& executor,
                                         const relay::BridgeOperationRequest& request) {
  auto done = executor.run_file_request(request);
  if (done) return std::move(*done);
  return {request.request_id, request.run_id, request.operation,
          relay::BridgeEventFailed{client_executor::error_kind(done.error()),
                                   client_executor::failed_event_message(done.error())}};
}

expected<void, std::string> send_started(ExecutorBridge& bridge,
                                         const relay::BridgeOperationRequest& request) {
  return seal_bridge_event(
      bridge, payload::BridgeExecutionReport{relay::BridgeOperationEvent{
                  request.request_id, request.run_id, request.operation, relay::BridgeEventStarted{}}});
}

// File reads in progress on workers. A worker owns what it uses, so a read that its file system
// keeps waiting never holds up the end of the room: it finishes on its own and its report is
// dropped. Reports are sent by the room's thread, the only one that touches the connection; a
// finished read wakes it.
class FileReads {
 public:
  explicit FileReads(relay_link::SharedWakeup wakeup) : wakeup_(std::move(wakeup)) {}

  std::size_t size() const { return running_; }

  expected<void, std::string> start(std::shared_ptr<client_executor::ClientExecutor> executor,
                                    relay::BridgeOperationRequest request) {
    try {
      std::thread([executor = std::move(executor), done = done_, wakeup = wakeup_,
                   request = std::move(request)] {
        relay::BridgeOperationEvent report = file_outcome(*executor, request);
        {
          std::lock_guard lock(done->mutex);
          done->reports.push_back(std::move(report));
        }
        wakeup->notify();
      }).detach();
    } catch (const std::system_error& error) {
      return fail(std::string("Client Executor file worker failed: ") + error.what());
    }
    ++running_;
    return {};
  }

  // The reports of the reads that are done.
  std::vector<relay::BridgeOperationEvent> take_finished() {
    std::vector<relay::BridgeOperationEvent> reports;
    {
      std::lock_guard lock(done_->mutex);
      reports.swap(done_->reports);
    }
    running_ -= reports.size();
    return reports;
  }

 private:
  struct Done {
    std::mutex mutex;
    std::vector<relay::BridgeOperationEvent> reports;
  };
  relay_link::SharedWakeup wakeup_;
  std::shared_ptr<Done> done_ = std::make_shared<Done>();
  std::size_t running_ = 0;
};

class RoomService {
 public:
  // How serving an event went: none while the room goes on.
  using Served = expected<std::optional<RoomServed>, std::string>;

  RoomService(ExecutorBridge& bridge, std::shared_ptr<client_executor::ClientExecutor> executor,
              std::chrono::milliseconds max_run_time, const std::atomic<bool>* stop)
      : bridge_(bridge),
        executor_(std::move(executor)),
        max_run_time_(max_run_time),
        stop_(stop),
        reads_(bridge.link.wakeup) {}

  // Sleeps whenever nothing is there: a message, a finished read or a stop wakes it.
  expected<RoomServed, std::string> run() {
    for (;;) {
      if (stopped()) return RoomServed::Stopped;
      if (auto sent = send_finished(); !sent) return fail(sent.error());
      auto next = next_executor_bridge_event_until(bridge_, Clock::now());
      if (!next) return fail(next.error());
      if (!*next) {
        wait_for_link(bridge_.link);
        continue;
      }
      auto served = serve(**next);
      if (!served) return fail(served.error());
      if (*served) return **served;
    }
  }

 private:
  bool stopped() const { return stop_ != nullptr && stop_->load(); }

  // Serves one event; an end of the room for anything that is not a request.
  Served serve(const BridgeEvent& event) {
    if (const auto* file = std::get_if<event::FileRequest>(&event)) {
      return file->request.operation == relay::BridgeOperation::ReadFile ? start_read(file->request)
                                                                         : serve_write(file->request);
    }
    if (const auto* execute = std::get_if<event::ExecuteRequest>(&event)) {
      if (auto drained = wait_for_reads(1); !drained || *drained) return drained;
      if (auto ran = serve_execute(bridge_, *executor_, execute->request, max_run_time_, stop_); !ran)
        return fail(ran.error());
      return std::nullopt;
    }
    // The call a cancel names is already over, or a read, which is short: nothing is left to stop.
    if (std::holds_alternative<event::CancelRequest>(event)) return std::nullopt;
    // A closed room is sent nothing more: the reads still running finish unanswered.
    return std::holds_alternative<event::Closed>(event) ? RoomServed::Closed : RoomServed::Unexpected;
  }

  Served start_read(const relay::BridgeOperationRequest& request) {
    if (auto sent = send_started(bridge_, request); !sent) return fail(sent.error());
    // The host keeps to the same bound; more at once wait for a place.
    if (auto placed = wait_for_reads(relay::kBridgeConcurrentReads); !placed || *placed) return placed;
    if (auto started = reads_.start(executor_, request); !started) return fail(started.error());
    return std::nullopt;
  }

  // Every read before a call that changes things is answered first.
  Served serve_write(const relay::BridgeOperationRequest& request) {
    if (auto drained = wait_for_reads(1); !drained || *drained) return drained;
    if (auto sent = send_started(bridge_, request); !sent) return fail(sent.error());
    if (auto sent =
            seal_bridge_event(bridge_, payload::BridgeExecutionReport{file_outcome(*executor_, request)});
        !sent)
      return fail(sent.error());
    return std::nullopt;
  }

  // Answers reads as they finish until fewer than `limit` run; stopped when `stop` is set first.
  // The room is not read meanwhile: what arrives waits in the bridge.
  Served wait_for_reads(std::size_t limit) {
    while (reads_.size() >= limit) {
      if (stopped()) return RoomServed::Stopped;
      if (auto sent = send_finished(); !sent) return fail(sent.error());
      if (reads_.size() >= limit) bridge_.link.wakeup->wait();
    }
    return std::nullopt;
  }

  expected<void, std::string> send_finished() {
    for (auto& report : reads_.take_finished())
      if (auto sent = seal_bridge_event(bridge_, payload::BridgeExecutionReport{std::move(report)}); !sent)
        return sent;
    return {};
  }

  ExecutorBridge& bridge_;
  std::shared_ptr<client_executor::ClientExecutor> executor_;
  std::chrono::milliseconds max_run_time_;
  const std::atomic<bool>* stop_;  // whoever sets it tells the link's wakeup
  FileReads reads_;
};

}  // namespace

expected<RoomServed, std::string> serve_bridge_room(ExecutorBridge& bridge,
                                                    std::shared_ptr<client_executor::ClientExecutor> executor,
                                                    std::chrono::milliseconds max_run_time,
                                                    const std::atomic<bool>* stop) {
  return RoomService(bridge, std::move(executor), max_run_time, stop).run();
}

expected<void, std::string> run_bridge_executor(ExecutorBridge bridge,
                                                client_executor::ClientExecutor executor,
                                                std::chrono::milliseconds max_run_time) {
  if (auto sent = seal_bridge_event(bridge, payload::BridgeCapabilities{executor.capabilities()}); !sent)
    return fail(sent.error());
  auto served = serve_bridge_room(
      bridge, std::make_shared<client_executor::ClientExecutor>(std::move(executor)), max_run_time);
  if (!served) return fail(served.error());
  if (*served == RoomServed::Unexpected)
    return fail(std::string("Client Executor received an unexpected Host payload"));
  return {};
}

}  // namespace velbrin::bridge
