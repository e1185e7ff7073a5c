#include "session_probe/session_probe_mode.h"

#include <optional>
#include <string>

#include "agent_bridge_mcp/mcp_line.h"
#include "base/log.h"
#include "base/sigpipe_hold.h"
#include "manager_json/json_codec.h"
#include "os/file_write.h"
#include "session_probe/probe_json.h"
#include "session_probe/probe_protocol.h"
#include "session_probe/probe_tag.h"

namespace velbrin::session_probe {
namespace {

// A line counted with its line feed keeps at most this many bytes.
constexpr std::size_t kProbeLineLimit = 65536;

struct Reply {
  std::string line;
  bool shutdown = false;
};

// The reply to one line; none for a blank line.
std::optional<Reply> reply_to(ProbeState& state, const agent_bridge_mcp::McpLine& line) {
  const auto* text = std::get_if<agent_bridge_mcp::McpLineText>(&line);
  if (!text) return Reply{reply_json(Value{}, fail(std::string("request exceeds 65536 bytes")))};
  if (agent_bridge_mcp::is_blank_line(text->bytes)) return std::nullopt;
  auto request = manager_json::parse_document(text->bytes);
  if (!request) return Reply{reply_json(Value{}, fail(request.error().text()))};
  ProbeOutcome outcome = handle_probe_request(state, *request);
  return Reply{reply_json(outcome.id, outcome.result), outcome.shutdown};
}

}  // namespace

int run_session_probe(int input_fd, int output_fd) {
  log::info(kProbeTag, "isolated native PTY probe; no GUI or existing sessions");
  // A reader of the replies that went away is a write failure, not the end of the process.
  const SigpipeHold sigpipe;
  ProbeState state;
  // An unfinished last line is a request.
  agent_bridge_mcp::BufferedReader input(agent_bridge_mcp::fd_read_source(input_fd), kProbeLineLimit);
  int exit_code = 0;
  while (true) {
    const agent_bridge_mcp::McpLine line =
        agent_bridge_mcp::read_mcp_line(input, agent_bridge_mcp::UnfinishedLine::text, kProbeLineLimit);
    if (std::holds_alternative<agent_bridge_mcp::McpEndOfInput>(line)) break;
    if (const auto* failed = std::get_if<agent_bridge_mcp::McpReadFailed>(&line)) {
      // An input that is not open at all counts as ended.
      if (failed->error == std::errc::bad_file_descriptor) break;
      log::info(kProbeTag, "stdin failed: {}", failed->error.message());
      exit_code = 1;
      break;
    }
    auto reply = reply_to(state, line);
    if (!reply) continue;
    if (!os::write_all_file(output_fd, reply->line + "\n")) {
      exit_code = 1;
      break;
    }
    if (reply->shutdown) break;
  }
  close_all_probe_sessions(state.sessions);
  return exit_code;
}

}  // namespace velbrin::session_probe
