/*
 * Answers stat and folder listing requests in one call each, and runs uploads and downloads as
 * streams that stay open between calls. An upload goes from upload_start through any number of
 * upload_chunk calls to upload_finish, which checks size and digest before the rename puts the
 * file in place. A download goes from download_start through repeated download_next calls until
 * one reports eof, which also closes it. Both kinds take their ids from one counter, and the two
 * maps own the open descriptors. System call failures become error payloads through
 * error_from_errno.
 */
#include "helper_program/file_streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/io_error.h"
#include "base/utf8.h"

namespace velbrin::helper_program {
namespace {

using helper_wire::HelperErrorCode;

// Whole milliseconds, with the rest of the nanoseconds cut off: 5 s and 250,900,000 ns give 5250.
// Times before 1970 become 0, because the unsigned cast would turn them into huge values.
std::uint64_t modified_ms(const struct stat& info) {
  if (info.st_mtim.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000 +
         static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1000000;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // The sizes must be compared first: this form of std::equal reads as many characters from b as a
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Loops because write may take only part of the buffer: if 4 of 10 bytes are taken, the next round
// offers the remaining 6. A result of 0 is an error, since retrying without progress could loop
// forever.
expected<void, ErrorPayload> write_all(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(error_from_errno(errno));
    if (put == 0) return fail(ErrorPayload{HelperErrorCode::Io, "failed to write whole buffer"});
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

// Creates the missing folders above `path`, as `mkdir -p` would.
expected<void, ErrorPayload> create_parent_folders(const std::string& path) {
  auto parent = std::filesystem::path(path).parent_path();
  // A bare name such as "a.txt" has no parent part, so there is nothing to create.
  if (parent.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) return fail(error_from_errno(error.value()));
  return {};
}

}  // namespace

ErrorPayload error_from_errno(int error_number) {
  auto error = io_error_from_errno(error_number);
  switch (error.kind) {
    case IoErrorKind::not_found:
      return {HelperErrorCode::NotFound, error.message};
    case IoErrorKind::permission_denied:
      return {HelperErrorCode::PermissionDenied, error.message};
    default:
      return {HelperErrorCode::Io, error.message};
  }
}

ErrorPayload bad_request(std::string message) { return {HelperErrorCode::BadRequest, std::move(message)}; }

expected<helper_wire::StatMeta, ErrorPayload> stat_path(const std::string& path) {
  struct stat info {};
  // Follows symbolic links, so a link to a folder is reported as a folder; list_dir does not
  // follow them.
  if (::stat(path.c_str(), &info) != 0) return fail(error_from_errno(errno));
  return helper_wire::StatMeta{path, S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                               static_cast<std::uint32_t>(info.st_mode), modified_ms(info)};
}

expected<std::vector<helper_wire::DirEntryMeta>, ErrorPayload> list_dir(const std::string& path,
                                                                        bool hidden) {
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return fail(error_from_errno(errno));
  std::vector<helper_wire::DirEntryMeta> entries;
  // Carries only a failure out of the loop, so that closedir runs on every path; on success the
  // entries are returned instead.
  expected<std::vector<helper_wire::DirEntryMeta>, ErrorPayload> result;
  while (true) {
    // readdir returns null both at the end and on failure, and leaves errno alone at the end.
    // Clearing it before each call is what tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (!entry) {
      if (errno != 0) result = fail(error_from_errno(errno));
      break;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!hidden && name.starts_with('.')) continue;
    struct stat info {};
    // Looks at the entry itself: a link to a folder is listed as a non-folder with the link's own
    // size. Going through the open folder's descriptor avoids building a full path.
    if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      result = fail(error_from_errno(errno));
      break;
    }
    entries.push_back({utf8_lossy(name), S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size)});
  }
  ::closedir(folder);
  if (!result) return result;
  // Orders by byte value, so "B" comes before "a". Different names can become equal in utf8_lossy;
  // the stable sort keeps those in the order the folder gave them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

FileStreams::~FileStreams() {
  for (auto& [id, upload] : uploads_) ::close(upload.fd);
  for (auto& [id, download] : downloads_) ::close(download.fd);
}

// The first id is 1. The 32-bit counter wraps in the end, so a stream still open under a reused id
// is closed first; otherwise its map entry would be overwritten and its descriptor lost.
std::uint32_t FileStreams::next_stream_id() {
  ++last_stream_id_;
  close_stream(last_stream_id_);
  return last_stream_id_;
}

void FileStreams::close_stream(std::uint32_t id) {
  if (auto up = uploads_.find(id); up != uploads_.end()) {
    ::close(up->second.fd);
    uploads_.erase(up);
  }
  if (auto down = downloads_.find(id); down != downloads_.end()) {
    ::close(down->second.fd);
    downloads_.erase(down);
  }
}

expected<std::uint32_t, ErrorPayload> FileStreams::upload_start(
    const helper_wire::request::UploadStart& request) {
  // Being in the target's own folder lets upload_finish replace the target with a plain rename,
  // without copying between file systems.
  std::string temporary = request.path + ".velbrin.tmp";
  if (auto made = create_parent_folders(request.path); !made) return fail(made.error());
  // O_TRUNC drops whatever an earlier upload left under this name, and O_CLOEXEC keeps the
  // descriptor out of programs this process starts. The umask narrows the 0666 mode.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(error_from_errno(errno));
  std::uint32_t id = next_stream_id();
  Upload& upload = uploads_[id];
  upload.target = request.path;
  upload.temporary = std::move(temporary);
  upload.fd = fd;
  upload.declared = request.size;
  return id;
}

expected<void, ErrorPayload> FileStreams::upload_chunk(std::uint32_t stream_id, std::span<const char> bytes) {
  auto found = uploads_.find(stream_id);
  if (found == uploads_.end()) return fail(bad_request("unknown upload stream"));
  Upload& upload = found->second;
  // The digest and the count move on only after the whole chunk is written, so they cover only
  // chunks that reached the file in full.
  if (auto written = write_all(upload.fd, bytes); !written) return written;
  upload.digest.update(bytes);
  // Stops at the maximum instead of wrapping, since a wrapped count could match the declared size
  // by chance.
  upload.received = bytes.size() > UINT64_MAX - upload.received ? UINT64_MAX : upload.received + bytes.size();
  return {};
}

expected<void, ErrorPayload> FileStreams::upload_finish(const helper_wire::request::UploadFinish& request) {
  auto found = uploads_.find(request.stream_id);
  if (found == uploads_.end()) return fail(bad_request("unknown upload stream"));
  // Taken out of the map before the checks, so the id is used up whatever the outcome: after a
  // mismatch the client has to begin again with upload_start.
  Upload upload = std::move(found->second);
  uploads_.erase(found);
  ::close(upload.fd);
  if (upload.received != upload.declared) {
    ::unlink(upload.temporary.c_str());
    return fail(bad_request(
        fmt::format("size mismatch: declared {}, received {}", upload.declared, upload.received)));
  }
  std::string digest = upload.digest.finish_hex();
  if (!equal_ignoring_ascii_case(digest, request.sha256)) {
    ::unlink(upload.temporary.c_str());
    return fail(bad_request(fmt::format("sha256 mismatch: expected {}, got {}", request.sha256, digest)));
  }
  if (::rename(upload.temporary.c_str(), upload.target.c_str()) != 0) return fail(error_from_errno(errno));
  return {};
}

expected<helper_wire::response::DownloadStarted, ErrorPayload> FileStreams::download_start(
    const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(error_from_errno(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first, because close may change errno.
    int error = errno;
    ::close(fd);
    return fail(error_from_errno(error));
  }
  std::uint32_t id = next_stream_id();
  downloads_[id] = Download{fd, static_cast<std::uint64_t>(info.st_size)};
  return helper_wire::response::DownloadStarted{id, static_cast<std::uint64_t>(info.st_size)};
}

expected<FileStreams::Piece, ErrorPayload> FileStreams::download_next(
    const helper_wire::request::DownloadNext& request) {
  // At most 1 MiB per call, whatever was asked for: a request for 5,000,000 bytes gets up to
  // 1,048,576. A request for 0 bytes reads nothing and returns an empty piece without eof.
  std::size_t wanted = std::min(request.max_bytes, kMaxDownloadPiece);
  auto found = downloads_.find(request.stream_id);
  if (found == downloads_.end()) return fail(bad_request("unknown download stream"));
  Piece piece;
  piece.bytes.resize(wanted);
  std::size_t filled = 0;
  // Keeps reading after short reads, so a piece is smaller than wanted only at the end of the
  // file. Only a read of 0 bytes sets eof: a file of exactly 1 MiB, fetched 1 MiB at a time, gives
  // a full piece without eof and then an empty one with it.
  while (filled < wanted) {
    ssize_t got = ::read(found->second.fd, piece.bytes.data() + filled, wanted - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(error_from_errno(errno));
    if (got == 0) {
      piece.eof = true;
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  piece.bytes.resize(filled);
  // The client sends no closing request; asking again after eof gets "unknown download stream".
  if (piece.eof) close_stream(request.stream_id);
  return piece;
}

}  // namespace velbrin::helper_program
