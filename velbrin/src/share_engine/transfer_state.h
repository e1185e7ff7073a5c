#pragma once

// The joiner's gate on transfers: how many attachment bytes and files are queued and whether a
// file fetch runs. Guards carried with each transfer give their share back when dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "share_state/guarded.h"

namespace velbrin::share_engine {

inline constexpr std::size_t kMaxAttachmentsPerBatch = 16;
inline constexpr std::uint64_t kMaxTransferFileBytes = 20ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxQueuedAttachmentBytes = 40ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxQueuedAttachments = 32;

struct FileTransferCounts {
  std::uint64_t queued_bytes = 0;
  std::uint64_t queued_count = 0;
  bool fetch_active = false;
  bool operator==(const FileTransferCounts&) const = default;
};

using FileTransferState = std::shared_ptr<share_state::Guarded<FileTransferCounts>>;

FileTransferState make_file_transfer_state();
// A copy of the counts; none when the lock is poisoned.
std::optional<FileTransferCounts> file_transfer_counts(const FileTransferState& state);

// One accepted attachment's share of the queued totals.
class UploadReservation {
 public:
  UploadReservation(FileTransferState state, std::uint64_t size) : state_(std::move(state)), size_(size) {}
  UploadReservation(UploadReservation&& other) noexcept;
  UploadReservation& operator=(UploadReservation&&) = delete;
  UploadReservation(const UploadReservation&) = delete;
  ~UploadReservation();

 private:
  FileTransferState state_;
  std::uint64_t size_ = 0;
};

// Held while a file fetch is queued or running.
class FetchGuard {
 public:
  explicit FetchGuard(FileTransferState state) : state_(std::move(state)) {}
  FetchGuard(FetchGuard&& other) noexcept = default;
  FetchGuard& operator=(FetchGuard&&) = delete;
  FetchGuard(const FetchGuard&) = delete;
  ~FetchGuard();

 private:
  FileTransferState state_;
};

}  // namespace velbrin::share_engine
