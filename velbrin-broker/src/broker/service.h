#pragma once

// The relay broker as an in-process service: `serve_broker` runs the broker on a bound listener
// until its stop signal fires (or the signal's sending side is dropped).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/expected.h"
#include "base/io_error.h"
#include "broker/address.h"
#include "broker/config.h"

namespace velbrin::broker {

struct StopState;

// A bound, listening TCP socket. Closed when dropped unless handed to `serve_broker`.
class BrokerListener {
 public:
  BrokerListener() = default;
  BrokerListener(int fd, SocketAddress address) : fd_(fd), address_(address) {}
  BrokerListener(BrokerListener&& other) noexcept;
  BrokerListener& operator=(BrokerListener&& other) noexcept;
  BrokerListener(const BrokerListener&) = delete;
  BrokerListener& operator=(const BrokerListener&) = delete;
  ~BrokerListener();

  const SocketAddress& address() const { return address_; }
  int release();

 private:
  int fd_ = -1;
  SocketAddress address_;
};

// Binds and listens on the address; port 0 lets the operating system choose.
IoResult<BrokerListener> bind_broker_listener(const SocketAddress& address);

class BrokerStopToken;

// The sending side of the one-shot stop signal. Dropping it stops the broker too.
class BrokerStopSource {
 public:
  BrokerStopSource(BrokerStopSource&&) noexcept = default;
  BrokerStopSource& operator=(BrokerStopSource&&) noexcept;
  ~BrokerStopSource();
  void request_stop();

 private:
  friend std::pair<BrokerStopSource, BrokerStopToken> make_broker_stop();
  explicit BrokerStopSource(std::shared_ptr<StopState> state) : state_(std::move(state)) {}
  std::shared_ptr<StopState> state_;
};

class BrokerStopToken {
 public:
  // Runs the callback once when the stop fires (at once if it already has); replaces any earlier one.
  void on_stop(std::function<void()> callback) const;
  void clear_callback() const;

 private:
  friend std::pair<BrokerStopSource, BrokerStopToken> make_broker_stop();
  explicit BrokerStopToken(std::shared_ptr<StopState> state) : state_(std::move(state)) {}
  std::shared_ptr<StopState> state_;
};

std::pair<BrokerStopSource, BrokerStopToken> make_broker_stop();

struct BrokerServeError {
  IoError io;
  std::optional<BrokerConfigError> config;  // set for a configuration that failed validation

  std::string text() const { return io.message; }
};

expected<void, BrokerServeError> serve_broker(BrokerListener listener, BrokerConfig config,
                                              BrokerStopToken stop);

}  // namespace velbrin::broker
