#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "manager_records/directory_identity.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

inline constexpr std::size_t kReceiptLevelBound = 128;

// What a verified folder holds; shared by every copy of its `ReceiptDirectory`.
struct ReceiptDirectoryState {
  LocalDirectoryObject object;
  std::string canonical_text;
  std::filesystem::path canonical_path;
  std::vector<os::UniqueFd> ancestors;  // root first; only for a resolved folder
  os::UniqueFd handle;
  std::shared_ptr<const ReceiptDirectoryState> parent;
};

// A verified folder held open: reached level by level without following a link, identified by
// its object and canonical name, and checked again around every access. Copies share the handles.
class ReceiptDirectory {
 public:
  explicit ReceiptDirectory(std::shared_ptr<const ReceiptDirectoryState> state) : state_(std::move(state)) {}

  const LocalDirectoryObject& object() const { return state_->object; }
  const std::string& canonical_text() const { return state_->canonical_text; }
  const std::filesystem::path& canonical_path() const { return state_->canonical_path; }
  int fd() const { return state_->handle.get(); }
  std::optional<ReceiptDirectory> parent() const {
    if (!state_->parent) return std::nullopt;
    return ReceiptDirectory(state_->parent);
  }
  const std::shared_ptr<const ReceiptDirectoryState>& state() const { return state_; }

 private:
  std::shared_ptr<const ReceiptDirectoryState> state_;
};

// Shared: the file may still be written by its producer (logs, documents). Whole: the file must
// be complete; a file that changes while it is read is refused.
enum class ReceiptFileOpener { shared, whole };

IoResult<ReceiptDirectory> resolve_receipt_directory(const std::filesystem::path& path);
IoResult<void> verify_receipt_directory(const ReceiptDirectory& dir);
IoResult<ReceiptDirectory> open_receipt_child(const ReceiptDirectory& dir, std::string_view name);
IoResult<ReceiptDirectory> create_receipt_child(const ReceiptDirectory& dir, std::string_view name);
IoResult<ReceiptDirectory> ensure_receipt_directory(const std::filesystem::path& path);
// The bytes of a child file of at most `bound` bytes, or none when there is no such file.
IoResult<std::optional<std::string>> read_receipt_file(const ReceiptDirectory& dir, std::string_view name,
                                                       std::uint64_t bound, ReceiptFileOpener opener);

// One plain name: no separator, not empty, "." or ".." (a trailing separator is tolerated).
std::optional<std::string_view> ordinary_receipt_name(std::string_view name);

}  // namespace velbrin::manager
