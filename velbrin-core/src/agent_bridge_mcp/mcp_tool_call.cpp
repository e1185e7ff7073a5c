#include "agent_bridge_mcp/mcp_tool_call.h"

#include <algorithm>

#include "agent_bridge_mcp/mcp_request.h"

namespace velbrin::agent_bridge_mcp {

namespace {

using relay::BridgeOperation;

constexpr std::size_t kExecuteArgumentsLimit = 262144;
constexpr std::size_t kBase64TextLimit = 43692;
constexpr std::size_t kWriteContentLimit = 32768;
constexpr std::uint64_t kReadLimit = 131072;

expected<void, std::string> refuse(std::string text) { return fail(std::move(text)); }

struct CallHead {
  const nlohmann::json* id = nullptr;
  const nlohmann::json* params = nullptr;
};

expected<CallHead, std::string> check_head(const nlohmann::json& message) {
  auto request = check_jsonrpc_request(message);
  if (!request) return fail(request.error());
  if (request->method != "tools/call")
    return fail(std::string("Agent Bridge MCP request must be JSON-RPC tools/call"));
  if (!request->id) return fail(std::string("Agent Bridge MCP request requires an id"));
  if (!request->params) return fail(std::string("Agent Bridge MCP request requires params"));
  if (auto ok = reject_unknown_fields(*request->params, {"name", "arguments", "_meta"}); !ok)
    return fail(ok.error());
  if (auto ok = check_meta_object(*request->params); !ok) return fail(ok.error());
  return CallHead{request->id, request->params};
}

expected<const nlohmann::json*, std::string> arguments_of(const nlohmann::json& params) {
  auto arguments = params.find("arguments");
  if (arguments == params.end() || !arguments->is_object())
    return fail(std::string("Agent Bridge MCP tool arguments are required"));
  return &*arguments;
}

expected<std::string, std::string> resolve_run_id(const nlohmann::json& arguments,
                                                  const std::optional<std::string>& session_run_id) {
  const std::string mismatch = "Agent Bridge MCP run_id does not match the Host session";
  if (session_run_id && session_run_id->empty()) return fail(mismatch);
  auto given = arguments.find("run_id");
  if (given != arguments.end() && !given->is_null()) {
    auto run_id = required_string_field(arguments, "run_id");
    if (!run_id) return run_id;
    if (session_run_id && *session_run_id != *run_id) return fail(mismatch);
    return run_id;
  }
  if (!session_run_id) return fail(std::string("Agent Bridge MCP run_id is required"));
  return *session_run_id;
}

// Parsed text holds non-negative integers as unsigned; values built in code may be signed.
bool non_negative_integer(const nlohmann::json& value) {
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

expected<std::uint64_t, std::string> timeout_of(const nlohmann::json& arguments) {
  auto timeout = arguments.find("timeout_ms");
  if (timeout == arguments.end() || !non_negative_integer(*timeout))
    return fail(std::string("Agent Bridge MCP timeout_ms is required"));
  return timeout->get<std::uint64_t>();
}

expected<std::string, std::string> request_id_of(const nlohmann::json& id, const std::string& run_id) {
  auto key = request_id_key(id);
  if (!key) return key;
  return run_id + ":" + *key;
}

expected<void, std::string> check_operation(const nlohmann::json& arguments) {
  auto operation = arguments.find("operation");
  if (operation == arguments.end()) return {};
  if (!operation->is_string()) return refuse("Agent Bridge MCP operation must be a string");
  const auto& text = operation->get_ref<const std::string&>();
  if (text == "execute") return {};
  if (text == "read_file" || text == "write_file")
    return refuse("Agent Bridge MCP operation is not available in this protocol slice");
  return refuse("Agent Bridge MCP operation is unsupported");
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool offers(const relay::BridgeCapabilitySet& set, const std::string& capability_id,
            BridgeOperation operation, std::uint64_t timeout_ms) {
  return std::any_of(set.capabilities.begin(), set.capabilities.end(), [&](const relay::BridgeCapability& c) {
    return c.capability_id == capability_id && c.max_timeout_ms >= timeout_ms &&
           std::find(c.operations.begin(), c.operations.end(), operation) != c.operations.end();
  });
}

}  // namespace

expected<relay::Bytes, std::string> decode_content_base64(std::string_view text) {
  const std::string malformed = "Agent Bridge MCP content_base64 is malformed";
  if (text.size() % 4 != 0) return fail(malformed);
  relay::Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int a = base64_value(text[i]);
    int b = base64_value(text[i + 1]);
    bool third_pad = text[i + 2] == '=';
    bool fourth_pad = text[i + 3] == '=';
    int c = third_pad ? 0 : base64_value(text[i + 2]);
    int d = fourth_pad ? 0 : base64_value(text[i + 3]);
    if (a < 0 || b < 0 || c < 0 || d < 0 || (third_pad && !fourth_pad)) return fail(malformed);
    std::uint32_t group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (!third_pad) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (!fourth_pad) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

expected<std::vector<std::string>, std::string> collect_argv_strings(const nlohmann::json& elements) {
  std::vector<std::string> argv;
  for (const auto& item : elements) {
    if (!item.is_string()) return fail(std::string("Agent Bridge MCP argv must contain strings"));
    argv.push_back(item.get<std::string>());
  }
  return argv;
}

expected<ExecuteToolCall, std::string> call_execute_tool(const nlohmann::json& message,
                                                         const std::optional<std::string>& session_run_id) {
  auto head = check_head(message);
  if (!head) return fail(head.error());
  auto name = head->params->find("name");
  if (name == head->params->end() || *name != "agent_bridge_execute")
    return fail(std::string("unknown Agent Bridge MCP tool"));
  auto arguments_found = arguments_of(*head->params);
  if (!arguments_found) return fail(arguments_found.error());
  const auto& arguments = **arguments_found;
  if (arguments.dump().size() > kExecuteArgumentsLimit)
    return fail(std::string("Agent Bridge MCP arguments are too large"));
  if (auto ok = reject_unknown_fields(
          arguments, {"operation", "run_id", "capability_id", "cwd_relative", "argv", "timeout_ms"});
      !ok)
    return fail(ok.error());
  if (auto key = request_id_key(*head->id); !key) return fail(key.error());
  auto run_id = resolve_run_id(arguments, session_run_id);
  if (!run_id) return fail(run_id.error());
  auto capability_id = required_string_field(arguments, "capability_id");
  if (!capability_id) return fail(capability_id.error());
  std::string cwd_relative;
  if (auto cwd = arguments.find("cwd_relative"); cwd != arguments.end()) {
    if (!cwd->is_string()) return fail(std::string("Agent Bridge MCP cwd_relative must be a string"));
    cwd_relative = cwd->get<std::string>();
  }
  auto argv_member = arguments.find("argv");
  if (argv_member == arguments.end() || !argv_member->is_array())
    return fail(std::string("Agent Bridge MCP argv is required"));
  auto argv = collect_argv_strings(*argv_member);
  if (!argv) return fail(std::move(argv.error()));
  auto timeout = timeout_of(arguments);
  if (!timeout) return fail(timeout.error());
  if (auto ok = check_operation(arguments); !ok) return fail(ok.error());
  auto request_id = request_id_of(*head->id, *run_id);
  if (!request_id) return fail(request_id.error());
  relay::BridgeExecuteCommand request{1,
                                      std::move(*request_id),
                                      std::move(*run_id),
                                      std::move(*capability_id),
                                      cwd_relative,
                                      std::move(*argv),
                                      *timeout};
  if (auto checked = relay::check_execute_request(request); !checked)
    return fail("invalid Agent Bridge request: " + checked.error().text());
  return ExecuteToolCall{std::move(request), *head->id};
}

expected<FileToolCall, std::string> call_file_tool(const nlohmann::json& message,
                                                   const std::optional<std::string>& session_run_id) {
  auto head = check_head(message);
  if (!head) return fail(head.error());
  auto name = head->params->find("name");
  if (name == head->params->end() || !name->is_string())
    return fail(std::string("Agent Bridge MCP tool name is required"));
  BridgeOperation operation;
  if (*name == "agent_bridge_read_file") {
    operation = BridgeOperation::ReadFile;
  } else if (*name == "agent_bridge_write_file") {
    operation = BridgeOperation::WriteFile;
  } else {
    return fail(std::string("unknown Agent Bridge MCP file tool"));
  }
  auto arguments_found = arguments_of(*head->params);
  if (!arguments_found) return fail(arguments_found.error());
  const auto& arguments = **arguments_found;
  if (auto ok = reject_unknown_fields(arguments, {"run_id", "capability_id", "path_relative", "max_bytes",
                                                  "content_base64", "overwrite", "timeout_ms"});
      !ok)
    return fail(ok.error());
  auto run_id = resolve_run_id(arguments, session_run_id);
  if (!run_id) return fail(run_id.error());
  auto capability_id = required_string_field(arguments, "capability_id");
  if (!capability_id) return fail(capability_id.error());
  auto path = required_string_field(arguments, "path_relative");
  if (!path) return fail(path.error());
  auto timeout = timeout_of(arguments);
  if (!timeout) return fail(timeout.error());

  relay::BridgeArguments call_arguments;
  if (operation == BridgeOperation::WriteFile) {
    const std::string too_big = "Agent Bridge MCP content exceeds the write limit";
    auto content = arguments.find("content_base64");
    if (content == arguments.end() || !content->is_string())
      return fail(std::string("Agent Bridge MCP content_base64 is required"));
    const auto& text = content->get_ref<const std::string&>();
    if (text.size() > kBase64TextLimit) return fail(too_big);
    auto decoded = decode_content_base64(text);
    if (!decoded) return fail(decoded.error());
    if (decoded->size() > kWriteContentLimit) return fail(too_big);
    auto overwrite = arguments.find("overwrite");
    if (overwrite == arguments.end() || !overwrite->is_boolean())
      return fail(std::string("Agent Bridge MCP overwrite must be a boolean"));
    call_arguments = relay::WriteFileArguments{*path, std::move(*decoded), overwrite->get<bool>()};
  } else {
    auto max_bytes = arguments.find("max_bytes");
    if (max_bytes == arguments.end() || !non_negative_integer(*max_bytes))
      return fail(std::string("Agent Bridge MCP max_bytes is required"));
    auto value = max_bytes->get<std::uint64_t>();
    if (value == 0 || value > kReadLimit)
      return fail(std::string("Agent Bridge MCP max_bytes exceeds the read limit"));
    call_arguments = relay::ReadFileArguments{*path, value};
  }
  auto request_id = request_id_of(*head->id, *run_id);
  if (!request_id) return fail(request_id.error());
  relay::BridgeOperationRequest request{1,
                                        std::move(*request_id),
                                        std::move(*run_id),
                                        std::move(*capability_id),
                                        operation,
                                        std::move(call_arguments),
                                        *timeout};
  if (auto checked = relay::check_operation_request(request); !checked)
    return fail("invalid Agent Bridge capability call: " + checked.error().text());
  return FileToolCall{std::move(request), *head->id};
}

expected<void, std::string> check_execute_capability(const ExecuteToolCall& call,
                                                     const relay::BridgeCapabilitySet* set) {
  if (!set) return refuse("Client Executor is not connected");
  if (!offers(*set, call.request.capability_id, BridgeOperation::Execute, call.request.timeout_ms))
    return refuse("requested Client capability is unavailable");
  return {};
}

expected<void, std::string> check_file_capability(const FileToolCall& call,
                                                  const relay::BridgeCapabilitySet* set) {
  if (!set) return refuse("Client Executor is not connected");
  if (!offers(*set, call.request.capability_id, call.request.operation, call.request.timeout_ms))
    return refuse("requested Client capability is unavailable");
  return {};
}

}  // namespace velbrin::agent_bridge_mcp
