#pragma once

// Streams one local file to the helper in chunks of up to 256 KiB and proves it with its
// SHA-256, which the helper checks before it puts the file in place. Every exchange runs under
// the connection's watchdog, so a helper that stops answering cannot block the caller.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "helper_proto/helper_client.h"

namespace velbrin::helper_proto {

inline constexpr std::size_t kUploadChunk = 262144;
inline constexpr std::uint32_t kUploadMode = 0644;

HelperResult<void> helper_upload_file(HelperConnection& connection, const std::filesystem::path& local,
                                      const std::string& remote_path,
                                      std::atomic<std::uint64_t>* uploaded_bytes);

}  // namespace velbrin::helper_proto
