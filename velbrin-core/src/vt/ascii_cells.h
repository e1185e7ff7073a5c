#pragma once

// The print path's cell writer for runs of printable ASCII in one pen: four cells (five 16-byte
// words) at a time. Built for the baseline instruction set and, on CPUs that have it, for AVX2,
// whose three-operand forms and lane blends take fewer instructions per word; both write the same
// bytes, and write_ascii_quads takes the one the CPU runs best.

#include <cstddef>
#include <cstdint>

namespace velbrin::vt {

// Four 32-bit lanes: four characters, or a cell's 16 bytes after its character.
using CellLanes = std::uint32_t __attribute__((vector_size(16)));

// Writes cells for the printable ASCII below `limit` at the start of the first `most` characters
// of `in` to `to` (each the character, then `pen`: the pen's 16 bytes as lanes), four at a time
// (eight while they come), and returns how many it wrote (a multiple of four; the rest is left
// to the caller).
std::size_t write_ascii_quads(unsigned char* to, const std::uint32_t* in, std::size_t most,
                              std::uint32_t limit, CellLanes pen);

// The builds write_ascii_quads chooses from, for tests that compare them.
std::size_t write_ascii_quads_baseline(unsigned char* to, const std::uint32_t* in, std::size_t most,
                                       std::uint32_t limit, CellLanes pen);
// Whether this CPU runs write_ascii_quads_avx2; where it does not, that is the baseline build.
bool ascii_quads_avx2_available();
std::size_t write_ascii_quads_avx2(unsigned char* to, const std::uint32_t* in, std::size_t most,
                                   std::uint32_t limit, CellLanes pen);

}  // namespace velbrin::vt
