#pragma once

// Byte streams that stand for recorded terminal output, built the same way on every run.

#include <string>
#include <vector>

namespace velbrin::bench {

inline constexpr int kColumns = 120;
// The grid of the end-to-end output benchmarks.
inline constexpr int kRows = 41;

struct Workload {
  std::string name;
  std::string bytes;
  bool prefill_history = false;  // start with a full 10,000-row history
  // The screen it is fed to.
  int columns = kColumns;
  int rows = kRows;
};

// The largest grid a live-share joiner takes from a host (2^20 cells).
inline constexpr int kJoinerSide = 1024;

std::vector<Workload> build_workloads(std::size_t target_bytes);

// The mixed text of the end-to-end cat (mixed_text_block), as the tty delivers it: CR LF.
std::string mixed_text_lines(std::size_t target_bytes);

// Lines of real source text (this repository's own files), as a terminal receives them.
std::string source_text_lines(std::size_t target_bytes);

}  // namespace velbrin::bench
