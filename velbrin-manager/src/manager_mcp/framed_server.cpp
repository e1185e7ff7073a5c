#include "manager_mcp/framed_server.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "manager_mcp/mcp_responses.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {
namespace {

using agent_bridge_mcp::BufferedReader;

struct FramedText {
  std::string text;
};
struct FramedEnd {};
struct FramedIncomplete {};
struct FramedTooLong {};
using FramedLine = std::variant<FramedText, FramedEnd, FramedIncomplete, FramedTooLong>;

// A line past the drain bound is not skipped: the server ends, so one client cannot make it read
// without limit.
expected<FramedLine, std::string> read_framed_line(BufferedReader& reader) {
  std::string collected;
  std::size_t consumed = 0;
  bool overflow = false;
  for (;;) {
    if (reader.unread().empty()) {
      auto count = reader.refill();
      if (!count) return fail("MCP stdin read failed: " + count.error().message());
      if (*count == 0) {
        if (consumed == 0) return FramedEnd{};
        if (overflow) return FramedTooLong{};
        return FramedIncomplete{};
      }
    }
    const std::string_view unread = reader.unread();
    const std::size_t lf = unread.find('\n');
    const bool complete = lf != std::string_view::npos;
    const std::size_t take = complete ? lf + 1 : unread.size();
    const std::size_t keep = complete ? lf : take;
    if (consumed + take > kFramedDrainLimit) return fail(std::string("input drain limit"));
    if (!overflow) {
      if (collected.size() + keep > kFramedLineLimit) {
        overflow = true;
        collected.clear();
        collected.shrink_to_fit();
      } else {
        collected.append(unread.substr(0, keep));
      }
    }
    reader.consume(take);
    consumed += take;
    if (complete) {
      if (overflow) return FramedTooLong{};
      return FramedText{std::move(collected)};
    }
  }
}

nlohmann::json invalid_request(const nlohmann::json* id = nullptr) {
  return write_jsonrpc_error(id, -32600, "Invalid request");
}

// A notification changes the session at most; it is never answered.
void take_notification(ManagerMcpSession& session, const nlohmann::json& message) {
  if (message["method"] != "notifications/initialized") return;
  if (session.phase != McpSessionPhase::initialized) return;
  const auto params = message.find("params");
  if (!meta_only_params_valid(params == message.end() ? nullptr : &*params)) return;
  if (!has_only_allowed_members(message, {"jsonrpc", "method", "params"})) return;
  session.phase = McpSessionPhase::ready;
}

struct NoReply {};
struct EndServer {
  std::string error;
};
using Judged = std::variant<nlohmann::json, WrittenResponse, NoReply, EndServer>;

Judged judge_request(ManagerMcpSession& session, const nlohmann::json& message,
                     const ManagerMcpHandler& handler) {
  const nlohmann::json& id = message["id"];
  if (!is_valid_request_id(id)) return write_jsonrpc_error(nullptr, -32600, "Invalid request ID");
  const auto params = message.find("params");
  const nlohmann::json* params_value = params == message.end() ? nullptr : &*params;
  const std::string& method = message["method"].get_ref<const std::string&>();
  if (!has_only_allowed_members(message, {"jsonrpc", "id", "method", "params"}) || method.empty() ||
      (params_value && !params_value->is_object()))
    return invalid_request(&id);
  std::string key = sha256_hex(id.dump());
  if (session.used_request_ids.contains(key))
    return write_jsonrpc_error(&id, -32600, "Request ID already used");
  if (session.used_request_ids.size() >= kSessionRequestIdLimit) return EndServer{"session request limit"};
  session.used_request_ids.insert(std::move(key));
  return std::visit([](auto&& reply) -> Judged { return std::move(reply); },
                    handler(session, id, method, params_value));
}

Judged judge_message(ManagerMcpSession& session, const nlohmann::json& message,
                     const ManagerMcpHandler& handler) {
  if (!message.is_object()) return invalid_request();
  const auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") return invalid_request();
  const auto method = message.find("method");
  if (method == message.end()) {
    if (message.contains("result") || message.contains("error")) return NoReply{};
    return invalid_request();
  }
  if (!method->is_string()) return invalid_request();
  if (!message.contains("id")) {
    take_notification(session, message);
    return NoReply{};
  }
  return judge_request(session, message, handler);
}

Judged judge_line(ManagerMcpSession& session, const FramedLine& line, const ManagerMcpHandler& handler) {
  if (std::holds_alternative<FramedIncomplete>(line))
    return write_jsonrpc_error(nullptr, -32700, "Incomplete input frame");
  if (std::holds_alternative<FramedTooLong>(line))
    return write_jsonrpc_error(nullptr, -32600, "Input frame exceeds limit");
  auto value = agent_bridge_mcp::parse_mcp_value(std::get<FramedText>(line).text);
  if (!value) return write_jsonrpc_error(nullptr, -32700, "Parse error");
  return judge_message(session, *value, handler);
}

std::string bounded_text(std::string text, const nlohmann::json* id) {
  if (text.size() < kFramedResponseLimit) return text;
  return write_jsonrpc_error(id, -32000, "Response exceeds limit").dump();
}

// The members in the order the tree would write them: "id", "jsonrpc", "result".
expected<std::string, std::string> reply_text(const WrittenResponse& reply) {
  try {
    const std::string id = reply.id.dump();
    constexpr std::string_view kHead = R"({"id":)";
    constexpr std::string_view kMiddle = R"(,"jsonrpc":"2.0","result":)";
    std::string text;
    // Room for the closing brace and the line's LF: the result is copied once, into the line.
    text.reserve(kHead.size() + id.size() + kMiddle.size() + reply.result->size() + 2);
    text.append(kHead).append(id).append(kMiddle).append(*reply.result).push_back('}');
    return bounded_text(std::move(text), &reply.id);
  } catch (const nlohmann::json::exception&) {
    return fail(std::string("MCP response serialization failed"));
  }
}

expected<std::string, std::string> reply_text(const ManagerMcpSession& session, nlohmann::json reply) {
  if (session.protocol_version == "2025-06-18" && reply.is_object() && reply.contains("error") &&
      !reply.contains("id"))
    reply["id"] = nullptr;
  std::string text;
  try {
    const auto id = reply.find("id");
    text = bounded_text(reply.dump(), id == reply.end() ? nullptr : &*id);
  } catch (const nlohmann::json::exception&) {
    return fail(std::string("MCP response serialization failed"));
  }
  return text;
}

}  // namespace

expected<void, std::string> run_framed_mcp_server(BufferedReader& input, const McpLineSink& output,
                                                  const ManagerMcpHandler& handler) {
  ManagerMcpSession session;
  for (;;) {
    auto line = read_framed_line(input);
    if (!line) return fail(std::move(line.error()));
    if (std::holds_alternative<FramedEnd>(*line)) return {};
    Judged judged = judge_line(session, *line, handler);
    if (auto* end = std::get_if<EndServer>(&judged)) return fail(std::move(end->error));
    expected<std::string, std::string> text;
    if (auto* reply = std::get_if<nlohmann::json>(&judged)) {
      text = reply_text(session, std::move(*reply));
    } else if (const auto* written = std::get_if<WrittenResponse>(&judged)) {
      text = reply_text(*written);
    } else {
      continue;
    }
    if (!text) return fail(std::move(text.error()));
    text->push_back('\n');
    if (auto written = output(*text); !written) return written;
  }
}

McpLineSink fd_line_sink(int fd) {
  return [fd](std::string_view line) -> expected<void, std::string> {
    std::size_t done = 0;
    while (done < line.size()) {
      const auto count = ::write(fd, line.data() + done, line.size() - done);
      if (count < 0) {
        if (errno == EINTR) continue;
        return fail(std::string("MCP stdout write failed: ") + std::strerror(errno));
      }
      done += static_cast<std::size_t>(count);
    }
    return {};
  };
}

}  // namespace velbrin::manager
