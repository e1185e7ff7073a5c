#pragma once

// Waits on a live share broker connection for one control message of a given kind, passing over
// binary frames and other control messages. A message the relay protocol cannot read is a fault
// of the broker or the peer, so it fails the wait.

#include <chrono>
#include <stdexcept>
#include <string>
#include <variant>

#include "relay/control_message.h"
#include "share_engine/broker_connection.h"

namespace velbrin::testing_support {

template <class T>
T expect_control(share_engine::BrokerConnection& connection) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto message = connection.wait_message(until);
    if (!message) throw std::runtime_error("no control message arrived");
    if (message->kind != share_engine::BrokerMessage::Kind::Text) continue;
    auto parsed = relay::parse_control_message(std::string(message->data.begin(), message->data.end()));
    if (!parsed) throw std::runtime_error("unparsable control message");
    if (auto* wanted = std::get_if<T>(&*parsed)) return *wanted;
  }
}

}  // namespace velbrin::testing_support
