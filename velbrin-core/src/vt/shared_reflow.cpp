#include "vt/shared_reflow.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/expected.h"

namespace velbrin::vt {
namespace {

// Copied per hold of the lock: about a millisecond's worth of grid cells, or of history rows (as
// many as hold this many stored cells, and no more than kSliceRows).
constexpr std::size_t kSliceCells = std::size_t{1} << 18;
constexpr std::size_t kSliceRows = 1024;
// Starts on a copy before the re-wrap is done under the lock, when the screen keeps changing.
constexpr int kCopyAttempts = 3;

// The parts of a screen that are copied a slice at a time, or not at all: the alternate history,
// which a re-wrap leaves alone, and the spare row storage.
struct SetAside {
  HistoryRows primary_scrollback;
  WrapFlags primary_scrollback_wrapped;
  HistoryRows alternate_scrollback;
  WrapFlags alternate_scrollback_wrapped;
  std::vector<std::vector<Cell>> spare_history_storage;
  std::vector<Cell> primary_cells;
  std::vector<Cell> alternate_cells;
};

void swap_aside(TerminalScreen& screen, SetAside& aside) {
  std::swap(screen.primary_scrollback, aside.primary_scrollback);
  std::swap(screen.primary_scrollback_wrapped, aside.primary_scrollback_wrapped);
  std::swap(screen.alternate_scrollback, aside.alternate_scrollback);
  std::swap(screen.alternate_scrollback_wrapped, aside.alternate_scrollback_wrapped);
  std::swap(screen.spare_history_storage, aside.spare_history_storage);
  std::swap(screen.primary.cells, aside.primary_cells);
  std::swap(screen.alternate.cells, aside.alternate_cells);
}

struct Copy {
  TerminalScreen screen;
  std::uint64_t stamp = 0;  // the change counter of the screen it was copied from
};

// Copies [0, count) a slice at a time, each under the lock: `copy_slice(live, from)` copies the
// slice from `from` and returns its end. False when the screen changed in between.
template <class CopySlice>
bool copy_slices(LockedScreen& shared, const Copy& copy, std::size_t count,
                 const std::function<void()>& unlocked, CopySlice&& copy_slice) {
  for (std::size_t from = 0; from < count;) {
    if (unlocked) unlocked();
    std::lock_guard lock(shared.mutex);
    if (shared.screen.change_counter != copy.stamp) return false;
    from = copy_slice(shared.screen, from);
  }
  return true;
}

enum class NoCopy { same_size, screen_changed };

// A copy of the shared screen, its grids' cells and primary history taken a slice at a time (the
// room for them made with the lock given up).
expected<Copy, NoCopy> copy_in_slices(LockedScreen& shared, std::uint16_t cols, std::uint16_t rows,
                                      const std::function<void()>& unlocked) {
  Copy copy;
  std::size_t history_rows = 0;
  std::size_t primary_cells = 0;
  std::size_t alternate_cells = 0;
  {
    std::lock_guard lock(shared.mutex);
    TerminalScreen& live = shared.screen;
    if (live.cols == cols && live.rows == rows) return fail(NoCopy::same_size);
    SetAside aside;
    swap_aside(live, aside);
    copy.screen = live;
    swap_aside(live, aside);
    copy.stamp = live.change_counter;
    history_rows = live.primary_scrollback.size();
    primary_cells = live.primary.cells.size();
    alternate_cells = live.alternate.cells.size();
  }
  copy.screen.primary.cells.resize(primary_cells);
  copy.screen.alternate.cells.resize(alternate_cells);
  copy.screen.primary_scrollback.reserve(history_rows);
  copy.screen.primary_scrollback_wrapped.reserve(history_rows);
  const auto grid_cells = [&](ScreenGrid TerminalScreen::*grid) {
    return [&copy, grid](const TerminalScreen& live, std::size_t from) {
      const std::vector<Cell>& cells = (live.*grid).cells;
      const std::size_t end = std::min(cells.size(), from + kSliceCells);
      std::copy(cells.begin() + from, cells.begin() + end, (copy.screen.*grid).cells.begin() + from);
      return end;
    };
  };
  const auto history = [&copy](const TerminalScreen& live, std::size_t from) {
    std::size_t i = from;
    for (std::size_t cells = 0;
         i < live.primary_scrollback.size() && i - from < kSliceRows && cells < kSliceCells; ++i) {
      cells += live.primary_scrollback[i].stored();
      copy.screen.primary_scrollback.push_back(live.primary_scrollback[i]);
      copy.screen.primary_scrollback_wrapped.push_back(
          i < live.primary_scrollback_wrapped.size() ? live.primary_scrollback_wrapped[i] : 0);
    }
    return i;
  };
  const bool copied =
      copy_slices(shared, copy, primary_cells, unlocked, grid_cells(&TerminalScreen::primary)) &&
      copy_slices(shared, copy, alternate_cells, unlocked, grid_cells(&TerminalScreen::alternate)) &&
      copy_slices(shared, copy, history_rows, unlocked, history);
  if (!copied) return fail(NoCopy::screen_changed);
  return copy;
}

}  // namespace

std::optional<HistoryView> reflow_shared_screen(LockedScreen& shared, std::uint16_t cols, std::uint16_t rows,
                                                HistoryView view, const std::function<void()>& unlocked) {
  for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
    auto copy = copy_in_slices(shared, cols, rows, unlocked);
    if (!copy && copy.error() == NoCopy::same_size) return std::nullopt;
    if (!copy) continue;
    if (unlocked) unlocked();
    const HistoryView kept = resize_screen_keeping_view(copy->screen, cols, rows, view);
    {
      std::lock_guard lock(shared.mutex);
      TerminalScreen& live = shared.screen;
      if (live.change_counter != copy->stamp) continue;
      // What the copy left out, and the owner's callbacks, stay as the screen holds them.
      std::swap(copy->screen.alternate_scrollback, live.alternate_scrollback);
      std::swap(copy->screen.alternate_scrollback_wrapped, live.alternate_scrollback_wrapped);
      std::swap(copy->screen.spare_history_storage, live.spare_history_storage);
      std::swap(copy->screen.reply_callback, live.reply_callback);
      std::swap(copy->screen.clipboard_callback, live.clipboard_callback);
      std::swap(copy->screen.bell_callback, live.bell_callback);
      std::swap(copy->screen, live);
    }
    // The screen as it was goes with the copy, unlocked.
    return kept;
  }
  std::lock_guard lock(shared.mutex);
  TerminalScreen& live = shared.screen;
  if (live.cols == cols && live.rows == rows) return std::nullopt;
  return resize_screen_keeping_view(live, cols, rows, view);
}

}  // namespace velbrin::vt
