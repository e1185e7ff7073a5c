/*
 * Reads frames from the input, turns each JSON frame into a request and writes the answer to the
 * output. Until a Hello with the right protocol version arrives, requests go to greet; after that,
 * serve hands them to the file streams, the session lists or dock_stats. Two requests involve
 * binary frames: an upload chunk reads one more frame from the input, and a download step writes
 * one ahead of its JSON answer. Session holds the state that lasts between requests.
 */
#include "helper_program/request_loop.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>

#include "base/program_version.h"
#include "base/utf8.h"
#include "helper_program/dock_stats.h"
#include "helper_program/file_streams.h"
#include "helper_program/session_lists.h"
#include "helper_wire/helper_request.h"

namespace velbrin::helper_program {
namespace {

namespace hw = helper_wire;
namespace q = helper_wire::request;
namespace r = helper_wire::response;

// Gives a failure back as an Error answer and otherwise passes the moved value to `make`, which
// wraps it in the matching response type.
template <class T>
hw::Response answer_or_error(expected<T, ErrorPayload> result, auto make) {
  if (!result) return r::Error{std::move(result.error())};
  return make(std::move(*result));
}

// The bytes in decimal; long frames are cut so that the answer stays far below the frame limit.
std::string byte_list(std::string_view bytes) {
  constexpr std::size_t kShown = 64;
  std::string out = "[";
  for (std::size_t i = 0; i < std::min(bytes.size(), kShown); ++i) {
    // Without the cast fmt would print a char as a character, not as its number; through unsigned
    // char, byte 0xFF shows as 255.
    out += fmt::format("{}{}", i ? ", " : "", static_cast<unsigned char>(bytes[i]));
  }
  if (bytes.size() > kShown) out += fmt::format(", ... ({} bytes)", bytes.size());
  return out + "]";
}

std::string frame_rendering(const hw::HelperFrame& frame) {
  if (const auto* json = std::get_if<hw::JsonFrame>(&frame))
    return fmt::format("Json({})", byte_list(json->text));
  const auto& binary = std::get<hw::BinaryFrame>(frame);
  // The doubled braces print as single ones: stream 3 with bytes 1 and 2 gives "Binary {
  // stream_id: 3, data: [1, 2] }".
  return fmt::format("Binary {{ stream_id: {}, data: {} }}", binary.stream_id, byte_list(binary.data));
}

// One conversation with one client. The input, output and log are held by reference, so they must
// outlive the object.
class Session {
 public:
  Session(hw::ByteSource& input, hw::ByteSink& output, const LogLine& log)
      : input_(input), output_(output), log_(log) {}

  void run() {
    log_(fmt::format("starting v{}", kProgramVersion));
    while (true) {
      auto frame = hw::read_frame(input_);
      if (!frame) {
        const auto& error = frame.error();
        // An I/O failure ends the loop without an answer. Other frame errors are answered, and
        // reading goes on with the next frame.
        if (std::holds_alternative<hw::frame_error::Io>(error)) {
          log_(fmt::format("read error: {}", hw::frame_error_text(error)));
          return;
        }
        log_(fmt::format("frame error: {}", hw::frame_error_text(error)));
        send(r::Error{bad_request(fmt::format("frame error: {}", hw::frame_error_text(error)))});
        continue;
      }
      if (!*frame) {
        log_("stdin closed, exiting");
        return;
      }
      // Binary frames belong directly after an UploadChunk request, where upload_chunk reads them
      // itself. One that turns up here has no request to go with it.
      if (const auto* binary = std::get_if<hw::BinaryFrame>(&**frame)) {
        send(r::Error{bad_request(fmt::format("unexpected binary frame for stream {}", binary->stream_id))});
        continue;
      }
      auto request = hw::parse_request(std::get<hw::JsonFrame>(**frame).text);
      if (!request) {
        // The parser's text is made valid UTF-8 first, because response_json refuses an answer
        // that is not.
        send(r::Error{bad_request(fmt::format("invalid request json: {}", utf8_lossy(request.error())))});
        continue;
      }
      // Handled before the greeting check, so a client can shut the helper down without ever
      // sending Hello.
      if (std::holds_alternative<q::Shutdown>(*request)) {
        send(r::ShutdownAck{});
        return;
      }
      send(hello_received_ ? serve(*request) : greet(*request));
      streams_.digest_pending();
    }
  }

 private:
  // A refused greeting leaves hello_received_ false, so the loop goes on and the client may try
  // another Hello.
  hw::Response greet(const hw::Request& request) {
    const auto* hello = std::get_if<q::Hello>(&request);
    if (!hello) return r::Error{{hw::HelperErrorCode::ProtocolMismatch, "expected Hello as first request"}};
    if (hello->protocol_version != hw::kProtocolVersion) {
      return r::Error{
          {hw::HelperErrorCode::ProtocolMismatch,
           fmt::format("helper protocol {}, client {}", hw::kProtocolVersion, hello->protocol_version)}};
    }
    hello_received_ = true;
    return r::HelloOk{hw::kProtocolVersion, std::string(kProgramVersion)};
  }

  hw::Response serve(const hw::Request& request) {
    return std::visit(
        [&](const auto& q) -> hw::Response {
          using Q = std::decay_t<decltype(q)>;
          if constexpr (std::is_same_v<Q, q::Hello>) {
            return r::Error{bad_request("Hello already received")};
          } else if constexpr (std::is_same_v<Q, q::ListClaudeSessions>) {
            return list_agent_sessions(hw::AgentTool::ClaudeCode, helper_home(), q.project_path);
          } else if constexpr (std::is_same_v<Q, q::ListCodexSessions>) {
            return list_agent_sessions(hw::AgentTool::Codex, helper_home(), q.project_path);
          } else if constexpr (std::is_same_v<Q, q::ListOpencodeSessions>) {
            // Always an empty list, not an error; no session store is read for this request.
            return r::Sessions{};
          } else if constexpr (std::is_same_v<Q, q::Stat>) {
            return answer_or_error(stat_path(q.path), [](auto meta) { return hw::Response(r::Stat{meta}); });
          } else if constexpr (std::is_same_v<Q, q::ListDir>) {
            return answer_or_error(list_dir(q.path, q.hidden),
                                   [](auto items) { return hw::Response(r::DirEntries{std::move(items)}); });
          } else if constexpr (std::is_same_v<Q, q::UploadStart>) {
            return answer_or_error(streams_.upload_start(q),
                                   [](auto id) { return hw::Response(r::UploadStarted{id}); });
          } else if constexpr (std::is_same_v<Q, q::UploadChunk>) {
            // The request carries only the stream id; the bytes follow in a frame of their own.
            return upload_chunk(q.stream_id);
          } else if constexpr (std::is_same_v<Q, q::UploadFinish>) {
            if (auto done = streams_.upload_finish(q); !done) return r::Error{done.error()};
            return r::UploadCommitted{q.stream_id};
          } else if constexpr (std::is_same_v<Q, q::DownloadStart>) {
            return answer_or_error(streams_.download_start(q.path),
                                   [](auto started) { return hw::Response(started); });
          } else if constexpr (std::is_same_v<Q, q::DownloadNext>) {
            return download_next(q);
          } else if constexpr (std::is_same_v<Q, q::DockStats>) {
            // The places are worked out anew for each request.
            return r::DockStats{dock_stats(q, DockStatsPlaces::current())};
          } else {
            // run() answers Shutdown before it calls serve; this branch gives the visitor a return
            // value for that type too.
            return r::ShutdownAck{};
          }
        },
        request);
  }

  // The frame is read before the stream id is looked up. Even for an unknown stream the chunk is
  // therefore consumed, and does not come up in run() as an unexpected frame. A JSON frame in its
  // place is also used up: it is quoted in the error, not carried out as a request.
  hw::Response upload_chunk(std::uint32_t stream_id) {
    auto frame = hw::read_frame(input_);
    if (!frame) return r::Error{{hw::HelperErrorCode::Io, hw::frame_error_text(frame.error())}};
    if (!*frame) return r::Error{{hw::HelperErrorCode::Io, "eof while reading upload chunk"}};
    auto* binary = std::get_if<hw::BinaryFrame>(&**frame);
    if (!binary || binary->stream_id != stream_id) {
      return r::Error{bad_request(
          fmt::format("expected binary frame for stream {}, got {}", stream_id, frame_rendering(**frame)))};
    }
    if (auto written = streams_.upload_chunk(stream_id, binary->data); !written)
      return r::Error{written.error()};
    return r::UploadAccepted{stream_id};
  }

  hw::Response download_next(const q::DownloadNext& request) {
    auto piece = streams_.download_next(request);
    if (!piece) return r::Error{piece.error()};
    // The bytes go out before the DownloadChunk answer, which run() sends after this returns, so
    // the client must read the binary frame first. When reading the file fails, no binary frame is
    // sent, only the Error.
    if (auto written = hw::write_binary_frame(output_, request.stream_id, piece->bytes); !written) {
      log_(fmt::format("download binary write failed: {}", hw::frame_error_text(written.error())));
    }
    return r::DownloadChunk{request.stream_id, piece->eof};
  }

  // A failed write is not reported anywhere: the desktop notices the missing answer.
  void send(const hw::Response& response) {
    auto text = hw::response_json(response);
    if (!text) {
      // This replacement is fixed ASCII text, so it can be encoded and `text` holds a value for
      // the write below.
      text = hw::response_json(r::Error{{hw::HelperErrorCode::Io, "answer not encodable as UTF-8 JSON"}});
    }
    (void)hw::write_json_frame(output_, *text);
  }

  hw::ByteSource& input_;
  hw::ByteSink& output_;
  const LogLine& log_;
  bool hello_received_ = false;
  // Open transfers last as long as the session; its destructor closes the descriptors still open
  // when the loop ends.
  FileStreams streams_;
};

}  // namespace

void run_request_loop(helper_wire::ByteSource& input, helper_wire::ByteSink& output, const LogLine& log) {
  Session(input, output, log).run();
}

}  // namespace velbrin::helper_program
