// The cost per byte of sequences that change a whole screen at once (erase, fill, insert, delete,
// scroll, switch screens, scroll between side margins), on a common screen and on the largest grid
// a live-share joiner takes, side by side with libvterm fed the same bytes in the same pieces.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vt/output_feed.h"
#include "vterm_support/vterm_peer.h"

namespace {

using namespace velbrin;
using Clock = std::chrono::steady_clock;

struct Grid {
  int columns;
  int rows;
};

// Where the cursor stands before the first piece, once the screen is set up.
enum class Cursor { Home, Top, Bottom };

struct Sequence {
  const char* name;
  std::string_view bytes;
  // Side margins from the third column to the middle one over a screen of text, instead of a
  // blank screen without them.
  bool margins = false;
  Cursor cursor = Cursor::Home;
  // Every row of our screen read after each piece, as a pane drawn that often reads them: cells
  // a scroll moves only when read are counted. libvterm's side moves them at once, unread.
  bool read = false;
};

constexpr Sequence kSequences[] = {
    {"ED 2", "\x1b[2J"},
    {"DECALN + ED 2", "\x1b#8\x1b[2J"},
    {"IL 65535", "\x1b[65535L"},
    {"DL 65535", "\x1b[65535M"},
    {"SU 65535", "\x1b[65535S"},
    {"?1049 h/l", "\x1b[?1049h\x1b[?1049l"},
    {"margins SU", "\x1b[S", true},
    {"margins SD", "\x1b[T", true},
    {"margins SU 65535", "\x1b[65535S", true},
    {"margins SD 65535", "\x1b[65535T", true},
    {"margins IL", "\x1b[L", true, Cursor::Top},
    {"margins DL", "\x1b[M", true, Cursor::Top},
    {"margins IL 65535", "\x1b[65535L", true, Cursor::Top},
    {"margins DL 65535", "\x1b[65535M", true, Cursor::Top},
    {"margins SD + ED 2", "\x1b[T\x1b[2J", true},
    {"margins SD, read", "\x1b[T", true, Cursor::Home, true},
    {"margins SD 65535, read", "\x1b[65535T", true, Cursor::Home, true},
    {"margins IND",
     "\x1b"
     "D",
     true, Cursor::Bottom},
};

// What both sides are fed once before the pieces: the screen of text and the margins, and the
// cursor inside them.
std::string setup_of(const Sequence& sequence, const Grid& grid) {
  std::string setup;
  if (sequence.margins) setup = "\x1b#8\x1b[?69h\x1b[3;" + std::to_string(grid.columns / 2) + "s";
  if (sequence.cursor == Cursor::Top) setup += "\x1b[1;3H";
  if (sequence.cursor == Cursor::Bottom) setup += "\x1b[" + std::to_string(grid.rows) + ";3H";
  return setup;
}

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

// Reads every cell of the screen shown, under its lock.
void read_screen(vt::LockedScreen& shared) {
  const std::lock_guard lock(shared.mutex);
  const vt::ScreenGrid& grid = std::as_const(shared.screen).active_grid();
  std::uint32_t seen = 0;
  for (std::uint16_t r = 0; r < grid.rows; ++r) seen += grid.row_cells(r).back().ch;
  volatile std::uint32_t sink = seen;
  (void)sink;
}

double ours(const Grid& grid, const Sequence& sequence, const std::string& setup, const std::string& piece) {
  auto shared =
      vt::make_locked_screen(static_cast<std::uint16_t>(grid.columns), static_cast<std::uint16_t>(grid.rows));
  vt::Terminal terminal(shared);
  const auto feed = [&](std::string_view bytes) {
    vt::feed_terminal_output(terminal, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (sequence.read) read_screen(*shared);
  };
  feed(setup);
  return microseconds_per_byte(piece, feed);
}

double theirs(const Grid& grid, const std::string& setup, const std::string& piece) {
  bench::VtermPeer peer(grid.columns, grid.rows);
  peer.feed(setup);
  return microseconds_per_byte(piece, [&](std::string_view bytes) { peer.feed(bytes); });
}

}  // namespace

int main() {
  std::printf(
      "cost per byte of whole-screen sequences, fed %zu bytes at a time (ratio: libvterm's cost over ours)\n",
      kPieceBytes);
  for (const Grid& grid : kGrids) {
    for (const Sequence& sequence : kSequences) {
      const std::string setup = setup_of(sequence, grid);
      const std::string piece = piece_of(sequence.bytes);
      const double velbrin = ours(grid, sequence, setup, piece);
      const double libvterm = theirs(grid, setup, piece);
      std::printf("%-22s %4dx%-4d velbrin %10.4f us/byte   libvterm %10.4f us/byte   ratio %8.2fx\n",
                  sequence.name, grid.columns, grid.rows, velbrin, libvterm, libvterm / velbrin);
    }
  }
  return 0;
}
