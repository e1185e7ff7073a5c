#include "bridge/engine/route_self_test.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/utf8.h"
#include "bridge/engine/bridge_room.h"
#include "bridge/engine/executor_engine.h"
#include "bridge/engine/host_engine.h"
#include "broker/service.h"
#include "client_executor/capability_builders.h"
#include "client_executor/executor_error.h"

namespace velbrin::bridge {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t kSelfTestTimeoutMs = 5000;

using Outcome = expected<std::string, std::string>;

// The quoted form of a text: escapes for backslash, quote, tab, CR, LF and NUL, \u{..} for any
// other control character.
std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f)
          out += fmt::format("\\u{{{:x}}}", byte);
        else
          out += c;
    }
  }
  return out + "\"";
}

std::string lossy_utf8(const relay::Bytes& bytes) {
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string_view failure_kind_name(relay::ClientExecutorErrorKind kind) {
  using K = relay::ClientExecutorErrorKind;
  switch (kind) {
    case K::InvalidRequest:
      return "InvalidRequest";
    case K::CapabilityDenied:
      return "CapabilityDenied";
    case K::SpawnFailed:
      return "SpawnFailed";
    case K::TimedOut:
      return "TimedOut";
    case K::Cancelled:
      return "Cancelled";
    case K::OutputLimit:
      return "OutputLimit";
    case K::ExecutorLost:
      return "ExecutorLost";
    case K::Internal:
      break;
  }
  return "Internal";
}

broker::BrokerConfig self_test_broker_config(const broker::SocketAddress& address) {
  broker::BrokerConfig config;  // the broker's defaults are the self-test's limits
  config.listen = address;
  config.public_ws_url = "ws://" + address.to_text() + "/ws";
  config.metrics_listen = std::nullopt;
  config.join_token_ttl_seconds = std::nullopt;
  return config;
}

// The route itself, once the broker runs. The executor thread and the workspace are left to the
// caller's teardown.
Outcome run_route(const std::string& url, std::optional<std::thread>& executor_thread,
                  std::optional<fs::path>& workspace) {
  auto host = create_bridge_room(url, true);
  if (!host) return fail(std::move(host.error()));
  std::optional<relay::Invite> invite;
  {
    const auto text = relay::build_invite(host->invite);
    auto parsed = relay::parse_invite(text.view(), true);
    if (!parsed) return fail("test invite could not be parsed: " + parsed.error().text());
    invite = std::move(*parsed);
  }
  auto joined = join_bridge_room(*invite);
  if (!joined) return fail(std::move(joined.error()));

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  if (now.count() < 0)
    return fail(std::string("test workspace clock failed: the clock is before the Unix epoch"));
  const fs::path folder = fs::temp_directory_path() /
                          fmt::format("velbrin-agent-bridge-{}",
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("test workspace could not be created: " + error.message());
  workspace = folder;

  auto capability = client_executor::self_test_workspace_capability(folder.string());
  if (!capability)
    return fail("test capability failed: " + client_executor::workspace_error_text(capability.error()));
  client_executor::ClientExecutorPolicy commands{
      1, {{"workspace", bridge_self_test_command(), "", kSelfTestTimeoutMs}}};
  auto executor =
      client_executor::build_client_executor({std::move(*capability)}, std::move(commands), {1, {}});
  if (!executor) return fail("test policy failed: " + client_executor::error_text(executor.error()));

  executor_thread.emplace([bridge = std::move(*joined), executor = std::move(*executor)]() mutable {
    (void)run_bridge_executor(std::move(bridge), std::move(executor), 5s);
  });

  BridgeHostEngine engine(std::move(*host));
  auto binding = await_bridge_executor(engine);
  if (!binding) return fail(std::move(binding.error()));
  relay::BridgeExecuteCommand request{1,  "ui-smoke-request",         "ui-smoke-run",    "workspace",
                                      "", bridge_self_test_command(), kSelfTestTimeoutMs};
  auto outcome = engine.run_bridge_request(*binding, request);
  if (!outcome) return fail(std::move(outcome.error()));
  std::string text = judge_self_test_outcome(*outcome);
  if (!text.starts_with("Passed")) return fail(std::move(text));
  (void)engine.close_room();
  return text;
}

}  // namespace

std::vector<std::string> bridge_self_test_command() { return {"echo", "bridge"}; }

std::string judge_self_test_outcome(const relay::ExecuteCallResult& result) {
  if (const auto* completion = std::get_if<relay::BridgeCompletion>(&result.outcome)) {
    const std::string out = lossy_utf8(completion->stdout_data);
    const std::string err = lossy_utf8(completion->stderr_data);
    if (completion->exit_code == 0 && out.find("bridge") != std::string::npos)
      return fmt::format("Passed — encrypted Host ↔ Client route returned `bridge` (exit 0, {} ms).",
                         completion->number);
    const std::string exit =
        completion->exit_code ? fmt::format("Some({})", *completion->exit_code) : std::string("None");
    return fmt::format("route completed but command output was unexpected (exit={}, stdout={}, stderr={})",
                       exit, quoted_text(out), quoted_text(err));
  }
  if (const auto* failed = std::get_if<relay::BridgeEventFailed>(&result.outcome))
    return fmt::format("Client reported {}: {}", failure_kind_name(failed->failure_kind), failed->message);
  return "Broker connection ended with an unknown result";
}

expected<std::string, std::string> run_route_self_test() {
  auto listener = broker::bind_broker_listener(broker::SocketAddress{broker::IpAddress::v4(127, 0, 0, 1), 0});
  if (!listener) return fail("could not start test Broker: " + listener.error().message);
  const broker::SocketAddress address = listener->address();
  auto config = self_test_broker_config(address);
  if (auto valid = broker::validate_broker_config(config); !valid)
    return fail("test Broker configuration is invalid: " + valid.error().text());

  auto [stop, token] = broker::make_broker_stop();
  // Copied by name: clang 14 captures no structured binding.
  std::thread broker_thread([listener = std::move(*listener), config, token = token]() mutable {
    (void)broker::serve_broker(std::move(listener), std::move(config), token);
  });

  std::optional<std::thread> executor_thread;
  std::optional<fs::path> workspace;
  Outcome outcome = run_route("ws://" + address.to_text() + "/ws", executor_thread, workspace);

  // Stopping the broker closes every connection, which ends the executor's engine.
  stop.request_stop();
  broker_thread.join();
  if (executor_thread) executor_thread->join();
  if (workspace) {
    std::error_code ignored;
    fs::remove_all(*workspace, ignored);
  }
  return outcome;
}

}  // namespace velbrin::bridge
