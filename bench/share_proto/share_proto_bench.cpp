// Relay protocol hot paths: sealing and opening frames, control messages, snapshot encoding.
#include <benchmark/benchmark.h>

#include "relay/control_message.h"
#include "relay/sealed_frame.h"
#include "relay/snapshot_codec.h"

namespace {

using namespace velbrin::relay;

// These are made once, before main runs, and shared by the benchmarks below, so key and id
// generation is never timed.
const RoomKey kKey = *generate_room_key();
const ShareId kRoom = *generate_share_id();
const ShareId kJoiner = *generate_share_id();

// Seal, encode, decode and open one payload per iteration (the whole path of one frame).
template <class Payload, class Metadata>
void seal_open_loop(benchmark::State& state, const SenderRole& sender, const SenderRole& endpoint,
                    Payload payload, Metadata metadata, std::size_t data_bytes) {
  // The map and the counter live across iterations: sequence numbers run 1, 2, 3 and so on, and
  // each frame is opened against the map as the earlier ones left it.
  RouteSequenceMap map;
  std::uint64_t sequence = 0;
  for (auto _ : state) {
    auto envelope = seal_payload(kKey, kRoom, sender, ++sequence, metadata, payload);
    auto frame = encode_sealed_frame(*envelope);
    auto decoded = decode_sealed_frame(*frame);
    auto opened = open_sealed_envelope(kKey, kRoom, endpoint, map, *decoded);
    if (!opened) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(opened);
  }
  // The rate counts payload bytes once per iteration, without the frame's overhead, although each
  // payload is both sealed and opened.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data_bytes));
}

void BM_SealOpenTerminalOutput4KiB(benchmark::State& state) {
  // One n sets the payload's size, the length stated in the route metadata and the bytes reported,
  // so the three cannot drift apart.
  const std::size_t n = 4096;
  seal_open_loop(state, HostRole{}, JoinerRole{kJoiner}, payload::TerminalOutput{1, Bytes(n, 'o')},
                 route::TerminalOutput{1, static_cast<std::uint32_t>(n)}, n);
}
BENCHMARK(BM_SealOpenTerminalOutput4KiB);

// The largest payload a valid frame carries in practice: 256 KiB of terminal input.
void BM_SealOpenTerminalInput256KiB(benchmark::State& state) {
  const std::size_t n = 262144;
  // The direction is the reverse of the output benchmark: the joiner seals and the host opens.
  seal_open_loop(state, JoinerRole{kJoiner}, HostRole{}, payload::TerminalInput{Bytes(n, 'i')},
                 route::TerminalInput{static_cast<std::uint32_t>(n)}, n);
}
BENCHMARK(BM_SealOpenTerminalInput256KiB);

// The cipher alone over a whole frame's worth of plaintext (4 KiB and 512 KiB frames).
void BM_SealOpenCipherFrame(benchmark::State& state) {
  const std::size_t frame = static_cast<std::size_t>(state.range(0));
  // The frame size must exceed the tag plus 100, or the unsigned subtraction wraps to a huge
  // length. With Poly1305's 16-byte tag, a 4096-byte frame leaves 3980 bytes of plaintext.
  const std::vector<std::uint8_t> plaintext(frame - kSealTagBytes - 100, 'p');
  const std::vector<std::uint8_t> aad(105, 'a');
  std::array<std::uint8_t, kSealNonceBytes> nonce{};
  for (auto _ : state) {
    (void)fill_random(nonce);
    // The nonce is refilled on every pass, so drawing random bytes is part of the time. Decryption
    // needs the same key, nonce and associated data, or the tag check fails.
    auto sealed = xchacha20_poly1305_encrypt(kKey, nonce, aad, plaintext);
    auto opened = xchacha20_poly1305_decrypt(kKey, nonce, aad, *sealed);
    if (!opened) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(opened);
  }
  // Counts whole frames, not the slightly shorter plaintext.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame));
}
BENCHMARK(BM_SealOpenCipherFrame)->Arg(4096)->Arg(524288);

ControlWireV1 sample_control() {
  return control::HostOpenOk{{kRoom, *generate_share_token(), *generate_share_token(), 16}};
}

void BM_ControlEncode(benchmark::State& state) {
  const ControlWireV1 message = sample_control();
  for (auto _ : state) benchmark::DoNotOptimize(write_control_message(message));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlEncode);

void BM_ControlDecode(benchmark::State& state) {
  // Encoded once outside the loop, so only parsing is timed.
  const std::string text = *write_control_message(sample_control());
  for (auto _ : state) benchmark::DoNotOptimize(parse_control_message(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlDecode);

void BM_ControlPresenceDecode(benchmark::State& state) {
  control::PresenceChanged presence{{kRoom, {}}};
  // Eight clients with ids of their own give the parser a repeated part to work through, which the
  // message of sample_control lacks.
  for (int i = 0; i < 8; ++i) presence.clients.push_back({*generate_share_id(), ClientPhase::Active});
  const std::string text = *write_control_message(presence);
  for (auto _ : state) benchmark::DoNotOptimize(parse_control_message(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlPresenceDecode);

// A 240 x 70 terminal whose 10,000 history rows were exported: the snapshot keeps the newest
// 1,000 of them. Text varies like shell output (words, prompts, colours).
TerminalSnapshot sample_snapshot() {
  const std::uint16_t cols = 240, rows = 70;
  TerminalSnapshot s;
  s.terminal_seq = 10000;
  s.cols = cols;
  s.rows = rows;
  static const char* kWords[] = {
      "src/",          "main.rs",    "cargo", "build", "warning:", "unused", "variable", "-->",
      "error[E0308]:", "mismatched", "types", "$",     "git",      "status", "modified:"};
  // The fixed seed makes every call build the same snapshot, so the encode and decode benchmarks
  // work on the same data and the sizes can be compared between runs.
  std::uint32_t seed = 1;
  // A linear congruential generator that relies on unsigned wrap-around at 2^32. Its lowest bits
  // repeat quickly, so the callers shift them away before taking a remainder.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  auto line = [&](std::size_t n) {
    std::vector<Cell> cells(cols);
    std::size_t c = 0;
    while (c < n && c < cols) {
      // The 15 is the length of kWords and has to change with it.
      const char* word = kWords[(next() >> 8) % 15];
      const Color fg = (next() >> 9) % 4 == 0
                           ? Color(PaletteColor{static_cast<std::uint8_t>((next() >> 5) % 16)})
                           : Color(DefaultColor{});
      // Only the grid's width stops a word, so the last one may run past n.
      for (const char* p = word; *p && c < cols; ++p, ++c) {
        cells[c].ch = static_cast<unsigned char>(*p);
        cells[c].fg = fg;
      }
      // Leaves one default cell between words. c may end at cols + 1, which the outer test handles
      // before any cell is touched.
      ++c;
    }
    return cells;
  };
  auto grid = [&] {
    ScreenGrid g;
    for (std::uint16_t r = 0; r < rows; ++r) {
      // The length is 0 to 239, so a row may be blank, but line() always returns all 240 cells and
      // the grid stays rectangular. The first draw is 1103527590; shifted right by 7 it is
      // 8621309, which modulo 240 gives 29.
      auto cells = line((next() >> 7) % cols);
      g.cells.insert(g.cells.end(), cells.begin(), cells.end());
    }
    g.wrapped.assign(rows, false);
    // The last row's index, 69, not a count.
    g.scroll_bottom = rows - 1;
    return g;
  };
  s.screen.primary = grid();
  s.screen.alternate = grid();
  s.screen.scrollback_limit = 10000;
  for (std::size_t i = 0; i < kMaxSnapshotScrollbackLines; ++i) {
    // A line and its wrap flag are added together to keep both lists the same length.
    s.screen.primary_scrollback.lines.push_back(line((next() >> 7) % cols));
    s.screen.primary_scrollback.wrapped.push_back(false);
  }
  s.screen.tab_stops.assign(cols, false);
  return s;
}

void BM_SnapshotEncode240x70(benchmark::State& state) {
  const TerminalSnapshot snapshot = sample_snapshot();
  std::size_t compressed = 0, decoded = 0;
  for (auto _ : state) {
    auto encoded = encode_terminal_snapshot(snapshot);
    if (!encoded) state.SkipWithError("encode failed");
    // Every pass encodes the same snapshot, so the last pass's sizes stand for all. Set against
    // record_bytes, the length before compression, they give the compression ratio.
    compressed = encoded->compressed.size();
    decoded = encoded->descriptor.decoded_len;
  }
  state.counters["compressed_bytes"] = static_cast<double>(compressed);
  state.counters["record_bytes"] = static_cast<double>(decoded);
}
BENCHMARK(BM_SnapshotEncode240x70)->Unit(benchmark::kMillisecond);

void BM_SnapshotDecode240x70(benchmark::State& state) {
  // The descriptor belongs to this very encoding, and decoding takes both.
  const auto encoded = *encode_terminal_snapshot(sample_snapshot());
  for (auto _ : state) {
    auto snapshot = decode_terminal_snapshot(encoded.compressed, encoded.descriptor);
    if (!snapshot) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_SnapshotDecode240x70)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
