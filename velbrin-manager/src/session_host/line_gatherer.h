#pragma once

// Reads the request lines of many connections at once on the host thread, so that a client that
// connects and says nothing holds a descriptor for a while but never a worker.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "base/expected.h"
#include "os/unique_fd.h"

namespace velbrin::session_host {

// Connections read at once; a new one beyond this many closes the one waiting longest.
inline constexpr std::size_t kReadConnections = 64;

// A connection whose request line has arrived whole (or whose client ended its stream).
struct GatheredLine {
  os::UniqueFd connection;
  std::string line;
};

class LineGatherer {
 public:
  // `listener` stays owned by the caller. Each connection has `line_deadline` from its accept
  // to deliver its whole line.
  LineGatherer(int listener, std::chrono::milliseconds line_deadline);

  // Waits up to `wait` for new connections and bytes; gives the lines completed meanwhile. A line
  // that is late, too long or unreadable closes its connection without a reply. Fails only when
  // the listener is broken.
  expected<std::vector<GatheredLine>, std::string> gather(std::chrono::milliseconds wait);

  std::size_t reading() const { return reading_.size(); }

 private:
  struct Reading {
    os::UniqueFd connection;
    std::string line;
    std::chrono::steady_clock::time_point deadline;
  };
  using Clock = std::chrono::steady_clock;

  // Reads what one ready connection has; true when it is finished with (line complete or dropped).
  bool read_ready(Reading& reading, std::vector<GatheredLine>& done);
  expected<void, std::string> accept_waiting(Clock::time_point now);

  int listener_;
  std::chrono::milliseconds line_deadline_;
  std::deque<Reading> reading_;  // oldest first
  // After a descriptor shortage the listener is left alone for a moment instead of spinning on it.
  Clock::time_point listener_rest_until_{};
  std::vector<char> buffer_;
};

}  // namespace velbrin::session_host
