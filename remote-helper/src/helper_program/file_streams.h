#pragma once

// The helper's file requests: stat, folder listing, and upload and download streams. Uploads
// are written beside the target and moved into place only after their size and digest check.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/expected.h"
#include "helper_program/sha256_stream.h"
#include "helper_wire/helper_request.h"

namespace velbrin::helper_program {

using helper_wire::ErrorPayload;

inline constexpr std::uint32_t kMaxDownloadPiece = 1024 * 1024;

// An operating-system failure as an error answer: not_found, permission_denied or io.
ErrorPayload error_from_errno(int error_number);
ErrorPayload bad_request(std::string message);

expected<helper_wire::StatMeta, ErrorPayload> stat_path(const std::string& path);
expected<std::vector<helper_wire::DirEntryMeta>, ErrorPayload> list_dir(const std::string& path, bool hidden);

class FileStreams {
 public:
  FileStreams() = default;
  FileStreams(const FileStreams&) = delete;
  FileStreams& operator=(const FileStreams&) = delete;
  ~FileStreams();

  expected<std::uint32_t, ErrorPayload> upload_start(const helper_wire::request::UploadStart& request);
  // Writes one received chunk to the stream's temporary file.
  expected<void, ErrorPayload> upload_chunk(std::uint32_t stream_id, std::span<const char> bytes);
  expected<void, ErrorPayload> upload_finish(const helper_wire::request::UploadFinish& request);

  expected<helper_wire::response::DownloadStarted, ErrorPayload> download_start(const std::string& path);
  struct Piece {
    std::string bytes;
    bool eof = false;
  };
  expected<Piece, ErrorPayload> download_next(const helper_wire::request::DownloadNext& request);

 private:
  struct Upload {
    std::string target;
    std::string temporary;
    int fd = -1;
    std::uint64_t declared = 0;
    std::uint64_t received = 0;
    Sha256Stream digest;
  };
  struct Download {
    int fd = -1;
    std::uint64_t size = 0;
  };

  std::uint32_t next_stream_id();
  void close_stream(std::uint32_t id);

  std::map<std::uint32_t, Upload> uploads_;
  std::map<std::uint32_t, Download> downloads_;
  std::uint32_t last_stream_id_ = 0;
};

}  // namespace velbrin::helper_program
