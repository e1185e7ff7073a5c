#include "helper_proto/helper_client.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "helper_proto/response_parser.h"
#include "os/process_watchdog.h"
#include "os/unique_fd.h"

namespace velbrin::helper_proto {
namespace {

namespace hw = helper_wire;
namespace q = helper_wire::request;
namespace r = helper_wire::response;
using hw::HelperErrorCode;

HelperError transport(TransportError error) { return helper_error::Transport{std::move(error)}; }

HelperError unexpected_answer(std::string_view prefix, const hw::Response& answer) {
  return remote_error(HelperErrorCode::Internal, fmt::format("{}{}", prefix, hw::render(answer)));
}

HelperResult<hw::Response> send_and_read(HelperConnection& connection, const hw::Request& request) {
  if (auto written = write_helper_request(connection, request); !written)
    return fail(transport(written.error()));
  auto answer = read_helper_response(connection);
  if (!answer) return fail(transport(answer.error()));
  return std::move(*answer);
}

HelperResult<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(HelperError(helper_error::Io{io_error_from_errno(errno)}));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

// One download_next pass: the piece's bytes, whether it was the last.
HelperResult<bool> download_pass(HelperConnection& connection, std::uint32_t stream_id, int fd,
                                 std::uint64_t declared, std::uint64_t& total) {
  os::ProcessWatchdog watchdog(connection.pid(), connection.timeout);
  if (auto written = write_helper_request(connection, q::DownloadNext{stream_id, kDownloadPiece}); !written) {
    return fail(transport(written.error()));
  }
  auto frame = read_helper_frame(connection);
  if (!frame) return fail(transport(frame.error()));
  if (const auto* json = std::get_if<hw::JsonFrame>(&*frame)) {
    auto answer = parse_helper_response(json->text);
    if (!answer) return fail(remote_error(HelperErrorCode::Internal, "decode err: " + answer.error()));
    return fail(unexpected_answer("expected binary, got ", *answer));
  }
  const auto& binary = std::get<hw::BinaryFrame>(*frame);
  if (binary.stream_id != stream_id) {
    return fail(remote_error(HelperErrorCode::Internal, fmt::format("wrong stream id: expected {}, got {}",
                                                                    stream_id, binary.stream_id)));
  }
  if (binary.data.size() > std::numeric_limits<std::uint64_t>::max() - total)
    return fail(download_limit_overflow_error(declared));
  total += binary.data.size();
  if (total > declared) return fail(download_limit_error(declared, total));
  auto answer = read_helper_response(connection);
  if (!answer) return fail(transport(answer.error()));
  if (auto* error = std::get_if<r::Error>(&*answer))
    return fail(remote_error(error->error.code, error->error.message));
  const auto* chunk = std::get_if<r::DownloadChunk>(&*answer);
  if (!chunk) return fail(unexpected_answer("expected DownloadChunk, got ", *answer));
  if (chunk->stream_id != stream_id) {
    return fail(remote_error(
        HelperErrorCode::Internal,
        fmt::format("wrong download response stream id: expected {}, got {}", stream_id, chunk->stream_id)));
  }
  if (auto written = write_all(fd, binary.data); !written) return fail(written.error());
  return chunk->eof;
}

}  // namespace

template <class Expected>
HelperResult<Expected> exchange(HelperConnection& connection, const hw::Request& request,
                                std::string_view prefix) {
  os::ProcessWatchdog watchdog(connection.pid(), connection.timeout);
  auto answer = send_and_read(connection, request);
  if (!answer) return fail(answer.error());
  if (auto* expected_answer = std::get_if<Expected>(&*answer)) return std::move(*expected_answer);
  if (auto* error = std::get_if<r::Error>(&*answer))
    return fail(remote_error(error->error.code, error->error.message));
  return fail(unexpected_answer(prefix, *answer));
}

HelperResult<std::string> helper_hello(HelperConnection& connection, const std::string& desktop_version) {
  auto hello = exchange<r::HelloOk>(connection, q::Hello{hw::kProtocolVersion, desktop_version},
                                    "unexpected response to Hello: ");
  if (!hello) return fail(hello.error());
  return std::move(hello->helper_version);
}

HelperResult<std::vector<hw::SessionMeta>> helper_list_claude_sessions(HelperConnection& connection,
                                                                       const std::string& project_path) {
  auto sessions =
      exchange<r::Sessions>(connection, q::ListClaudeSessions{project_path}, "unexpected response: ");
  if (!sessions) return fail(sessions.error());
  return std::move(sessions->items);
}

HelperResult<std::vector<hw::SessionMeta>> helper_list_codex_sessions(HelperConnection& connection,
                                                                      const std::string& project_path) {
  auto sessions =
      exchange<r::Sessions>(connection, q::ListCodexSessions{project_path}, "unexpected response: ");
  if (!sessions) return fail(sessions.error());
  return std::move(sessions->items);
}

HelperResult<std::vector<hw::SessionMeta>> helper_list_opencode_sessions(HelperConnection& connection) {
  auto sessions = exchange<r::Sessions>(connection, q::ListOpencodeSessions{}, "unexpected response: ");
  if (!sessions) return fail(sessions.error());
  return std::move(sessions->items);
}

HelperResult<hw::StatMeta> helper_stat(HelperConnection& connection, const std::string& path) {
  auto stat = exchange<r::Stat>(connection, q::Stat{path}, "unexpected response to Stat: ");
  if (!stat) return fail(stat.error());
  return std::move(stat->meta);
}

HelperResult<hw::DockStatsWire> helper_dock_stats(HelperConnection& connection,
                                                  const std::string& project_path,
                                                  const std::string& session_id, const std::string& model,
                                                  const std::map<std::string, std::string>& params) {
  auto stats = exchange<r::DockStats>(connection, q::DockStats{project_path, session_id, model, params},
                                      "unexpected response: ");
  if (!stats) return fail(stats.error());
  return std::move(stats->stats);
}

HelperResult<void> helper_shutdown(HelperConnection connection) {
  os::ProcessWatchdog watchdog(connection.pid(), connection.timeout);
  auto answer = send_and_read(connection, q::Shutdown{});
  if (!answer) return fail(answer.error());
  if (!std::holds_alternative<r::ShutdownAck>(*answer))
    return fail(unexpected_answer("expected ShutdownAck, got ", *answer));
  return {};
}

HelperResult<void> helper_download_file(HelperConnection& connection, const std::string& remote_path,
                                        const std::filesystem::path& local, std::uint64_t byte_limit) {
  auto started = exchange<r::DownloadStarted>(connection, q::DownloadStart{remote_path},
                                              "expected DownloadStarted, got ");
  if (!started) return fail(started.error());
  if (started->size > byte_limit) return fail(download_limit_error(byte_limit, started->size));
  os::UniqueFd file(::open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.valid()) return fail(HelperError(helper_error::Io{io_error_from_errno(errno, local.string())}));
  std::uint64_t total = 0;
  while (true) {
    auto eof = download_pass(connection, started->stream_id, file.get(), started->size, total);
    if (!eof) return fail(eof.error());
    if (*eof) break;
  }
  if (total != started->size) {
    return fail(remote_error(
        HelperErrorCode::Io,
        fmt::format("download size changed: declared {} bytes, received {}", started->size, total)));
  }
  return {};
}

template HelperResult<r::UploadStarted> exchange(HelperConnection&, const hw::Request&, std::string_view);
template HelperResult<r::UploadCommitted> exchange(HelperConnection&, const hw::Request&, std::string_view);

}  // namespace velbrin::helper_proto
