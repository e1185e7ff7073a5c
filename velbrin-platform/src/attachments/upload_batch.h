#pragma once

// Carries out a batch of attachment plans in order: local staging writes, WSL staging, and SSH
// uploads through the remote helper (one connection per upload). The first failure ends the
// batch with its text.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attachments/attachment_plan.h"
#include "base/expected.h"
#include "helper_proto/helper_connection.h"

namespace velbrin::attachments {

using ConnectHelper = std::function<expected<helper_proto::HelperConnection, helper_proto::HelperError>(
    const std::string& destination, std::optional<std::uint16_t> port)>;

struct UploadContext {
  std::filesystem::path base_folder;  // local staging writes are relative to it
  struct SshTarget {
    std::string destination;
    std::optional<std::uint16_t> port;
  };
  std::optional<SshTarget> ssh;
  std::shared_ptr<std::atomic<std::uint64_t>> uploaded_bytes;  // progress, may be absent
  std::filesystem::path staging_folder = default_staging_folder();
  ConnectHelper connect;  // none: the installed helper over ssh

  static std::filesystem::path default_staging_folder();
};

// Creates the parent folders, then writes the bytes; "create dir {}: {}" or "write {}: {}".
expected<void, std::string> write_file_creating_parent(const std::filesystem::path& path,
                                                       std::span<const unsigned char> bytes);

// One text per plan, in order, or the first failure's text.
expected<std::vector<std::string>, std::string> upload_file_to_remote(
    const std::vector<AttachmentPlan>& plans, const UploadContext& context);

}  // namespace velbrin::attachments
