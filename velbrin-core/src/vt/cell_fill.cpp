#include "vt/cell_fill.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velbrin::vt {
namespace {

constexpr std::size_t kBlock = 64;
using Block = std::array<Cell, kBlock>;

constexpr Block make_block(const Cell& value) {
  Block block{};
  block.fill(value);
  return block;
}

constexpr Block kDefaultBlankBlock = make_block(blank_cell());

// Uninitialised room for one block (cells are implicit-lifetime: copying bytes in creates them).
struct Scratch {
  alignas(Cell) unsigned char bytes[sizeof(Block)];
};

// A block of copies of `value`: the shared default-blank block, or one built in `scratch`.
const Cell* pattern_for(const Cell& value, Scratch& scratch) {
  if (std::memcmp(&value, kDefaultBlankBlock.data(), sizeof(Cell)) == 0) return kDefaultBlankBlock.data();
  for (std::size_t i = 0; i < kBlock; ++i)
    std::memcpy(scratch.bytes + i * sizeof(Cell), &value, sizeof(Cell));
  return reinterpret_cast<const Cell*>(scratch.bytes);
}

}  // namespace

void fill_cells(Cell* cells, std::size_t count, const Cell& value) {
  if (count < 8) {
    std::fill_n(cells, count, value);
    return;
  }
  Scratch scratch;
  const Cell* pattern = pattern_for(value, scratch);
  for (std::size_t done = 0; done < count; done += kBlock) {
    // memmove stays a library call (an inlined variable-size memcpy becomes a slow rep movs).
    std::memmove(cells + done, pattern, std::min(kBlock, count - done) * sizeof(Cell));
  }
}

namespace detail {

std::size_t trim_trailing_run(const Cell* cells, std::size_t count, const Cell& value) {
  std::size_t end = count;
  // A pattern block is only worth building when the run is longer than a cell or two.
  if (count >= 4 && std::memcmp(&cells[count - 4], &value, sizeof(Cell)) == 0) {
    Scratch scratch;
    const Cell* pattern = pattern_for(value, scratch);
    // Blocks that are byte-identical to the pattern are part of the run: whole blocks first,
    // then ever smaller ones, so that the run's start is found without a call per cell.
    for (std::size_t block = kBlock; block >= 4; block /= 4) {
      while (end >= block && std::memcmp(cells + end - block, pattern, block * sizeof(Cell)) == 0)
        end -= block;
    }
  }
  // Byte-different cells may still be equal (unused colour bytes take no part).
  while (end > 0 && (std::memcmp(&cells[end - 1], &value, sizeof(Cell)) == 0 || cells[end - 1] == value))
    --end;
  return end;
}

}  // namespace detail

}  // namespace velbrin::vt
