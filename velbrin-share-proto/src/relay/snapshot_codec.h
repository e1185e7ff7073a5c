#pragma once

// Compresses a terminal snapshot for a joiner's bootstrap, cuts it into relay-sized chunks,
// reassembles the chunks and turns them back into a verified, validated snapshot. Every buffer
// that held snapshot plaintext is zeroed before it is released.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/expected.h"
#include "relay/compact.h"
#include "relay/secure_memory.h"
#include "relay/snapshot_descriptor.h"
#include "relay/terminal_snapshot.h"

namespace velbrin::relay {

struct SnapshotCodecError {
  enum class Kind : std::uint8_t {
    UnsupportedCodecVersion,
    EmptySize,
    CompressedTooLarge,
    DecodedTooLarge,
    CompressedSizeMismatch,
    DecodedSizeMismatch,
    DigestMismatch,
    TrailingCompressedData,
    TrailingRecordData,
    InvalidChunkCount,
    ChunkOutOfOrder,
    InvalidChunkSize,
    IncompleteChunks,
    InvalidSnapshot,
    EncodeFailed,
    InvalidRecord,
    CompressionFailed,
    DecompressionFailed,
  };
  Kind kind = Kind::UnsupportedCodecVersion;
  SnapshotValidationError validation = SnapshotValidationError::UnsupportedVersion;  // InvalidSnapshot
  CompactDecodeError record = CompactDecodeError::Truncated;                         // InvalidRecord
  int zlib_status = 0;                                                               // (De)compressionFailed

  bool operator==(const SnapshotCodecError&) const = default;
  std::string_view text() const;
};

struct EncodedSnapshot {
  std::vector<std::uint8_t> compressed;
  SnapshotDescriptor descriptor;
};

struct SnapshotAssembly {
  std::vector<std::uint8_t> buffer;
  std::uint64_t expected_len = 0;
  std::uint32_t chunk_count = 0;
  std::uint32_t received_chunks = 0;

  SnapshotAssembly() = default;
  SnapshotAssembly(SnapshotAssembly&&) noexcept = default;
  SnapshotAssembly& operator=(SnapshotAssembly&&) noexcept = default;
  // An abandoned assembly zeroes what it received.
  ~SnapshotAssembly();
};

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);

expected<EncodedSnapshot, SnapshotCodecError> encode_terminal_snapshot(TerminalSnapshot snapshot);
// A record whose grid has more than `max_grid_cells` cells is refused as having invalid dimensions
// before its cells are read.
expected<TerminalSnapshot, SnapshotCodecError> decode_terminal_snapshot(
    std::span<const std::uint8_t> compressed, const SnapshotDescriptor& descriptor,
    std::uint64_t max_grid_cells = UINT64_MAX);

// Chunk `index` of compressed bytes (65,536 bytes each, the last one shorter).
std::uint32_t snapshot_chunk_count(std::uint64_t compressed_len);
std::span<const std::uint8_t> snapshot_chunk(std::span<const std::uint8_t> compressed, std::uint32_t index);

expected<SnapshotAssembly, SnapshotCodecError> begin_snapshot_assembly(const SnapshotDescriptor& descriptor);
expected<void, SnapshotCodecError> accept_snapshot_chunk(SnapshotAssembly& assembly,
                                                         std::uint32_t chunk_index,
                                                         std::span<const std::uint8_t> data);
expected<std::vector<std::uint8_t>, SnapshotCodecError> take_snapshot_buffer(SnapshotAssembly& assembly);

}  // namespace velbrin::relay
