#include "share_engine/transfer_state.h"

namespace velbrin::share_engine {
namespace {

std::uint64_t saturating_sub(std::uint64_t value, std::uint64_t amount) {
  return value > amount ? value - amount : 0;
}

}  // namespace

FileTransferState make_file_transfer_state() {
  return std::make_shared<share_state::Guarded<FileTransferCounts>>();
}

std::optional<FileTransferCounts> file_transfer_counts(const FileTransferState& state) {
  return state->with([](const FileTransferCounts& counts) { return counts; });
}

UploadReservation::UploadReservation(UploadReservation&& other) noexcept
    : state_(std::move(other.state_)), size_(other.size_) {}

UploadReservation::~UploadReservation() {
  if (!state_) return;
  state_->apply([&](FileTransferCounts& counts) {
    counts.queued_bytes = saturating_sub(counts.queued_bytes, size_);
    counts.queued_count = saturating_sub(counts.queued_count, 1);
  });
}

FetchGuard::~FetchGuard() {
  if (!state_) return;
  state_->apply([](FileTransferCounts& counts) { counts.fetch_active = false; });
}

}  // namespace velbrin::share_engine
