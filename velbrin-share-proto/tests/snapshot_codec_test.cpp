/*
 * Tests how a terminal snapshot becomes a zlib stream with a descriptor, travels in 65536-byte
 * chunks and is turned back. Encoding yields the compressed bytes plus a descriptor holding the
 * codec version, both lengths and a SHA-256 of the compressed bytes. The receiver starts an
 * assembly from the descriptor, feeds it chunks in order, takes the buffer and decodes it against
 * the same descriptor. Decoding goes from cheap checks to costly ones: descriptor, length, digest,
 * inflating, record, snapshot rules. Most refusal tests pass the earlier stages on purpose to
 * reach one later stage.
 */
#include "relay/snapshot_codec.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"

namespace velbrin::relay {
namespace {

using Kind = SnapshotCodecError::Kind;
using testing::blank_snapshot;

// For snapshots the encoder accepts: EXPECT does not return, and the value is taken right after
// it. The message is evaluated just on failure, so error() is not asked of a success.
EncodedSnapshot encode(const TerminalSnapshot& s) {
  auto encoded = encode_terminal_snapshot(s);
  EXPECT_TRUE(encoded) << encoded.error().text();
  return std::move(*encoded);
}

// Makes streams from arbitrary bytes, which the encoder would not produce. compressBound gives the
// worst case and compress2 stores the real length in size; without the resize the unused tail
// would count as data after the stream.
std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes) {
  uLongf size = compressBound(bytes.size());
  std::vector<std::uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), bytes.size(), 6), Z_OK);
  out.resize(size);
  return out;
}

// The length and digest are true for the given bytes, so decoding gets past those two checks and
// fails at the stage a test aims for. The caller chooses the decoded length.
SnapshotDescriptor describe(std::span<const std::uint8_t> compressed, std::uint64_t decoded_len) {
  return SnapshotDescriptor{2, compressed.size(), decoded_len, sha256(compressed)};
}

TEST(SnapshotCodec, EncodeDecodeRoundTrip) {
  auto s = blank_snapshot(80, 24, 200);
  auto encoded = encode(s);
  EXPECT_EQ(encoded.descriptor.codec_version, 2);
  EXPECT_EQ(encoded.descriptor.compressed_len, encoded.compressed.size());
  EXPECT_EQ(encoded.descriptor.decoded_len, terminal_snapshot_encoded_size(s));
  EXPECT_EQ(encoded.compressed[0], 0x78);  // zlib header
  auto back = decode_terminal_snapshot(encoded.compressed, encoded.descriptor);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, s);
}

// A receiver's cap on the grid: a grid over it is refused as having invalid dimensions; one at
// it decodes.
TEST(SnapshotCodec, AGridOverTheReceiversCapIsRefused) {
  struct Case {
    std::uint16_t cols, rows;
    std::uint64_t cap;
    bool decoded;
  };
  // The cap counts cells, and equality passes: 80 x 24 is 1920, accepted at 1920 and refused at
  // 1919. 300 x 200 is 60000, over 50000.
  for (const Case& c : {Case{80, 24, 80 * 24, true}, Case{80, 24, 80 * 24 - 1, false}, Case{1, 1, 1, true},
                        Case{300, 200, 50000, false}, Case{300, 200, UINT64_MAX, true}}) {
    SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows << " under " << c.cap);
    const auto encoded = encode(blank_snapshot(c.cols, c.rows));
    auto back = decode_terminal_snapshot(encoded.compressed, encoded.descriptor, c.cap);
    ASSERT_EQ(back.has_value(), c.decoded);
    if (!back) {
      EXPECT_EQ(back.error().kind, Kind::InvalidSnapshot);
      EXPECT_EQ(back.error().validation, SnapshotValidationError::InvalidDimensions);
      EXPECT_EQ(back.error().text(), "terminal snapshot dimensions are invalid");
    }
  }
}

TEST(SnapshotCodec, TheGridSizeIsReadFromTheRecordsFirstFields) {
  // The lopsided grids would expose columns and rows read in the wrong order.
  for (const auto& [cols, rows] : {std::pair<std::uint16_t, std::uint16_t>{80, 24}, {4096, 1}, {1, 4096}}) {
    Bytes record;
    write_terminal_snapshot(blank_snapshot(cols, rows), record);
    const auto size = read_snapshot_grid_size(record);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->cols, cols);
    EXPECT_EQ(size->rows, rows);
    // Only the first fields are needed.
    EXPECT_TRUE(read_snapshot_grid_size(std::span(record).first(16)));
  }
  // Empty input gives no size and is not read past its end.
  EXPECT_FALSE(read_snapshot_grid_size({}));
}

TEST(SnapshotCodec, DescriptorChecksComeFirst) {
  const std::vector<std::uint8_t> none;
  struct Case {
    SnapshotDescriptor d;
    Kind kind;
  };
  // No compressed bytes are passed, so any error other than the size mismatch comes from the
  // descriptor alone. Version 1 with zero sizes reports the version, which is therefore looked at
  // first. The last row sits exactly on both limits, 8 MiB and 64 MiB, and gets through to the
  // comparison with the actual length.
  const std::vector<Case> cases = {
      {{1, 0, 0, {}}, Kind::UnsupportedCodecVersion},
      {{3, 10, 10, {}}, Kind::UnsupportedCodecVersion},
      {{2, 0, 10, {}}, Kind::EmptySize},
      {{2, 10, 0, {}}, Kind::EmptySize},
      {{2, 8388609, 10, {}}, Kind::CompressedTooLarge},
      {{2, 10, 67108865, {}}, Kind::DecodedTooLarge},
      {{2, 8388608, 67108864, {}}, Kind::CompressedSizeMismatch},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_terminal_snapshot(none, c.d).error().kind, c.kind);
  }
  // The same version check guards the start of an assembly, before any chunk is offered.
  EXPECT_EQ(begin_snapshot_assembly({1, 0, 0, {}}).error().kind, Kind::UnsupportedCodecVersion);
}

TEST(SnapshotCodec, CompressedBytesAreCheckedBeforeInflating) {
  auto s = blank_snapshot(20, 5, 3);
  auto encoded = encode(s);
  auto shorter = std::span(encoded.compressed).first(encoded.compressed.size() - 1);
  EXPECT_EQ(decode_terminal_snapshot(shorter, encoded.descriptor).error().kind, Kind::CompressedSizeMismatch);
  auto flipped = encoded.compressed;
  // One flipped bit keeps the length, so the digest has to catch it. The error is DigestMismatch
  // and not a decompression failure, which shows the digest is compared before zlib runs.
  flipped[flipped.size() / 2] ^= 0x04;
  EXPECT_EQ(decode_terminal_snapshot(flipped, encoded.descriptor).error().kind, Kind::DigestMismatch);
  auto d = encoded.descriptor;
  // The digest covers the compressed bytes and not the descriptor, so a wrong decoded length gets
  // as far as inflating. First it is one too many, then, after the subtraction of 2, one too few.
  d.decoded_len += 1;
  EXPECT_EQ(decode_terminal_snapshot(encoded.compressed, d).error().kind, Kind::DecodedSizeMismatch);
  d.decoded_len -= 2;
  EXPECT_EQ(decode_terminal_snapshot(encoded.compressed, d).error().kind, Kind::DecodedSizeMismatch);
}

TEST(SnapshotCodec, StreamAndRecordTrailers) {
  auto s = blank_snapshot(20, 5);
  Bytes record;
  write_terminal_snapshot(s, record);

  // The extra byte follows the end of the zlib stream but is counted in the described length and
  // digest, so the inflater has to notice it.
  auto trailing_stream = zlib_compress(record);
  trailing_stream.push_back(0);
  EXPECT_EQ(decode_terminal_snapshot(trailing_stream, describe(trailing_stream, record.size())).error().kind,
            Kind::TrailingCompressedData);

  // Here the extra byte is inside the compressed data and in the decoded length. The stream is
  // sound, and the leftover appears when the record has been read.
  Bytes longer = record;
  longer.push_back(0);
  auto with_extra = zlib_compress(longer);
  EXPECT_EQ(decode_terminal_snapshot(with_extra, describe(with_extra, longer.size())).error().kind,
            Kind::TrailingRecordData);

  auto cut = zlib_compress(record);
  // A zlib stream ends in a four-byte checksum. Cutting six bytes removes it and two bytes of the
  // data before it, so the stream never reaches its end.
  cut.resize(cut.size() - 6);
  EXPECT_EQ(decode_terminal_snapshot(cut, describe(cut, record.size())).error().kind,
            Kind::DecompressionFailed);

  // 0xAB is no zlib header: its low four bits must be 8, the deflate method, and here they are 11.
  std::vector<std::uint8_t> garbage(100, 0xAB);
  EXPECT_EQ(decode_terminal_snapshot(garbage, describe(garbage, 100)).error().kind,
            Kind::DecompressionFailed);

  // A sound stream of the stated size whose content does not read as a record.
  std::vector<std::uint8_t> junk_record(50, 0xFF);
  auto junk = zlib_compress(junk_record);
  EXPECT_EQ(decode_terminal_snapshot(junk, describe(junk, 50)).error().kind, Kind::InvalidRecord);

  auto invalid = s;
  invalid.screen.title = std::string(4097, 't');
  Bytes invalid_record;
  // Written and compressed by hand because the encoder checks a snapshot itself. The record reads
  // back well, and the title of 4097 characters is refused by the snapshot rules.
  write_terminal_snapshot(invalid, invalid_record);
  auto invalid_stream = zlib_compress(invalid_record);
  auto refused = decode_terminal_snapshot(invalid_stream, describe(invalid_stream, invalid_record.size()));
  EXPECT_EQ(refused.error().kind, Kind::InvalidSnapshot);
  EXPECT_EQ(refused.error().text(), "terminal snapshot text field is too large");
}

TEST(SnapshotCodec, EncoderRefusals) {
  auto old = blank_snapshot(4, 4);
  old.version = 1;
  auto e = encode_terminal_snapshot(old);
  EXPECT_EQ(e.error().kind, Kind::InvalidSnapshot);
  EXPECT_EQ(e.error().text(), "terminal snapshot format version is unsupported");
  // Every cell takes at least seven bytes: two grids of 4096 x 1171 cells pass 64 MiB.
  auto huge = blank_snapshot(4096, 1171);
  // 4096 x 1171 cells, two grids and seven bytes come to 67,149,824, just over the limit of
  // 67,108,864. With 1170 rows the same sum is 67,092,480 and would not be enough.
  EXPECT_EQ(encode_terminal_snapshot(std::move(huge)).error().kind, Kind::DecodedTooLarge);
}

TEST(SnapshotCodec, IncompressibleSnapshotOverTheCompressedLimit) {
  // Random hyperlink targets barely compress: 4096 links of 4096 bytes is 16 MiB of record.
  auto s = blank_snapshot(4, 4);
  // 3072 bytes become exactly 4096 base64 characters. A random character holds six bits, so
  // compression cannot get much below the 12 MiB of noise: over the 8 MiB compressed limit, while
  // the record stays under the 64 MiB decoded one.
  std::vector<std::uint8_t> noise(std::size_t{3072} * 4096);
  ASSERT_TRUE(fill_random(noise));
  for (std::size_t i = 0; i < 4096; ++i) {
    s.screen.hyperlinks.push_back(encode_base64url(std::span(noise).subspan(i * 3072, 3072)));
  }
  auto e = encode_terminal_snapshot(std::move(s));
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().kind, Kind::CompressedTooLarge);
}

TEST(SnapshotCodec, ChunkingAndReassembly) {
  // The count is the length divided by 65536, rounded up, so one byte past a full chunk needs
  // another.
  EXPECT_EQ(snapshot_chunk_count(65536), 1u);
  EXPECT_EQ(snapshot_chunk_count(65537), 2u);
  EXPECT_EQ(snapshot_chunk_count(8388608), 128u);

  // Three full chunks and a last one of 100 bytes. The decoded length of 10 below is arbitrary,
  // since nothing in this test inflates the data.
  std::vector<std::uint8_t> compressed(65536 * 3 + 100);
  for (std::size_t i = 0; i < compressed.size(); ++i) compressed[i] = static_cast<std::uint8_t>(i * 7);
  const SnapshotDescriptor d{2, compressed.size(), 10, sha256(compressed)};
  auto assembly = begin_snapshot_assembly(d);
  ASSERT_TRUE(assembly);
  EXPECT_EQ(assembly->chunk_count, 4u);
  // A refused chunk does not advance the assembly: after chunk 1 comes too early and chunk 0 one
  // byte short, the full chunk 0 is still accepted.
  EXPECT_EQ(accept_snapshot_chunk(*assembly, 1, snapshot_chunk(compressed, 1)).error().kind,
            Kind::ChunkOutOfOrder);
  EXPECT_EQ(accept_snapshot_chunk(*assembly, 0, snapshot_chunk(compressed, 0).first(65535)).error().kind,
            Kind::InvalidChunkSize);
  ASSERT_TRUE(accept_snapshot_chunk(*assembly, 0, snapshot_chunk(compressed, 0)));
  // A chunk sent twice is out of order, because the assembly now expects number 1.
  EXPECT_EQ(accept_snapshot_chunk(*assembly, 0, snapshot_chunk(compressed, 0)).error().kind,
            Kind::ChunkOutOfOrder);
  ASSERT_TRUE(accept_snapshot_chunk(*assembly, 1, snapshot_chunk(compressed, 1)));
  ASSERT_TRUE(accept_snapshot_chunk(*assembly, 2, snapshot_chunk(compressed, 2)));
  // The last chunk must have exactly the 100 bytes that remain; an empty one does not end the
  // assembly early.
  EXPECT_EQ(accept_snapshot_chunk(*assembly, 3, {}).error().kind, Kind::InvalidChunkSize);
  ASSERT_TRUE(accept_snapshot_chunk(*assembly, 3, snapshot_chunk(compressed, 3)));
  // All four chunks are in, so index 4 is past the count and gets an error of its own instead of
  // ChunkOutOfOrder.
  EXPECT_EQ(accept_snapshot_chunk(*assembly, 4, std::vector<std::uint8_t>(1)).error().kind,
            Kind::InvalidChunkCount);
  auto buffer = take_snapshot_buffer(*assembly);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(*buffer, compressed);
}

TEST(SnapshotCodec, IncompleteAssemblyIsZeroed) {
  std::vector<std::uint8_t> compressed(65536 * 4, 0x5A);
  auto assembly = begin_snapshot_assembly(SnapshotDescriptor{2, compressed.size(), 10, {}});
  ASSERT_TRUE(assembly);
  // Three of the four chunks, filled with a nonzero byte so that clearing can be seen.
  for (std::uint32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(accept_snapshot_chunk(*assembly, i, snapshot_chunk(compressed, i)));
  // Taken before the failing call, so that the same memory can be looked at afterwards.
  const std::uint8_t* data = assembly->buffer.data();
  EXPECT_EQ(take_snapshot_buffer(*assembly).error().kind, Kind::IncompleteChunks);
  // The buffer keeps its allocation after the failure; every received byte is zero now.
  ASSERT_EQ(assembly->buffer.data(), data);
  // Reads through the old pointer, which is valid because the assertion above has shown that the
  // buffer did not move. ASSERT stops at the first byte that is not zero.
  for (std::size_t i = 0; i < 3 * 65536; ++i) ASSERT_EQ(data[i], 0) << i;
}

TEST(SnapshotCodec, ChunkedSnapshotEndToEnd) {
  auto s = blank_snapshot(240, 70, 1000);
  // Vary the text so that it does not compress into a single chunk.
  std::vector<std::uint8_t> noise(240 * 1000);
  ASSERT_TRUE(fill_random(noise));
  for (std::size_t l = 0; l < 1000; ++l) {
    for (std::size_t c = 0; c < 240; ++c) {
      // Gives one of 90 printable characters, '!' to 'z'. That is over six bits per cell, so
      // 240,000 cells need about 180,000 bytes or more, well past one chunk.
      s.screen.primary_scrollback.lines[l][c].ch = U'!' + noise[l * 240 + c] % 90;
    }
  }
  auto encoded = encode(s);
  const std::uint32_t chunks = snapshot_chunk_count(encoded.descriptor.compressed_len);
  // Guards the purpose of the test: with a single chunk, reassembly would prove little.
  ASSERT_GT(chunks, 1u);
  auto assembly = begin_snapshot_assembly(encoded.descriptor);
  ASSERT_TRUE(assembly);
  for (std::uint32_t i = 0; i < chunks; ++i) {
    ASSERT_TRUE(accept_snapshot_chunk(*assembly, i, snapshot_chunk(encoded.compressed, i)));
  }
  auto buffer = take_snapshot_buffer(*assembly);
  ASSERT_TRUE(buffer);
  // Uses the sender's descriptor, so the digest and both lengths are checked against the
  // reassembled bytes.
  auto back = decode_terminal_snapshot(*buffer, encoded.descriptor);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, s);
}

}  // namespace
}  // namespace velbrin::relay
