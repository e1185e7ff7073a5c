#pragma once

// The one numbering the isolated GUI's action trace and input trace share, so that their lines
// read in the order they happened; each trace keeps its own budget of lines.

#include <cstdint>
#include <mutex>

namespace velbrin::runtime {

class TraceSequence {
 public:
  // 1 first, then one more on every call.
  std::uint64_t next() {
    std::lock_guard guard(lock_);
    return ++last_;
  }

 private:
  std::mutex lock_;
  std::uint64_t last_ = 0;
};

// The process's numbering, created on first use.
TraceSequence& trace_sequence();

}  // namespace velbrin::runtime
