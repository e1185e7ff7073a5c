#pragma once

// libvterm as the peer the terminal benchmarks compare with: a screen fed the same bytes as ours,
// with the bounded history a host program has to keep for it (libvterm keeps none).

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include <vterm.h>

namespace velbrin::bench {

class VtermPeer {
 public:
  // History rows kept, as many as our screens keep by default.
  static constexpr std::size_t kHistoryRows = 10000;

  VtermPeer(int columns, int rows);
  ~VtermPeer();
  VtermPeer(const VtermPeer&) = delete;
  VtermPeer& operator=(const VtermPeer&) = delete;

  void feed(std::string_view bytes);

 private:
  static int push_line(int cols, const VTermScreenCell* cells, void* user);

  VTerm* vt_;
  std::deque<std::vector<VTermScreenCell>> history_;
};

}  // namespace velbrin::bench
