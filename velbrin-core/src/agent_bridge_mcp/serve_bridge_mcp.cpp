#include "agent_bridge_mcp/serve_bridge_mcp.h"

#include <pthread.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "agent_bridge_mcp/mcp_reader.h"
#include "agent_bridge_mcp/mcp_request.h"
#include "agent_bridge_mcp/mcp_session.h"

namespace velbrin::agent_bridge_mcp {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollStep = 20ms;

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

class Loop {
 public:
  Loop(HostBridgeEngine& engine, std::optional<BridgeBinding> binding, std::string run_id,
       const BridgeMcpStreams& streams, std::shared_ptr<McpInboundChannel> inbound)
      : engine_(engine), binding_(std::move(binding)), streams_(streams), inbound_(std::move(inbound)) {
    session_.run_id = std::move(run_id);
  }

  expected<void, std::string> run() {
    if (binding_) {
      if (auto ok = notify_tools_changed(); !ok) return ok;
    } else {
      auto waited = wait_for_executor();
      if (!waited || !*waited) return waited ? expected<void, std::string>{} : fail(waited.error());
    }
    return serve();
  }

 private:
  expected<void, std::string> write(const nlohmann::json& message) {
    return write_mcp_response(*streams_.output, message);
  }

  expected<void, std::string> notify_tools_changed() {
    return write({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}});
  }

  // True once bound; false when the input ended first.
  expected<bool, std::string> wait_for_executor() {
    for (;;) {
      if (auto bound = engine_.poll_executor(0ms)) {
        if (!*bound) return fail(bound->error());
        binding_ = std::move(**bound);
        std::string line = "[agent-bridge-mcp] Client Executor connected\n";
        (void)::write(streams_.diagnostics, line.data(), line.size());
        if (auto ok = notify_tools_changed(); !ok) return fail(ok.error());
        return true;
      }
      auto item = inbound_->receive_for(kPollStep);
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
      return write(agent_bridge_error_response(&id, -32003, "Client Executor is not connected"));
    }
    auto outcome = handle_agent_bridge_mcp_request(session_, message, nullptr);
    if (const auto* respond = std::get_if<McpRespond>(&outcome)) return write(respond->message);
    return {};
  }

  expected<void, std::string> serve() {
    while (auto inbound = inbound_->receive()) {
      if (const auto* reply = std::get_if<McpReply>(&*inbound)) {
        if (auto ok = write(reply->response); !ok) return ok;
        continue;
      }
      const auto& message = std::get<McpParsed>(*inbound).value;
      if (binding_ && is_method(message, "tools/list")) {
        auto alive = engine_.probe_room();
        if (!alive || !*alive) binding_.reset();
      }
      const relay::BridgeCapabilitySet* capabilities = binding_ ? &binding_->capabilities : nullptr;
      auto outcome = handle_agent_bridge_mcp_request(session_, message, capabilities);
      expected<void, std::string> done;
      if (const auto* respond = std::get_if<McpRespond>(&outcome)) {
        done = write(respond->message);
      } else if (const auto* execute = std::get_if<ExecuteToolCall>(&outcome)) {
        done = carry_out_execute(*execute);
      } else if (const auto* file = std::get_if<FileToolCall>(&outcome)) {
        done = carry_out_file(*file);
      }
      if (!done) return done;
    }
    (void)engine_.close_room();
    return {};
  }

  expected<void, std::string> engine_failure(const nlohmann::json& id, const std::string& text) {
    if (auto ok = write(agent_bridge_error_response(&id, -32001, text)); !ok) return ok;
    return fail(text);
  }

  expected<void, std::string> carry_out_execute(const ExecuteToolCall& call) {
    auto result = engine_.run_bridge_request(*binding_, call.request);
    if (!result) return engine_failure(call.jsonrpc_id, result.error());
    auto response = finish_execute_tool_call(session_, *result);
    if (!response) return fail("MCP completion failed: " + response.error());
    return write(*response);
  }

  expected<void, std::string> carry_out_file(const FileToolCall& call) {
    auto event = engine_.send_capability_call(*binding_, call.request);
    if (!event) return engine_failure(call.jsonrpc_id, event.error());
    auto response = finish_file_tool_call(session_, *event);
    if (!response) return fail("MCP capability completion failed: " + response.error());
    return write(*response);
  }

  HostBridgeEngine& engine_;
  std::optional<BridgeBinding> binding_;
  const BridgeMcpStreams& streams_;
  std::shared_ptr<McpInboundChannel> inbound_;
  AgentBridgeMcpSession session_;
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
