#include "helper_proto/helper_upload.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "os/process_watchdog.h"
#include "os/unique_fd.h"
#include "remote/helper_commands.h"

namespace velbrin::helper_proto {
namespace {

namespace hw = helper_wire;
namespace q = helper_wire::request;
namespace r = helper_wire::response;

HelperError io(int error_number, const std::filesystem::path& path) {
  return helper_error::Io{io_error_from_errno(error_number, path.string())};
}

// upload_chunk, its bytes, and the acceptance of that stream. The digest takes the bytes while
// the helper is busy with them.
HelperResult<void> send_chunk(HelperConnection& connection, std::uint32_t stream_id,
                              std::span<const char> bytes, crypto_hash_sha256_state& digest) {
  os::ProcessWatchdog watchdog(connection.pid(), connection.timeout);
  if (auto written = write_helper_request(connection, q::UploadChunk{stream_id}); !written) {
    return fail(HelperError(helper_error::Transport{written.error()}));
  }
  if (auto written = write_helper_binary_frame(connection, stream_id, bytes); !written) {
    return fail(HelperError(helper_error::Transport{written.error()}));
  }
  crypto_hash_sha256_update(&digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  auto answer = read_helper_response(connection);
  if (!answer) return fail(HelperError(helper_error::Transport{answer.error()}));
  if (const auto* accepted = std::get_if<r::UploadAccepted>(&*answer);
      accepted && accepted->stream_id == stream_id) {
    return {};
  }
  if (const auto* error = std::get_if<r::Error>(&*answer))
    return fail(remote_error(error->error.code, error->error.message));
  return fail(
      remote_error(hw::HelperErrorCode::Internal, "expected UploadAccepted, got " + hw::render(*answer)));
}

}  // namespace

HelperResult<void> helper_upload_file(HelperConnection& connection, const std::filesystem::path& local,
                                      const std::string& remote_path,
                                      std::atomic<std::uint64_t>* uploaded_bytes) {
  os::UniqueFd file(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return fail(io(errno, local));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return fail(io(errno, local));

  auto started = exchange<r::UploadStarted>(
      connection, q::UploadStart{remote_path, static_cast<std::uint64_t>(info.st_size), kUploadMode},
      "expected UploadStarted, got ");
  if (!started) return fail(started.error());

  crypto_hash_sha256_state digest;
  crypto_hash_sha256_init(&digest);
  std::vector<char> buffer(kUploadChunk);
  while (true) {
    ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(io(errno, local));
    if (got == 0) break;
    std::span<const char> chunk(buffer.data(), static_cast<std::size_t>(got));
    if (auto sent = send_chunk(connection, started->stream_id, chunk, digest); !sent) return sent;
    if (uploaded_bytes) uploaded_bytes->fetch_add(chunk.size());
  }
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&digest, hash);
  auto committed =
      exchange<r::UploadCommitted>(connection, q::UploadFinish{started->stream_id, remote::hex_lower(hash)},
                                   "expected UploadCommitted, got ");
  if (!committed) return fail(committed.error());
  return {};
}

}  // namespace velbrin::helper_proto
