/*
 * Turns a terminal snapshot into a zlib stream with a descriptor of its sizes and digest, and
 * back. Encoding validates, serializes, compresses and then hashes the compressed bytes. On the
 * other side, begin_snapshot_assembly sizes a buffer from the descriptor, accept_snapshot_chunk
 * fills it strictly in order, and take_snapshot_buffer hands it over for decode_terminal_snapshot.
 * Decoding checks sizes and digest before it inflates, and grid size before it reads the whole
 * record, so each step works only on input the previous one accepted.
 */
#include "relay/snapshot_codec.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace velbrin::relay {
namespace {

using Kind = SnapshotCodecError::Kind;

// Size of the block through which both directions pass zlib output, so the size limits are checked
// after at most this many new bytes.
constexpr std::size_t kScratchBytes = 32768;
// Upper bound for the first reservation only; longer results grow as data arrives.
constexpr std::size_t kInitialReserve = 262144;
// Inflating does not need to know the level, so changing it leaves existing streams readable.
constexpr int kLevel = 6;

SnapshotCodecError codec_error(Kind kind) { return SnapshotCodecError{kind}; }

SnapshotCodecError zlib_error(Kind kind, int status) {
  SnapshotCodecError e{kind};
  e.zlib_status = status;
  return e;
}

// Shared by decoding and by the start of an assembly. The version comes first, because the sizes
// only matter for a known codec. Both limits are inclusive: a length equal to the maximum passes.
expected<void, SnapshotCodecError> check_descriptor_sizes(const SnapshotDescriptor& d) {
  if (d.codec_version != kSnapshotCodecVersion) return fail(codec_error(Kind::UnsupportedCodecVersion));
  if (d.compressed_len == 0 || d.decoded_len == 0) return fail(codec_error(Kind::EmptySize));
  if (d.compressed_len > kMaxSnapshotCompressedBytes) return fail(codec_error(Kind::CompressedTooLarge));
  if (d.decoded_len > kMaxSnapshotDecodedBytes) return fail(codec_error(Kind::DecodedTooLarge));
  return {};
}

// Ends the stream on every return path, but only once ready is set after a successful init. Keep
// it in place after init, since zlib's internal state refers back to the z_stream's address.
struct Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

struct Inflater {
  z_stream stream{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

// Moves what the compressor produced into the output, refusing to pass the compressed limit.
bool move_scratch(std::vector<std::uint8_t>& out, const std::uint8_t* scratch, std::size_t n) {
  // Tested before the insert, so the output never holds more than the limit.
  if (out.size() + n > kMaxSnapshotCompressedBytes) return false;  // "compressed snapshot limit exceeded"
  out.insert(out.end(), scratch, scratch + n);
  return true;
}

expected<std::vector<std::uint8_t>, SnapshotCodecError> deflate_record(std::span<const std::uint8_t> record) {
  Deflater deflater;
  if (deflateInit(&deflater.stream, kLevel) != Z_OK)
    return fail(zlib_error(Kind::CompressionFailed, Z_STREAM_ERROR));
  deflater.ready = true;
  Bytes scratch(kScratchBytes);
  std::vector<std::uint8_t> out;
  out.reserve(std::min(record.size(), kInitialReserve));
  // Wipes the partial output before the error is returned; failures inside the loop go through
  // here.
  auto fail_wiped = [&](SnapshotCodecError error) -> expected<std::vector<std::uint8_t>, SnapshotCodecError> {
    wipe_vector(out);
    return fail(error);
  };
  // The cast is needed because next_in is a pointer to non-const in a default zlib build; deflate
  // only reads the input.
  deflater.stream.next_in = const_cast<Bytef*>(record.data());
  deflater.stream.avail_in = static_cast<uInt>(record.size());
  int status = Z_OK;
  do {
    deflater.stream.next_out = scratch.data();
    deflater.stream.avail_out = static_cast<uInt>(scratch.size());
    // All input is supplied up front, so Z_FINISH is used from the first call. When the scratch
    // block fills up, deflate returns without Z_STREAM_END and the loop calls it again with the
    // block emptied.
    status = deflate(&deflater.stream, Z_FINISH);
    if (status == Z_STREAM_ERROR) return fail_wiped(zlib_error(Kind::CompressionFailed, status));
    const std::size_t produced = scratch.size() - deflater.stream.avail_out;
    if (!move_scratch(out, scratch.data(), produced))
      return fail_wiped(codec_error(Kind::CompressedTooLarge));
  } while (status != Z_STREAM_END);
  return out;
}

}  // namespace

std::string_view SnapshotCodecError::text() const {
  switch (kind) {
    case Kind::UnsupportedCodecVersion:
      return "snapshot codec version is unsupported";
    case Kind::EmptySize:
      return "snapshot descriptor contains an empty size";
    case Kind::CompressedTooLarge:
      return "compressed snapshot exceeds its size limit";
    case Kind::DecodedTooLarge:
      return "decoded snapshot exceeds its size limit";
    case Kind::CompressedSizeMismatch:
      return "compressed snapshot size does not match its descriptor";
    case Kind::DecodedSizeMismatch:
      return "decoded snapshot size does not match its descriptor";
    case Kind::DigestMismatch:
      return "compressed snapshot SHA-256 does not match";
    case Kind::TrailingCompressedData:
      return "compressed snapshot contains trailing data";
    case Kind::TrailingRecordData:
      return "decoded snapshot record is followed by trailing data";
    case Kind::InvalidChunkCount:
      return "snapshot chunk count is invalid";
    case Kind::ChunkOutOfOrder:
      return "snapshot chunk arrived out of order";
    case Kind::InvalidChunkSize:
      return "snapshot chunk size is invalid";
    case Kind::IncompleteChunks:
      return "snapshot chunks are incomplete";
    case Kind::InvalidSnapshot:
      // The only kind whose text comes from a nested error; the zlib status and record error are
      // not part of the text.
      return snapshot_validation_error_text(validation);
    case Kind::EncodeFailed:
      return "terminal snapshot could not be encoded";
    case Kind::InvalidRecord:
      return "decoded snapshot is not a valid snapshot record";
    case Kind::CompressionFailed:
      return "terminal snapshot compression failed";
    case Kind::DecompressionFailed:
      return "terminal snapshot decompression failed";
  }
  // Reached only if kind holds a value outside the enumeration.
  return "terminal snapshot could not be decoded";
}

SnapshotAssembly::~SnapshotAssembly() { wipe_vector(buffer); }

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  return digest;
}

expected<EncodedSnapshot, SnapshotCodecError> encode_terminal_snapshot(TerminalSnapshot snapshot) {
  if (auto ok = validate_terminal_snapshot(snapshot); !ok) {
    SnapshotCodecError error{Kind::InvalidSnapshot};
    error.validation = ok.error();
    return fail(error);
  }
  // The size is computed before anything is written, so an oversized snapshot is refused without
  // building its record.
  const std::uint64_t size = terminal_snapshot_encoded_size(snapshot);
  if (size > kMaxSnapshotDecodedBytes) return fail(codec_error(Kind::DecodedTooLarge));
  Bytes record;  // zeroed when released, on every path
  // Reserving the exact size lets the record be written without regrowing.
  record.reserve(static_cast<std::size_t>(size));
  write_terminal_snapshot(snapshot, record);
  // Guards the agreement between the size calculation and the writer, as decoded_len is taken from
  // the record.
  if (record.size() != size) return fail(codec_error(Kind::DecodedSizeMismatch));
  auto compressed = deflate_record(record);
  if (!compressed) return fail(compressed.error());
  EncodedSnapshot out;
  out.descriptor.codec_version = kSnapshotCodecVersion;
  out.descriptor.compressed_len = compressed->size();
  out.descriptor.decoded_len = record.size();
  // The digest covers the compressed bytes, which lets the decoder check it before inflating.
  out.descriptor.sha256 = sha256(*compressed);
  if (out.descriptor.compressed_len == 0 || out.descriptor.decoded_len == 0) {
    wipe_vector(*compressed);
    return fail(codec_error(Kind::EmptySize));
  }
  out.compressed = std::move(*compressed);
  return out;
}

expected<TerminalSnapshot, SnapshotCodecError> decode_terminal_snapshot(
    std::span<const std::uint8_t> compressed, const SnapshotDescriptor& d, std::uint64_t max_grid_cells) {
  if (auto ok = check_descriptor_sizes(d); !ok) return fail(ok.error());
  if (compressed.size() > kMaxSnapshotCompressedBytes) return fail(codec_error(Kind::CompressedTooLarge));
  if (compressed.size() != d.compressed_len) return fail(codec_error(Kind::CompressedSizeMismatch));
  // Bytes that differ from the descriptor's digest stop here and never reach zlib.
  if (sodium_memcmp(sha256(compressed).data(), d.sha256.data(), 32) != 0) {
    return fail(codec_error(Kind::DigestMismatch));
  }

  Bytes output;  // the decoded record: zeroed when released, also on success
  // The length comes from the descriptor, so a large claim alone reserves no more than
  // kInitialReserve.
  output.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(d.decoded_len, kInitialReserve)));
  {
    // The inner block releases the inflater and wipes its scratch block before the record is
    // parsed.
    Inflater inflater;
    if (inflateInit(&inflater.stream) != Z_OK)
      return fail(zlib_error(Kind::DecompressionFailed, Z_STREAM_ERROR));
    inflater.ready = true;
    Bytes scratch(kScratchBytes);
    inflater.stream.next_in = const_cast<Bytef*>(compressed.data());
    inflater.stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      inflater.stream.next_out = scratch.data();
      inflater.stream.avail_out = static_cast<uInt>(scratch.size());
      const uInt in_before = inflater.stream.avail_in;
      status = inflate(&inflater.stream, inflater.stream.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is let through because it only means this call could not progress; the stall
      // test below decides whether that is final.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        return fail(zlib_error(Kind::DecompressionFailed, status));
      }
      const std::size_t produced = scratch.size() - inflater.stream.avail_out;
      // Checked before the append. With a decoded_len of 40,000, a first pass of 32,768 bytes
      // leaves room for 7,232; one more byte is refused.
      if (output.size() + produced > d.decoded_len) {
        return fail(codec_error(output.size() + produced > kMaxSnapshotDecodedBytes
                                    ? Kind::DecodedTooLarge
                                    : Kind::DecodedSizeMismatch));
      }
      output.insert(output.end(), scratch.data(), scratch.data() + produced);
      // A truncated stream uses up its input without reaching Z_STREAM_END. Without this exit, a
      // pass that neither reads nor writes would repeat forever.
      if (status != Z_STREAM_END && produced == 0 && inflater.stream.avail_in == in_before) {
        return fail(zlib_error(Kind::DecompressionFailed, Z_BUF_ERROR));
      }
    }
    if (output.size() != d.decoded_len) return fail(codec_error(Kind::DecodedSizeMismatch));
    // Input left after the end of the stream is extra data behind it.
    if (inflater.stream.avail_in != 0) return fail(codec_error(Kind::TrailingCompressedData));
  }

  // The product is taken in 64 bits. If the size cannot be read, this test is skipped and the full
  // read below runs on the same bytes.
  if (auto size = read_snapshot_grid_size(output);
      size && std::uint64_t{size->cols} * size->rows > max_grid_cells) {
    SnapshotCodecError error{Kind::InvalidSnapshot};
    error.validation = SnapshotValidationError::InvalidDimensions;
    return fail(error);
  }
  auto record = read_terminal_snapshot(output);
  if (!record) {
    SnapshotCodecError error{Kind::InvalidRecord};
    error.record = record.error();
    return fail(error);
  }
  // The second part of the result is what remains after the record; it must be empty.
  if (!record->second.empty()) return fail(codec_error(Kind::TrailingRecordData));
  // A matching digest only shows the bytes are those described, so the content is still validated
  // as it was when encoding.
  if (auto ok = validate_terminal_snapshot(record->first); !ok) {
    SnapshotCodecError error{Kind::InvalidSnapshot};
    error.validation = ok.error();
    return fail(error);
  }
  return std::move(record->first);
}

std::uint32_t snapshot_chunk_count(std::uint64_t compressed_len) {
  // Rounds up: 150,000 bytes give 215,535 / 65,536 = 3 chunks, while exactly 131,072 give 2.
  return static_cast<std::uint32_t>((compressed_len + kSnapshotChunkBytes - 1) / kSnapshotChunkBytes);
}

std::span<const std::uint8_t> snapshot_chunk(std::span<const std::uint8_t> compressed, std::uint32_t index) {
  const std::size_t start = std::size_t{index} * kSnapshotChunkBytes;
  // For 150,000 bytes, index 2 starts at 131,072 and yields 18,928 bytes; index 3 starts past the
  // end and yields an empty span.
  if (start >= compressed.size()) return {};
  return compressed.subspan(start, std::min(kSnapshotChunkBytes, compressed.size() - start));
}

expected<SnapshotAssembly, SnapshotCodecError> begin_snapshot_assembly(const SnapshotDescriptor& descriptor) {
  if (auto ok = check_descriptor_sizes(descriptor); !ok) return fail(ok.error());
  SnapshotAssembly assembly;
  assembly.expected_len = descriptor.compressed_len;
  assembly.chunk_count = snapshot_chunk_count(descriptor.compressed_len);
  // Reserving the full length keeps later inserts from reallocating, which would leave received
  // bytes behind in a freed block that this plain vector does not wipe.
  assembly.buffer.reserve(static_cast<std::size_t>(descriptor.compressed_len));
  return assembly;
}

expected<void, SnapshotCodecError> accept_snapshot_chunk(SnapshotAssembly& assembly,
                                                         std::uint32_t chunk_index,
                                                         std::span<const std::uint8_t> data) {
  // A repeated or skipped chunk fails here. Once all chunks are in, the next index passes this
  // line but fails the count check below.
  if (chunk_index != assembly.received_chunks) return fail(codec_error(Kind::ChunkOutOfOrder));
  if (chunk_index >= assembly.chunk_count) return fail(codec_error(Kind::InvalidChunkCount));
  const std::uint64_t received = assembly.buffer.size();
  if (received + data.size() > assembly.expected_len) return fail(codec_error(Kind::InvalidChunkSize));
  const bool last = chunk_index + 1 == assembly.chunk_count;
  // Every chunk but the last must be full. For 150,000 bytes, chunks 0 and 1 need 65,536 each and
  // chunk 2 needs 150,000 - 131,072 = 18,928. The check above keeps the subtraction from going
  // below zero.
  const std::uint64_t wanted = last ? assembly.expected_len - received : kSnapshotChunkBytes;
  if (data.empty() || data.size() != wanted) return fail(codec_error(Kind::InvalidChunkSize));
  assembly.buffer.insert(assembly.buffer.end(), data.begin(), data.end());
  ++assembly.received_chunks;
  return {};
}

expected<std::vector<std::uint8_t>, SnapshotCodecError> take_snapshot_buffer(SnapshotAssembly& assembly) {
  if (assembly.received_chunks != assembly.chunk_count || assembly.buffer.size() != assembly.expected_len) {
    // Taking too early discards the received bytes but leaves the counters alone, so start over
    // with a new assembly.
    wipe_vector(assembly.buffer);
    return fail(codec_error(Kind::IncompleteChunks));
  }
  // Moves the bytes out, so a second take from an assembly made by begin_snapshot_assembly finds
  // an empty buffer and reports IncompleteChunks.
  return std::move(assembly.buffer);
}

}  // namespace velbrin::relay
