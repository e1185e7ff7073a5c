#include "agent_bridge_mcp/serve_bridge_mcp.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "agent_bridge_mcp/mcp_reader.h"
#include "agent_bridge_mcp/mcp_request.h"
#include "agent_bridge_mcp/mcp_session.h"

namespace velbrin::agent_bridge_mcp {

namespace {

bool is_method(const nlohmann::json& message, std::string_view method) {
  if (!message.is_object()) return false;
  auto found = message.find("method");
  return found != message.end() && found->is_string() && found->get_ref<const std::string&>() == method;
}

nlohmann::json id_of(const nlohmann::json& message) {
  if (!message.is_object()) return nullptr;
  auto id = message.find("id");
  return id == message.end() ? nlohmann::json() : *id;
}

// One wait on the engine (for the executor, or for its loss), on a thread of its own for as long
// as the loop waits: the loop goes on answering the client meanwhile and is woken when the wait
// ends.
template <class Outcome>
class EngineWait {
 public:
  EngineWait(std::function<std::optional<Outcome>()> wait, std::function<void()> give_up,
             std::shared_ptr<McpInboundChannel> inbound)
      : give_up_(std::move(give_up)) {
    thread_ = std::thread([this, wait = std::move(wait), inbound = std::move(inbound)] {
      auto outcome = wait();
      {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
        ended_ = true;
      }
      inbound->wake_receiver();
    });
  }
  // A loop that ends first gives the wait up; the engine outlives neither.
  ~EngineWait() {
    bool ended = false;
    {
      std::lock_guard lock(mutex_);
      ended = ended_;
    }
    if (!ended) give_up_();
    thread_.join();
  }
  EngineWait(const EngineWait&) = delete;
  EngineWait& operator=(const EngineWait&) = delete;

  // What ended the wait; none while it goes on.
  std::optional<Outcome> outcome() {
    std::lock_guard lock(mutex_);
    return outcome_;
  }

 private:
  std::function<void()> give_up_;
  std::mutex mutex_;
  bool ended_ = false;
  std::optional<Outcome> outcome_;
  std::thread thread_;
};

using ExecutorWait = EngineWait<expected<BridgeBinding, std::string>>;
using LossWatch = EngineWait<std::string>;

constexpr std::string_view kNotConnected = "Client Executor is not connected";
constexpr std::string_view kDisconnected =
    "Client Executor disconnected; tool calls fail until a Client connects again";
constexpr std::string_view kRoomEnded =
    "Client Executor disconnected and the bridge room closed; start a new bridge to go on";

class Loop {
 public:
  Loop(HostBridgeEngine& engine, std::optional<BridgeBinding> binding, std::string run_id,
       const BridgeMcpStreams& streams, std::shared_ptr<McpInboundChannel> inbound)
      : engine_(engine), binding_(std::move(binding)), streams_(streams), inbound_(std::move(inbound)) {
    session_.run_id = std::move(run_id);
  }
  // A loop ended by a failure still waits for the calls it started: they use the engine.
  ~Loop() {
    for (RunningCall& call : running_)
      if (call.thread.joinable()) call.thread.join();
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // A binding known from the start needs no notification: the client has listed no tools yet.
  // An executor lost while the loop was idle is waited for again.
  expected<void, std::string> run() {
    for (;;) {
      if (!binding_) {
        auto waited = wait_for_executor();
        if (!waited || !*waited) return waited ? expected<void, std::string>{} : fail(waited.error());
      }
      auto served = serve();
      if (!served || !*served) return served ? expected<void, std::string>{} : fail(served.error());
      auto reopened = take_executor_loss();
      if (!reopened) return fail(reopened.error());
      if (!*reopened) return serve_unbound();
    }
  }

 private:
  expected<void, std::string> write(const nlohmann::json& message) {
    return write_mcp_response(*streams_.output, message);
  }

  // Only an initialized client may be sent a notification; one that is not yet will list the
  // tools once it is.
  expected<void, std::string> notify_tools_changed() {
    if (session_.state != 2) return {};
    return write({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}});
  }

  // Sleeps until a message, the end of input or a wake-up arrives.
  std::variant<McpInbound, ChannelWoken, ChannelClosed> next_item() {
    auto item = inbound_->receive_or_woken();
    if (streams_.waits_ended != nullptr) ++*streams_.waits_ended;
    return item;
  }

  void diagnose(std::string_view line) {
    const std::string text = "[agent-bridge-mcp] " + std::string(line) + "\n";
    (void)::write(streams_.diagnostics, text.data(), text.size());
  }

  // The executor left while nothing ran: the client is told, and calls are refused with the reason
  // until another binds. True while the room can still bind one.
  expected<bool, std::string> take_executor_loss() {
    binding_.reset();
    const bool open = engine_.forget_executor();
    unbound_text_ = open ? kDisconnected : kRoomEnded;
    diagnose(open ? "Client Executor disconnected" : "Client Executor disconnected; the bridge room closed");
    if (streams_.executor_changed)
      streams_.executor_changed(open ? ExecutorChange::lost : ExecutorChange::lost_with_room);
    if (auto ok = notify_tools_changed(); !ok) return fail(ok.error());
    return open;
  }

  // The room has gone: the client is still answered, its calls refused with the reason, until it
  // leaves.
  expected<void, std::string> serve_unbound() {
    for (;;) {
      auto item = next_item();
      if (std::holds_alternative<ChannelClosed>(item)) return {};
      if (auto* inbound = std::get_if<McpInbound>(&item))
        if (auto ok = answer_unbound(*inbound); !ok) return ok;
    }
  }

  // True once bound; false when the input ended first.
  expected<bool, std::string> wait_for_executor() {
    std::optional<ExecutorWait> wait;
    try {
      wait.emplace([this] { return engine_.await_executor(); }, [this] { engine_.give_up_executor_wait(); },
                   inbound_);
    } catch (const std::system_error& error) {
      return fail(std::string("MCP executor wait worker failed: ") + error.what());
    }
    for (;;) {
      if (auto bound = wait->outcome()) {
        if (!*bound) return fail(bound->error());
        binding_ = std::move(**bound);
        diagnose("Client Executor connected");
        if (streams_.executor_changed) streams_.executor_changed(ExecutorChange::bound);
        if (auto ok = notify_tools_changed(); !ok) return fail(ok.error());
        return true;
      }
      auto item = next_item();
      if (std::holds_alternative<ChannelClosed>(item)) return false;
      auto* inbound = std::get_if<McpInbound>(&item);
      if (!inbound) continue;
      if (auto ok = answer_unbound(*inbound); !ok) return fail(ok.error());
    }
  }

  expected<void, std::string> answer_unbound(const McpInbound& inbound) {
    if (const auto* reply = std::get_if<McpReply>(&inbound)) return write(reply->response);
    const auto& message = std::get<McpParsed>(inbound).value;
    if (is_method(message, "tools/call")) {
      auto id = id_of(message);
      return write(agent_bridge_error_response(&id, -32003, unbound_text_));
    }
    auto outcome = handle_agent_bridge_mcp_request(session_, message, nullptr);
    if (const auto* respond = std::get_if<McpRespond>(&outcome)) return write(respond->message);
    return {};
  }

  // The outcome of a tool call carried out off the loop's thread.
  using CallOutcome = std::variant<expected<relay::ExecuteCallResult, std::string>,
                                   expected<relay::BridgeOperationEvent, std::string>>;
  struct CallSlot {
    std::mutex mutex;
    std::optional<CallOutcome> outcome;
  };
  using AcceptedCall = std::variant<ExecuteToolCall, FileToolCall>;
  // A tool call in progress: the loop goes on serving (ping, cancellation, further calls)
  // meanwhile.
  struct RunningCall {
    std::string request_id;
    relay::BridgeOperation operation = relay::BridgeOperation::Execute;
    nlohmann::json jsonrpc_id;
    std::shared_ptr<CallSlot> slot;
    std::thread thread;
    bool cancel_passed = false;
  };

  // A call that finishes wakes the loop, which answers it at once. False when the input ended,
  // true when the executor was lost while no call ran.
  expected<bool, std::string> serve() {
    std::optional<LossWatch> loss;
    try {
      loss.emplace([this] { return engine_.await_executor_loss(); }, [this] { engine_.give_up_loss_watch(); },
                   inbound_);
    } catch (const std::system_error& error) {
      return fail(std::string("MCP executor watch worker failed: ") + error.what());
    }
    for (;;) {
      if (auto ok = start_ready(); !ok) return fail(ok.error());
      if (auto done = finished_call(); done != running_.end()) {
        if (auto ok = complete(done); !ok) return fail(ok.error());
        continue;
      }
      // A call in flight when the room ended ends with it, and is answered with the reason.
      if (running_.empty() && loss->outcome()) return true;
      auto item = next_item();
      if (std::holds_alternative<ChannelClosed>(item)) {
        // The client has gone and nobody waits for the answers: the room closes at once, which
        // ends every call in flight, a running command with its process group.
        (void)engine_.close_room();
        for (RunningCall& call : running_) call.thread.join();
        running_.clear();
        return false;
      }
      if (auto* inbound = std::get_if<McpInbound>(&item)) {
        if (auto ok = take(*inbound); !ok) return fail(ok.error());
        pass_cancellations();
      }
    }
  }

  expected<void, std::string> take(const McpInbound& inbound) {
    if (const auto* reply = std::get_if<McpReply>(&inbound)) return write(reply->response);
    const auto& message = std::get<McpParsed>(inbound).value;
    const relay::BridgeCapabilitySet* capabilities = binding_ ? &binding_->capabilities : nullptr;
    auto outcome = handle_agent_bridge_mcp_request(session_, message, capabilities);
    if (const auto* respond = std::get_if<McpRespond>(&outcome)) return write(respond->message);
    if (auto* execute = std::get_if<ExecuteToolCall>(&outcome)) waiting_.emplace_back(std::move(*execute));
    if (auto* file = std::get_if<FileToolCall>(&outcome)) waiting_.emplace_back(std::move(*file));
    return {};
  }

  // A cancelled call that runs is stopped where it runs; it stays running until its outcome is in,
  // which is then not answered.
  void pass_cancellations() {
    for (RunningCall& call : running_) {
      if (call.cancel_passed || !is_cancelled_call(session_, call.request_id)) continue;
      call.cancel_passed = true;
      engine_.cancel_call(call.request_id);
    }
  }

  static const std::string& request_id_of(const AcceptedCall& call) {
    return std::visit([](const auto& accepted) -> const std::string& { return accepted.request.request_id; },
                      call);
  }
  static relay::BridgeOperation operation_of(const AcceptedCall& call) {
    if (const auto* file = std::get_if<FileToolCall>(&call)) return file->request.operation;
    return relay::BridgeOperation::Execute;
  }

  // Reads run side by side; a write or a command starts once everything before it has ended, and
  // nothing overtakes it. A call the client cancelled while it waited is never started.
  expected<void, std::string> start_ready() {
    while (!waiting_.empty()) {
      if (drop_cancelled_call(session_, request_id_of(waiting_.front()))) {
        waiting_.pop_front();
        continue;
      }
      std::vector<relay::BridgeOperation> running;
      for (const RunningCall& call : running_) running.push_back(call.operation);
      if (!relay::may_run_beside(operation_of(waiting_.front()), running)) return {};
      AcceptedCall next = std::move(waiting_.front());
      waiting_.pop_front();
      if (auto ok = start(std::move(next)); !ok) return ok;
    }
    return {};
  }

  expected<void, std::string> start(AcceptedCall accepted) {
    RunningCall call{request_id_of(accepted), operation_of(accepted), {}, std::make_shared<CallSlot>()};
    std::function<CallOutcome()> work;
    if (auto* execute = std::get_if<ExecuteToolCall>(&accepted)) {
      call.jsonrpc_id = execute->jsonrpc_id;
      work = [this, request = std::move(execute->request)]() -> CallOutcome {
        return engine_.run_bridge_request(*binding_, request);
      };
    } else {
      auto& file = std::get<FileToolCall>(accepted);
      call.jsonrpc_id = file.jsonrpc_id;
      work = [this, request = std::move(file.request)]() -> CallOutcome {
        return engine_.send_capability_call(*binding_, request);
      };
    }
    try {
      call.thread = std::thread([slot = call.slot, work = std::move(work), inbound = inbound_] {
        CallOutcome outcome = work();
        {
          std::lock_guard lock(slot->mutex);
          slot->outcome = std::move(outcome);
        }
        inbound->wake_receiver();
      });
    } catch (const std::system_error& error) {
      return fail(std::string("MCP tool call worker failed: ") + error.what());
    }
    running_.push_back(std::move(call));
    return {};
  }

  bool has_outcome(RunningCall& call) {
    std::lock_guard lock(call.slot->mutex);
    return call.slot->outcome.has_value();
  }

  // The first running call whose outcome is in; none otherwise.
  std::list<RunningCall>::iterator finished_call() {
    return std::find_if(running_.begin(), running_.end(),
                        [this](RunningCall& call) { return has_outcome(call); });
  }

  // Answers a call whose outcome is in, by its own id.
  expected<void, std::string> complete(std::list<RunningCall>::iterator call) {
    if (call->thread.joinable()) call->thread.join();
    CallOutcome outcome = std::move(*call->slot->outcome);
    const nlohmann::json id = call->jsonrpc_id;
    running_.erase(call);
    if (auto* executed = std::get_if<0>(&outcome)) {
      if (!*executed) return engine_failure(id, executed->error());
      auto response = finish_execute_tool_call(session_, **executed);
      if (!response) return fail("MCP completion failed: " + response.error());
      return *response ? write(**response) : expected<void, std::string>{};
    }
    auto& event = std::get<1>(outcome);
    if (!event) return engine_failure(id, event.error());
    auto response = finish_file_tool_call(session_, *event);
    if (!response) return fail("MCP capability completion failed: " + response.error());
    return *response ? write(**response) : expected<void, std::string>{};
  }

  expected<void, std::string> engine_failure(const nlohmann::json& id, const std::string& text) {
    if (auto ok = write(agent_bridge_error_response(&id, -32001, text)); !ok) return ok;
    return fail(text);
  }

  HostBridgeEngine& engine_;
  std::optional<BridgeBinding> binding_;
  const BridgeMcpStreams& streams_;
  std::shared_ptr<McpInboundChannel> inbound_;
  AgentBridgeMcpSession session_;
  std::string unbound_text_{kNotConnected};  // why a call is refused while no executor is bound
  std::list<RunningCall> running_;           // in the order they started
  std::deque<AcceptedCall> waiting_;         // accepted and not started, in the order they came
};

}  // namespace

expected<void, std::string> serve_bridge_mcp(HostBridgeEngine& engine, std::optional<BridgeBinding> binding,
                                             std::string run_id, const BridgeMcpStreams& streams) {
  auto inbound = std::make_shared<McpInboundChannel>(kMcpChannelCapacity);
  try {
    // Never joined: it ends with its input, or at its next post once the loop has gone.
    std::thread([inbound, fd = streams.input, owned = streams.reader_owns_input] {
      pthread_setname_np(pthread_self(), std::string(kMcpReaderThreadName).substr(0, 15).c_str());
      BufferedReader reader(fd_read_source(fd), kMcpStdinBufferSize);
      if (owned)
        run_mcp_socket_reader(fd, reader, *inbound);
      else
        run_mcp_reader(reader, *inbound);
    }).detach();
  } catch (const std::system_error& error) {
    return fail(std::string("MCP stdin worker failed: ") + error.what());
  }
  auto result = Loop(engine, std::move(binding), std::move(run_id), streams, inbound).run();
  inbound->close_receiver();
  return result;
}

}  // namespace velbrin::agent_bridge_mcp
