#include "agent_bridge_mcp/mcp_tool_result.h"

#include <sodium.h>

#include "agent_bridge_mcp/mcp_request.h"
#include "base/utf8.h"

namespace velbrin::agent_bridge_mcp {

namespace {

constexpr const char* kUnknownOutcome = "execution outcome is unknown; do not retry automatically";

std::string_view kind_name(relay::ClientExecutorErrorKind kind) {
  static constexpr std::string_view kNames[] = {"InvalidRequest", "CapabilityDenied", "SpawnFailed",
                                                "TimedOut",       "Cancelled",        "OutputLimit",
                                                "ExecutorLost",   "Internal"};
  return kNames[static_cast<std::size_t>(kind)];
}

std::string lossy(const relay::Bytes& bytes) {
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string base64(const relay::Bytes& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// What ended the command, in words a model reads as they stand.
std::string completion_heading(const relay::BridgeCompletion& completion) {
  if (completion.exit_code) return "exit code: " + std::to_string(*completion.exit_code);
  if (completion.signal) return "ended by signal: " + *completion.signal;
  return "ended without an exit code";
}

nlohmann::json text_item(std::string text) { return {{"type", "text"}, {"text", std::move(text)}}; }

}  // namespace

nlohmann::json execute_tool_result(const nlohmann::json& id, const ExecuteCallResult& result) {
  std::string text;
  bool is_error = true;
  if (const auto* completion = std::get_if<relay::BridgeCompletion>(&result.outcome)) {
    text = completion_heading(*completion) + "\nstdout:\n" + lossy(completion->stdout_data) + "\nstderr:\n" +
           lossy(completion->stderr_data);
    is_error = completion->exit_code != 0;
  } else if (const auto* failed = std::get_if<relay::BridgeEventFailed>(&result.outcome)) {
    text = "execution failed (" + std::string(kind_name(failed->failure_kind)) + "): " + failed->message;
  } else {
    text = kUnknownOutcome;
  }
  return agent_bridge_result(
      id, {{"content", nlohmann::json::array({text_item(std::move(text))})}, {"isError", is_error}});
}

expected<nlohmann::json, std::string> file_tool_result(const nlohmann::json& id,
                                                       const relay::BridgeOperationEvent& event) {
  nlohmann::json structured;
  std::string text;
  bool is_error = false;
  if (const auto* failed = std::get_if<relay::BridgeEventFailed>(&event.body)) {
    is_error = true;
    text = failed->failure_kind == relay::ClientExecutorErrorKind::ExecutorLost
               ? std::string(kUnknownOutcome)
               : "capability execution failed (" + std::string(kind_name(failed->failure_kind)) +
                     "): " + failed->message;
  } else if (const auto* result = std::get_if<relay::BridgeOperationResult>(&event.body)) {
    if (const auto* read = std::get_if<relay::BridgeReadResult>(result)) {
      structured = {{"content_base64", base64(read->content)}, {"eof", read->complete}};
    } else if (const auto* write = std::get_if<relay::BridgeWriteResult>(result)) {
      structured = {{"bytes_written", write->written_len}};
    } else {
      return fail(std::string("MCP capability result operation does not match file tool"));
    }
    text = structured.dump();
  } else {
    return fail(std::string("MCP capability result is not terminal"));
  }
  return agent_bridge_result(id, {{"content", nlohmann::json::array({text_item(std::move(text))})},
                                  {"isError", is_error},
                                  {"structuredContent", std::move(structured)}});
}

}  // namespace velbrin::agent_bridge_mcp
