#pragma once

#include <array>
#include <cstdint>

namespace velbrin::relay {

inline constexpr std::uint16_t kSnapshotCodecVersion = 2;
inline constexpr std::uint64_t kMaxSnapshotCompressedBytes = 8 * 1024 * 1024;
inline constexpr std::uint64_t kMaxSnapshotDecodedBytes = 64 * 1024 * 1024;
inline constexpr std::size_t kSnapshotChunkBytes = 65536;

// What a snapshot header announces about the compressed snapshot that follows.
struct SnapshotDescriptor {
  std::uint16_t codec_version = kSnapshotCodecVersion;
  std::uint64_t compressed_len = 0;
  std::uint64_t decoded_len = 0;
  std::array<std::uint8_t, 32> sha256{};
  bool operator==(const SnapshotDescriptor&) const = default;
};

}  // namespace velbrin::relay
