#pragma once
// Counts the commands that may have changed saved state, so that a reader elsewhere in the
// process can show fresh state without polling.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>

namespace velbrin::orchestrator_web {

class ChangeSignal {
 public:
  // A changing command has ended, whatever its answer: a failed one may still have saved.
  void note();
  // The host has stopped: every wait ends.
  void close();
  // Waits until more changes than `seen` were noted and gives their count, also after the signal
  // closed; none once it is closed with nothing past `seen`, or once `stop` is requested.
  std::optional<std::uint64_t> wait_past(std::uint64_t seen, std::stop_token stop);

 private:
  std::mutex lock_;
  std::condition_variable_any changed_;
  std::uint64_t count_ = 0;
  bool closed_ = false;
};

}  // namespace velbrin::orchestrator_web
