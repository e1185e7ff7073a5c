#include "computer_use/computer_use_server.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/utf8.h"
#include "computer_use/computer_use_tools.h"
#include "computer_use/x11_desktop.h"

namespace velbrin::computer_use {
namespace {

using nlohmann::json;

constexpr std::string_view kTag = "cu-mcp";
constexpr std::string_view kProtocolVersion = "2025-06-18";

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

// The reply to one message; none for a notification of an unknown method.
std::optional<json> reply_to(DesktopOperations& desktop, const json& message) {
  const json* id = message.contains("id") ? &message["id"] : nullptr;
  const auto method_member = message.find("method");
  const std::string method =
      method_member != message.end() && method_member->is_string() ? method_member->get<std::string>() : "";
  if (method == "ping") return jsonrpc_result_response(id, json::object());
  if (method == "initialize") {
    std::string version(kProtocolVersion);
    if (auto params = message.find("params"); params != message.end() && params->is_object()) {
      if (auto asked = params->find("protocolVersion"); asked != params->end() && asked->is_string())
        version = asked->get<std::string>();
    }
    return jsonrpc_result_response(
        id, {{"capabilities", {{"tools", json::object()}}},
             {"protocolVersion", version},
             {"serverInfo", {{"name", "velbrin-computer-use"}, {"version", "0.1.10"}}}});
  }
  if (method == "tools/list") return jsonrpc_result_response(id, {{"tools", computer_use_tools()}});
  if (method == "tools/call") return dispatch_computer_use_request(desktop, id, message);
  if (!id) return std::nullopt;
  // Written in the member order error, id, jsonrpc, which sorted keys give as well.
  return json{{"error", {{"code", -32601}, {"message", "method not found: " + method}}},
              {"id", *id},
              {"jsonrpc", "2.0"}};
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

void serve_computer_use_mcp(DesktopOperations& desktop, int input, int output) {
  std::string pending;
  bool ended = false;
  while (!ended) {
    auto end = pending.find('\n');
    if (end == std::string::npos) {
      char buffer[8192];
      const ssize_t got = ::read(input, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        log::info(kTag, "stdin read error: {}", std::strerror(errno));
        break;
      }
      if (got == 0) {
        if (pending.empty()) break;
        ended = true;  // a last line without its line feed
        end = pending.size();
      } else {
        pending.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, std::min(end + 1, pending.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_valid_utf8(line)) {
      log::info(kTag, "stdin read error: stream did not contain valid UTF-8");
      break;
    }
    if (blank(line)) continue;
    json message;
    try {
      message = json::parse(line);
    } catch (const json::parse_error& error) {
      log::info(kTag, "ignoring non-JSON line: {}", error.what());
      continue;
    }
    if (!message.is_object() || message.empty()) continue;
    auto reply = reply_to(desktop, message);
    if (!reply) continue;
    if (!write_all(output, reply->dump(-1, ' ', false, json::error_handler_t::replace) + "\n")) break;
  }
  log::info(kTag, "stdin closed; exiting");
}

int run_computer_use_mcp() {
  log::info(kTag, "velbrin computer-use MCP server starting (stdio)");
  auto desktop = open_x11_desktop();
  serve_computer_use_mcp(*desktop, STDIN_FILENO, STDOUT_FILENO);
  return 0;
}

}  // namespace velbrin::computer_use
