#include "computer_use/computer_use_server.h"

#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/sigpipe_hold.h"
#include "base/utf8.h"
#include "computer_use/computer_use_tools.h"

namespace velbrin::computer_use {
namespace {

using json = nlohmann::json;

constexpr std::string_view kTag = "[cu-mcp] ";
constexpr std::string_view kDefaultProtocolVersion = "2025-06-18";

void diagnose(std::ostream& diagnostics, std::string_view text) {
  diagnostics << kTag << text << '\n';
  diagnostics.flush();
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

json initialize_result(const json& request) {
  std::string version(kDefaultProtocolVersion);
  if (const auto params = request.find("params"); params != request.end() && params->is_object()) {
    if (const auto asked = params->find("protocolVersion"); asked != params->end() && asked->is_string())
      version = asked->get<std::string>();
  }
  return {{"capabilities", {{"tools", json::object()}}},
          {"protocolVersion", version},
          {"serverInfo", {{"name", "velbrin-computer-use"}, {"version", "0.1.10"}}}};
}

std::optional<json> reply_to(const json& request, DesktopOperations& desktop) {
  const auto method_member = request.find("method");
  const std::string method =
      method_member != request.end() && method_member->is_string() ? method_member->get<std::string>() : "";
  std::optional<json> id;
  if (const auto found = request.find("id"); found != request.end()) id = *found;
  if (method == "ping") return jsonrpc_result_response(id, json::object());
  if (method == "initialize") return jsonrpc_result_response(id, initialize_result(request));
  if (method == "tools/list") return jsonrpc_result_response(id, {{"tools", computer_use_tools()}});
  if (method == "tools/call") return dispatch_computer_use_request(id, request, desktop);
  if (!id) return std::nullopt;
  return json{{"error", {{"code", -32601}, {"message", "method not found: " + method}}},
              {"id", *id},
              {"jsonrpc", "2.0"}};
}

}  // namespace

void serve_computer_use_mcp(std::istream& in, std::ostream& out, std::ostream& diagnostics,
                            DesktopOperations& desktop) {
  diagnose(diagnostics, "velbrin computer-use MCP server starting (stdio)");
  std::string line;
  while (std::getline(in, line)) {
    if (!is_valid_utf8(line)) {
      diagnose(diagnostics, "stdin read error: stream did not contain valid UTF-8");
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (blank(line)) continue;
    json request;
    try {
      request = json::parse(line);
    } catch (const json::parse_error& error) {
      diagnose(diagnostics, std::string("ignoring non-JSON line: ") + error.what());
      continue;
    }
    if (!request.is_object() || request.empty()) continue;
    const auto reply = reply_to(request, desktop);
    if (!reply) continue;
    out << reply->dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out.flush();
    if (!out) break;
  }
  if (in.bad()) diagnose(diagnostics, "stdin read error: input/output error");
  diagnose(diagnostics, "stdin closed; exiting");
}

int run_computer_use_mcp() {
  // An agent that goes away closes our output: the write fails and the server ends quietly.
  const SigpipeHold hold_sigpipe;
  serve_computer_use_mcp(std::cin, std::cout, std::cerr, x11_desktop());
  return 0;
}

}  // namespace velbrin::computer_use
