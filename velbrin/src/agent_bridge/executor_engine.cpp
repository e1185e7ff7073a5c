#include "agent_bridge/executor_engine.h"

#include <algorithm>
#include <deque>
#include <system_error>
#include <thread>

#include "client_executor/command_run.h"
#include "client_executor/executor_error.h"

namespace velbrin::agent_bridge {
namespace {

namespace payload = relay::payload;

using CommandEvents = expected<std::vector<relay::BridgeCommandEvent>, client_executor::ClientExecutorError>;

// How often the room is read while a command runs.
constexpr auto kRoomCheck = std::chrono::milliseconds(50);

bool cancels(const BridgeEvent& event, const relay::BridgeExecuteCommand& request) {
  const auto* cancel = std::get_if<event::CancelRequest>(&event);
  return cancel && cancel->call.request_id == request.request_id && cancel->call.run_id == request.run_id;
}

// The command runs on its own thread while this one reads the room: the host's cancel for it, a
// closed room or the caller's abort stop it at once; anything else waits in the bridge until it
// is over. Only this thread touches the connection.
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
    runner = std::thread([&] {
      run.events = client_executor::run_bridge_command(executor, request, time_out, &stop);
      done = true;
    });
  } catch (const std::system_error& error) {
    run.failure = std::string("Client Executor command worker failed: ") + error.what();
    return run;
  }
  std::deque<BridgeEvent> later;
  while (!done) {
    if (abort != nullptr && abort->load()) stop = true;
    if (stop) {
      std::this_thread::sleep_for(kRoomCheck);
      continue;
    }
    auto next = next_executor_bridge_event_until(bridge, Clock::now() + kRoomCheck);
    if (!next) {
      run.failure = std::move(next.error());
      stop = true;
    } else if (*next && cancels(**next, request)) {
      stop = true;
    } else if (*next) {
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

expected<void, std::string> serve_file(ExecutorBridge& bridge, client_executor::ClientExecutor& executor,
                                       const relay::BridgeOperationRequest& request) {
  relay::BridgeOperationEvent accepted{request.request_id, request.run_id, request.operation,
                                       relay::BridgeEventStarted{}};
  if (auto sent = seal_bridge_event(bridge, payload::BridgeExecutionReport{std::move(accepted)}); !sent)
    return fail(sent.error());
  auto done = executor.run_file_request(request);
  relay::BridgeOperationEvent result =
      done ? std::move(*done)
           : relay::BridgeOperationEvent{
                 request.request_id, request.run_id, request.operation,
                 relay::BridgeEventFailed{client_executor::error_kind(done.error()),
                                          client_executor::failed_event_message(done.error())}};
  return seal_bridge_event(bridge, payload::BridgeExecutionReport{std::move(result)});
}

}  // namespace

expected<HostEventServed, std::string> serve_host_event(ExecutorBridge& bridge,
                                                        client_executor::ClientExecutor& executor,
                                                        const BridgeEvent& event,
                                                        std::chrono::milliseconds max_run_time,
                                                        const std::atomic<bool>* abort) {
  expected<void, std::string> served;
  if (const auto* execute = std::get_if<event::ExecuteRequest>(&event)) {
    served = serve_execute(bridge, executor, execute->request, max_run_time, abort);
  } else if (const auto* file = std::get_if<event::FileRequest>(&event)) {
    served = serve_file(bridge, executor, file->request);
  } else if (std::holds_alternative<event::CancelRequest>(event)) {
    // The call it names is already over: nothing is left to stop.
    return HostEventServed::Request;
  } else {
    return std::holds_alternative<event::Closed>(event) ? HostEventServed::Closed
                                                        : HostEventServed::Unexpected;
  }
  if (!served) return fail(served.error());
  return HostEventServed::Request;
}

expected<void, std::string> run_bridge_executor(ExecutorBridge bridge,
                                                client_executor::ClientExecutor executor,
                                                std::chrono::milliseconds max_run_time) {
  if (auto sent = seal_bridge_event(bridge, payload::BridgeCapabilities{executor.capabilities()}); !sent)
    return fail(sent.error());
  for (;;) {
    auto next = next_executor_bridge_event(bridge);
    if (!next) return fail(next.error());
    auto served = serve_host_event(bridge, executor, *next, max_run_time);
    if (!served) return fail(served.error());
    if (*served == HostEventServed::Closed) return {};
    if (*served == HostEventServed::Unexpected)
      return fail(std::string("Client Executor received an unexpected Host payload"));
  }
}

}  // namespace velbrin::agent_bridge
