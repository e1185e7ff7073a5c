#pragma once

// A relay broker served by a child process on a loopback port, so that a benchmark can read the
// broker's own resident memory from outside.

#include <sys/types.h>

#include <cstdint>

#include "broker/config.h"

namespace velbrin::broker::bench {

class BrokerChild {
 public:
  // Binds 127.0.0.1 on a port the system chooses (the listen address and public URL of `config`
  // are set here), starts serving in a child and returns once /healthz answers.
  explicit BrokerChild(BrokerConfig config);
  ~BrokerChild();
  BrokerChild(const BrokerChild&) = delete;
  BrokerChild& operator=(const BrokerChild&) = delete;

  std::uint16_t port() const { return port_; }
  std::uint64_t resident_kib() const;

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace velbrin::broker::bench
