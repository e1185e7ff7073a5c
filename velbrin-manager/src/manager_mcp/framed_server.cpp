/*
 * Serves JSON-RPC messages, one per LF-ended line, until the input ends or a read or write fails.
 * The reading thread parses each line, checks its envelope and calls the handler for requests. A
 * reply is either written at once or posted as work to the reply worker, which hands its answer
 * back through a callback. Both paths meet under one mutex, so output lines do not mix and the id
 * bookkeeping agrees with what was sent. The first output failure is kept and becomes the result
 * of the run.
 */
#include "manager_mcp/framed_server.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <variant>

#include "agent_bridge_mcp/frame_id_scan.h"
#include "base/request_id_window.h"
#include "manager_mcp/mcp_responses.h"
#include "manager_mcp/reply_worker.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {
namespace {

using agent_bridge_mcp::BufferedReader;

// One whole line, without its LF.
struct FramedText {
  std::string text;
};
// The input ended between lines, which is the normal close.
struct FramedEnd {};
// The input ended after some bytes of a line but before its LF; those bytes are dropped.
struct FramedIncomplete {};
// The line's id, when it could be read from the bytes that passed.
struct FramedTooLong {
  std::optional<nlohmann::json> id;
};
using FramedLine = std::variant<FramedText, FramedEnd, FramedIncomplete, FramedTooLong>;

// A line past the bound is drained without being kept; only its id is looked for on the way.
expected<FramedLine, std::string> read_framed_line(BufferedReader& reader) {
  std::string collected;
  // Counts every byte taken, LF and discarded ones included. The collected text cannot tell
  // whether a line had begun, since it is emptied on overflow.
  std::size_t consumed = 0;
  std::optional<agent_bridge_mcp::FrameIdScanner> overflow;
  for (;;) {
    // Refill only once the buffer is used up: one refill may hold several lines, and what follows
    // the LF stays there for the next call.
    if (reader.unread().empty()) {
      auto count = reader.refill();
      if (!count) return fail("MCP stdin read failed: " + count.error().message());
      if (*count == 0) {
        if (consumed == 0) return FramedEnd{};
        // An oversized line cut off by the end of input counts as too long, not incomplete, so its
        // id can still be reported.
        if (overflow) return FramedTooLong{overflow->id()};
        return FramedIncomplete{};
      }
    }
    const std::string_view unread = reader.unread();
    const std::size_t lf = unread.find('\n');
    const bool complete = lf != std::string_view::npos;
    const std::size_t take = complete ? lf + 1 : unread.size();
    const std::string_view kept = unread.substr(0, complete ? lf : take);
    // The LF does not count: a line of exactly kFramedLineLimit bytes passes and one byte more
    // overflows. The scanner is first fed what was collected, so it sees the line from its first
    // byte.
    if (!overflow && collected.size() + kept.size() > kFramedLineLimit) {
      overflow.emplace();
      overflow->feed(collected);
      collected.clear();
      collected.shrink_to_fit();
    }
    if (overflow)
      overflow->feed(kept);
    else
      collected.append(kept);
    reader.consume(take);
    consumed += take;
    if (complete) {
      if (overflow) return FramedTooLong{overflow->id()};
      return FramedText{std::move(collected)};
    }
  }
}

nlohmann::json invalid_request(const nlohmann::json* id = nullptr) {
  return write_jsonrpc_error(id, -32600, "Invalid request");
}

// Hashes the id's JSON text, so the number 7 and the string "7" get different keys. Requests and
// cancellations must both use this function to match.
std::string id_key(const nlohmann::json& id) { return sha256_hex(id.dump()); }

// The strict comparison leaves one byte for the LF that send_locked appends: a text of
// kFramedResponseLimit - 1 bytes makes a line of exactly the limit. A longer one is replaced by an
// error under the same id.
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
    // The result is already JSON text and goes in verbatim, so it must hold no raw line feed,
    // which would split the reply into two lines.
    text.append(kHead).append(id).append(kMiddle).append(*reply.result).push_back('}');
    return bounded_text(std::move(text), &reply.id);
  } catch (const nlohmann::json::exception&) {
    return fail(std::string("MCP response serialization failed"));
  }
}

// Under this one protocol version an error without an id is sent with "id": null; under others the
// member stays absent.
expected<std::string, std::string> reply_text(std::string_view protocol_version, nlohmann::json reply) {
  if (protocol_version == "2025-06-18" && reply.is_object() && reply.contains("error") &&
      !reply.contains("id"))
    reply["id"] = nullptr;
  // dump throws on strings that are not valid UTF-8. The failure returned then reaches send_locked
  // and ends the server.
  try {
    const auto id = reply.find("id");
    return bounded_text(reply.dump(), id == reply.end() ? nullptr : &*id);
  } catch (const nlohmann::json::exception&) {
    return fail(std::string("MCP response serialization failed"));
  }
}

expected<std::string, std::string> answer_text(std::string_view protocol_version, McpAnswer answer) {
  if (auto* written = std::get_if<WrittenResponse>(&answer)) return reply_text(*written);
  return reply_text(protocol_version, std::move(std::get<nlohmann::json>(answer)));
}

// Borrows the sink and the handler by reference, so both must outlive it.
class FramedServer {
 public:
  // The worker's callback captures this. Since worker_ is declared last, the mutex, ids and
  // failure that deliver uses are built before it.
  FramedServer(const McpLineSink& output, const ManagerMcpHandler& handler)
      : output_(output),
        handler_(handler),
        worker_([this](const std::string& key, std::optional<McpAnswer> answer) {
          deliver(key, std::move(answer));
        }) {}

  expected<void, std::string> run(BufferedReader& input) {
    for (;;) {
      if (auto failed = failure()) return fail(std::move(*failed));
      auto line = read_framed_line(input);
      if (!line) {
        // The worker is wound down before returning here too; the read error is reported even if a
        // write has failed as well.
        worker_.stop_all();
        worker_.finish();
        return fail(std::move(line.error()));
      }
      if (std::holds_alternative<FramedEnd>(*line)) break;
      take_line(*line);
    }
    // Nobody is left to wait for a long reply: it is stopped, and what it answers still goes out.
    worker_.stop_all();
    worker_.finish();
    // Checked again because replies sent while the worker finished may have failed to write.
    if (auto failed = failure()) return fail(std::move(*failed));
    return {};
  }

 private:
  // Returns a copy, since the worker's delivery may set the field once the lock is released.
  std::optional<std::string> failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

  // Under the lock: a failed write ends the server, and later replies are not tried.
  void send_locked(expected<std::string, std::string> text) {
    if (failure_) return;
    if (!text) {
      failure_ = std::move(text.error());
      return;
    }
    text->push_back('\n');
    if (auto written = output_(*text); !written) failure_ = std::move(written.error());
  }

  void send(std::string_view protocol_version, McpAnswer answer) {
    // The text is built before taking the lock, so serializing a large reply does not hold up
    // other senders.
    auto text = answer_text(protocol_version, std::move(answer));
    std::lock_guard lock(mutex_);
    send_locked(std::move(text));
  }

  // Called back by the worker when posted work is over. Without an answer the id is still
  // finished, but nothing is written.
  void deliver(const std::string& key, std::optional<McpAnswer> answer) {
    std::optional<expected<std::string, std::string>> text;
    // The session belongs to the reading thread, so its protocol version is not read here. The
    // empty version matters just for an error that lacks an id.
    if (answer) text = answer_text({}, std::move(*answer));
    std::lock_guard lock(mutex_);
    ids_.finish(key);
    if (text) send_locked(std::move(*text));
  }

  void take_line(const FramedLine& line) {
    if (std::holds_alternative<FramedIncomplete>(line))
      return send(session_.protocol_version, write_jsonrpc_error(nullptr, -32700, "Incomplete input frame"));
    if (const auto* too_long = std::get_if<FramedTooLong>(&line)) {
      // An id picked out of the oversized line is echoed only if it would be valid in a request;
      // otherwise the error carries none.
      const nlohmann::json* id =
          too_long->id && is_valid_request_id(*too_long->id) ? &*too_long->id : nullptr;
      return send(session_.protocol_version, write_jsonrpc_error(id, -32600, "Input frame exceeds limit"));
    }
    auto value = agent_bridge_mcp::parse_mcp_value(std::get<FramedText>(line).text);
    if (!value) return send(session_.protocol_version, write_jsonrpc_error(nullptr, -32700, "Parse error"));
    take_message(*value);
  }

  void take_message(const nlohmann::json& message) {
    // A batch array ends here too and gets a single error for the whole array.
    if (!message.is_object()) return send(session_.protocol_version, invalid_request());
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0")
      return send(session_.protocol_version, invalid_request());
    const auto method = message.find("method");
    if (method == message.end()) {
      // Without a method this is a response, and responses are not answered.
      if (message.contains("result") || message.contains("error")) return;
      return send(session_.protocol_version, invalid_request());
    }
    if (!method->is_string()) return send(session_.protocol_version, invalid_request());
    // Presence alone decides: a message with "id": null is treated as a request and its id is
    // judged there.
    if (!message.contains("id")) return take_notification(message);
    take_request(message);
  }

  // A notification changes the session or cancels a request at most; it is never answered.
  void take_notification(const nlohmann::json& message) {
    const auto params = message.find("params");
    const nlohmann::json* params_value = params == message.end() ? nullptr : &*params;
    if (!has_only_allowed_members(message, {"jsonrpc", "method", "params"})) return;
    if (message["method"] == "notifications/cancelled") {
      if (!params_value || !params_value->is_object()) return;
      // Requests answered directly by the handler keep the reading thread busy until they are
      // done, so a cancellation can reach only work that was posted to the worker.
      const auto cancelled = params_value->find("requestId");
      if (cancelled == params_value->end() || !is_valid_request_id(*cancelled)) return;
      (void)worker_.cancel(id_key(*cancelled));
      return;
    }
    if (message["method"] != "notifications/initialized") return;
    // Has an effect in this one phase: sent too early or a second time, the notification is
    // ignored.
    if (session_.phase != McpSessionPhase::initialized) return;
    if (!meta_only_params_valid(params_value)) return;
    session_.phase = McpSessionPhase::ready;
  }

  void take_request(const nlohmann::json& message) {
    // Relies on take_message having found an id and a string method: operator[] on a const object
    // needs the key to exist, and get_ref throws on another type.
    const nlohmann::json& id = message["id"];
    if (!is_valid_request_id(id))
      return send(session_.protocol_version, write_jsonrpc_error(nullptr, -32600, "Invalid request ID"));
    const auto params = message.find("params");
    const nlohmann::json* params_value = params == message.end() ? nullptr : &*params;
    const std::string& method = message["method"].get_ref<const std::string&>();
    if (!has_only_allowed_members(message, {"jsonrpc", "id", "method", "params"}) || method.empty() ||
        (params_value && !params_value->is_object()))
      return send(session_.protocol_version, invalid_request(&id));
    std::string key = id_key(id);
    {
      std::lock_guard lock(mutex_);
      // Registered only after the envelope checks, so a malformed request does not use up its id:
      // if id 5 comes with an array as params, 5 can be sent again.
      if (!ids_.begin(key)) {
        send_locked(reply_text(session_.protocol_version,
                               write_jsonrpc_error(&id, -32600, "Request ID already used")));
        return;
      }
    }
    // Called without the lock, so finished worker replies can go out while the handler runs.
    McpReply reply = handler_(session_, id, method, params_value);
    if (auto* deferred = std::get_if<DeferredReply>(&reply)) {
      // The id is copied because the message is gone by the time the work runs. Finishing the key
      // is left to deliver, and an exception from the work becomes an error reply under the same
      // id.
      worker_.post(std::move(key), [id, work = std::move(deferred->work)](std::stop_token stop) -> McpAnswer {
        try {
          return work(std::move(stop));
        } catch (const std::exception&) {
          return write_jsonrpc_error(&id, -32603, "Internal error");
        }
      });
      return;
    }
    McpAnswer answer = std::holds_alternative<WrittenResponse>(reply)
                           ? McpAnswer(std::move(std::get<WrittenResponse>(reply)))
                           : McpAnswer(std::move(std::get<nlohmann::json>(reply)));
    auto text = answer_text(session_.protocol_version, std::move(answer));
    std::lock_guard lock(mutex_);
    // Finishing the id and sending the reply happen under one lock, as in deliver.
    ids_.finish(key);
    send_locked(std::move(text));
  }

  const McpLineSink& output_;
  const ManagerMcpHandler& handler_;
  ManagerMcpSession session_;  // the reading thread's alone
  std::mutex mutex_;           // the ids, the output and its failure
  RequestIdWindow ids_;
  std::optional<std::string> failure_;
  ReplyWorker worker_;  // last: its thread ends before the rest goes
};

}  // namespace

// Blocks until the run is over; the input, sink and handler are borrowed for that long.
expected<void, std::string> run_framed_mcp_server(BufferedReader& input, const McpLineSink& output,
                                                  const ManagerMcpHandler& handler) {
  FramedServer server(output, handler);
  return server.run(input);
}

// The descriptor is captured by number and not closed here, so it must stay open while the sink is
// in use.
McpLineSink fd_line_sink(int fd) {
  return [fd](std::string_view line) -> expected<void, std::string> {
    std::size_t done = 0;
    while (done < line.size()) {
      // write may take part of the line: if 60 of 100 bytes go out, the next call starts at offset
      // 60 with 40 left. An interrupted call is repeated from the same offset.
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
