// The cost per byte of sequences that change a whole screen at once (erase, fill, insert, delete,
// scroll, switch screens), on a common screen and on the largest grid a live-share joiner takes,
// side by side with libvterm fed the same bytes in the same pieces.

#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "vt/output_feed.h"
#include "vterm_support/vterm_peer.h"

namespace {

using namespace velbrin;
using Clock = std::chrono::steady_clock;

struct Sequence {
  const char* name;
  std::string_view bytes;
};

constexpr Sequence kSequences[] = {
    {"ED 2", "\x1b[2J"},         {"DECALN + ED 2", "\x1b#8\x1b[2J"}, {"IL 65535", "\x1b[65535L"},
    {"DL 65535", "\x1b[65535M"}, {"SU 65535", "\x1b[65535S"},        {"?1049 h/l", "\x1b[?1049h\x1b[?1049l"},
};

struct Grid {
  int columns;
  int rows;
};

// A common pane, and 2^20 cells as a joiner may be given.
constexpr Grid kGrids[] = {{200, 60}, {4096, 256}};

// Each side is fed a piece of whole copies of the sequence at a time until this long has passed.
constexpr double kSecondsPerSide = 0.25;
constexpr std::size_t kPieceBytes = 256;

std::string piece_of(std::string_view sequence) {
  std::string piece;
  while (piece.size() < kPieceBytes) piece += sequence;
  return piece;
}

// Microseconds per byte of `piece` fed again and again.
template <class Feed>
double microseconds_per_byte(const std::string& piece, Feed&& feed) {
  std::size_t bytes = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    feed(piece);
    bytes += piece.size();
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSecondsPerSide);
  return elapsed * 1e6 / static_cast<double>(bytes);
}

double ours(const Grid& grid, const std::string& piece) {
  auto shared =
      vt::make_locked_screen(static_cast<std::uint16_t>(grid.columns), static_cast<std::uint16_t>(grid.rows));
  vt::Terminal terminal(shared);
  return microseconds_per_byte(piece, [&](std::string_view bytes) {
    vt::feed_terminal_output(terminal, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  });
}

double theirs(const Grid& grid, const std::string& piece) {
  bench::VtermPeer peer(grid.columns, grid.rows);
  return microseconds_per_byte(piece, [&](std::string_view bytes) { peer.feed(bytes); });
}

}  // namespace

int main() {
  std::printf(
      "cost per byte of whole-screen sequences, fed %zu bytes at a time (ratio: libvterm's cost over ours)\n",
      kPieceBytes);
  for (const Grid& grid : kGrids) {
    for (const Sequence& sequence : kSequences) {
      const std::string piece = piece_of(sequence.bytes);
      const double velbrin = ours(grid, piece);
      const double libvterm = theirs(grid, piece);
      std::printf("%-14s %4dx%-4d velbrin %10.4f us/byte   libvterm %10.4f us/byte   ratio %8.2fx\n",
                  sequence.name, grid.columns, grid.rows, velbrin, libvterm, libvterm / velbrin);
    }
  }
  return 0;
}
