/*
 * Collects one request line from each of many connections on a single thread, using poll. Each
 * round waits for input or the nearest deadline, reads what is ready, drops connections whose time
 * has run out, and then accepts new ones. Finished lines leave with their connection, whose
 * ownership passes to the caller.
 */
#include "session_host/line_gatherer.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"

namespace velbrin::session_host {
namespace {

// Connections taken from the listener in one round, so reading keeps its turn under a flood.
constexpr std::size_t kAcceptsPerRound = 16;
// How long the listener is left alone after the process ran out of descriptors.
constexpr std::chrono::milliseconds kListenerRest{20};

void drop(os::UniqueFd& connection) {
  shut_down(connection.get());
  connection.reset();
}

}  // namespace

LineGatherer::LineGatherer(int listener, std::chrono::milliseconds line_deadline)
    : listener_(listener), line_deadline_(line_deadline), buffer_(kReadBufferSize) {}

expected<std::vector<GatheredLine>, std::string> LineGatherer::gather(std::chrono::milliseconds wait) {
  auto now = Clock::now();
  const bool listen = now >= listener_rest_until_;
  auto until = now + wait;
  // A resting listener is not polled, as its waiting connections would wake poll at once; the wait
  // ends with the rest so that a later round can listen again.
  if (!listen) until = std::min(until, listener_rest_until_);
  std::vector<pollfd> watched;
  watched.reserve(reading_.size() + 1);
  for (const Reading& reading : reading_) {
    watched.push_back(pollfd{reading.connection.get(), POLLIN, 0});
    until = std::min(until, reading.deadline);
  }
  if (listen) watched.push_back(pollfd{listener_, POLLIN, 0});
  // Rounded up, so 0.4 ms left waits 1 ms; rounding down to 0 would spin until the deadline.
  const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(until - now);
  const int ready =
      ::poll(watched.data(), watched.size(), static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
  // An interrupted poll goes on with nothing ready, so deadlines are still enforced.
  if (ready < 0 && errno != EINTR) return fail(system_error_text(errno));

  std::vector<GatheredLine> done;
  now = Clock::now();
  std::deque<Reading> still_reading;
  for (std::size_t i = 0; i < reading_.size(); ++i) {
    Reading& reading = reading_[i];
    // watched[i] belongs to reading_[i] because both were filled in the same order, with the
    // listener last. Reading comes before the deadline check, so a line completed by this read
    // still counts.
    if (ready > 0 && watched[i].revents != 0 && read_ready(reading, done)) continue;
    if (now >= reading.deadline) {
      drop(reading.connection);
      continue;
    }
    still_reading.push_back(std::move(reading));
  }
  reading_ = std::move(still_reading);
  // Accepting waits until reading_ is rebuilt, since new entries have no place in watched.
  if (listen && ready > 0 && watched.back().revents != 0) {
    if (auto accepted = accept_waiting(now); !accepted) return fail(std::move(accepted.error()));
  }
  return done;
}

// True means the connection has left the gatherer, either handed over in done or dropped; false
// keeps it for another round.
bool LineGatherer::read_ready(Reading& reading, std::vector<GatheredLine>& done) {
  const ssize_t count = ::recv(reading.connection.get(), buffer_.data(), buffer_.size(), 0);
  if (count < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
    drop(reading.connection);
    return true;
  }
  if (count > 0) {
    const auto growth = grow_line(
        reading.line, std::string_view(buffer_.data(), static_cast<std::size_t>(count)), kRequestLineLimit);
    if (growth == LineGrowth::more) return false;
    if (growth == LineGrowth::too_long) {
      drop(reading.connection);
      return true;
    }
  }
  // A complete line, or the end of the stream, which completes whatever came.
  done.push_back(GatheredLine{std::move(reading.connection), std::move(reading.line)});
  return true;
}

expected<void, std::string> LineGatherer::accept_waiting(Clock::time_point now) {
  for (std::size_t i = 0; i < kAcceptsPerRound; ++i) {
    auto pending = take_pending_connection(listener_);
    if (!pending) return fail(std::move(pending.error()));
    if (pending->out_of_descriptors) {
      listener_rest_until_ = now + kListenerRest;
      return {};
    }
    if (!pending->connection) return {};
    // New connections join at the back and rebuilding keeps the order, so the front is the oldest;
    // it gives way to the newcomer.
    if (reading_.size() >= kReadConnections) {
      drop(reading_.front().connection);
      reading_.pop_front();
    }
    // The deadline is fixed here and not extended by later bytes, so a slow sender cannot hold its
    // place.
    reading_.push_back(Reading{std::move(*pending->connection), {}, now + line_deadline_});
  }
  return {};
}

}  // namespace velbrin::session_host
