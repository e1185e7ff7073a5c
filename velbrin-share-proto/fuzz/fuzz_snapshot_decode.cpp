// Snapshot decoder: compressed bytes with a matching digest go through inflation, the record
// reader and validation; the descriptor's sizes come from the first bytes of the input. The
// same bytes are then fed to a chunk assembly.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "relay/snapshot_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  if (size < 3) return 0;
  const std::uint64_t decoded_len = (std::uint64_t{data[0]} << 16) | (std::uint64_t{data[1]} << 8) | data[2];
  const auto compressed = std::span(data + 3, size - 3);
  const SnapshotDescriptor descriptor{kSnapshotCodecVersion, compressed.size(), decoded_len,
                                      sha256(compressed)};
  auto snapshot = decode_terminal_snapshot(compressed, descriptor);
  if (snapshot) {
    auto encoded = encode_terminal_snapshot(*snapshot);
    if (!encoded) std::abort();
    auto again = decode_terminal_snapshot(encoded->compressed, encoded->descriptor);
    if (!again || !(*again == *snapshot)) std::abort();
  }
  auto assembly = begin_snapshot_assembly(descriptor);
  if (!assembly) return 0;
  for (std::uint32_t i = 0; i < assembly->chunk_count; ++i) {
    if (!accept_snapshot_chunk(*assembly, i, snapshot_chunk(compressed, i))) std::abort();
  }
  auto buffer = take_snapshot_buffer(*assembly);
  if (!buffer || !std::equal(buffer->begin(), buffer->end(), compressed.begin(), compressed.end()))
    std::abort();
  return 0;
}
