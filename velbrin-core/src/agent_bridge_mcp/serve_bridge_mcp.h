#pragma once

// The host's MCP server loop: serves one agent over line-framed JSON-RPC and carries its tool
// calls out through the bridge engine: reads side by side, a write or a command alone and in the
// order it came. An executor that leaves is noticed while the loop is idle: calls are then refused
// with the reason until an executor binds again, or for good when the room ended with it. Each call is
// answered by its own id as soon as its outcome is in: the loop sleeps until a message, a finished call or
// the executor's binding wakes it, and never polls.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agent_bridge_mcp/mcp_line.h"
#include "agent_bridge_mcp/mcp_writer.h"
#include "base/expected.h"
#include "relay/host_room.h"

namespace velbrin::agent_bridge_mcp {

// A bound executor: its announced capabilities.
struct BridgeBinding {
  relay::BridgeCapabilitySet capabilities;
};

// What the loop needs of the bridge room. The two call operations run on threads of their own, as
// many at once as the loop lets run side by side; the others are called from the loop's thread.
class HostBridgeEngine {
 public:
  virtual ~HostBridgeEngine() = default;
  // Waits until the executor has joined and announced itself; none once the wait was given up.
  // Runs on a thread of its own while the loop goes on serving the client.
  virtual std::optional<expected<BridgeBinding, std::string>> await_executor() = 0;
  // Ends a running await_executor() soon, from the loop's thread: the client left first.
  virtual void give_up_executor_wait() = 0;
  virtual expected<relay::ExecuteCallResult, std::string> run_bridge_request(
      const BridgeBinding& binding, const relay::BridgeExecuteCommand& request) = 0;
  virtual expected<relay::BridgeOperationEvent, std::string> send_capability_call(
      const BridgeBinding& binding, const relay::BridgeOperationRequest& request) = 0;
  // The client gave up a call being carried out; called from the loop's thread while the call
  // runs on another. A running command is stopped; the call still returns its outcome.
  virtual void cancel_call(const std::string& request_id) = 0;
  // Runs on a thread of its own while an executor is bound: reads the room whenever no call does,
  // and returns why once the executor has left or the room ended; none once the watch is given up.
  virtual std::optional<std::string> await_executor_loss() = 0;
  // Ends a running await_executor_loss() soon, from the loop's thread.
  virtual void give_up_loss_watch() = 0;
  // The executor that left is let go: true when the room is still open, so that the next
  // await_executor() waits for a new one; false when the room ended with it.
  virtual bool forget_executor() = 0;
  // Every call still in flight ends at once; a running command is stopped.
  virtual expected<void, std::string> close_room() = 0;
};

// What became of the bridge's executor. A room that ended with its executor takes no other.
enum class ExecutorChange : std::uint8_t { bound, lost, lost_with_room };

struct BridgeMcpStreams {
  // Read by a detached reader thread until it ends: the input must stay open until end of input
  // (standard input) or be shut down rather than closed.
  int input = 0;
  McpWriter* output = nullptr;
  int diagnostics = 2;
  // The reader closes the input when it ends (an attachment socket the caller duplicated for it).
  bool reader_owns_input = false;
  // Counted up each time the loop's wait ends, for whoever checks that an idle loop stays asleep.
  std::atomic<std::uint64_t>* waits_ended = nullptr;
  // Told, from the loop's thread, when an executor binds and when the bound one is lost.
  std::function<void(ExecutorChange)> executor_changed;
};

// Success when the input ended; otherwise the text that ended the loop.
expected<void, std::string> serve_bridge_mcp(HostBridgeEngine& engine, std::optional<BridgeBinding> binding,
                                             std::string run_id, const BridgeMcpStreams& streams);

}  // namespace velbrin::agent_bridge_mcp
