#pragma once

// A stand-in broker on a loopback port that says exactly what a test tells it: it upgrades
// each connection to a WebSocket by hand and then sends the frames and control messages the
// test chooses, so that answers a real broker never gives (a join_ok for another room, silence,
// a reset connection) can be played to the engines.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "relay/control_message.h"

namespace velbrin::share_engine::testing {

using namespace std::chrono_literals;

struct ScriptedMessage {
  bool text = false;
  std::vector<std::uint8_t> data;
};

// One accepted connection, after the upgrade.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(int socket) : socket_(socket) {}
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  // The next text or binary message from the client (pings are answered); none when the
  // connection ended, a close arrived, or the time ran out.
  std::optional<ScriptedMessage> read(std::chrono::milliseconds timeout = 10s);
  // The next control message, passing over binary frames; throws when none comes.
  relay::ControlWireV1 read_control(std::chrono::milliseconds timeout = 10s);
  // Until a control message of kind T arrives; throws when none comes.
  template <class T>
  T expect(std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      auto message = read_control(std::max(left, 1ms));
      if (auto* wanted = std::get_if<T>(&message)) return *wanted;
    }
  }

  void send_text(const std::string& text);
  void send_control(const relay::ControlWireV1& message);
  void send_binary(const std::vector<std::uint8_t>& bytes);
  // One piece of a text message that is never finished: the first piece starts it, every later
  // one continues it.
  void send_text_piece(const std::string& text, bool first);
  // A close frame, then the end of the stream, as a server closes.
  void send_close();
  // Ends the connection with a TCP reset, which the client reads as an error, not an end.
  void reset();

 private:
  bool fill(std::size_t wanted, std::chrono::steady_clock::time_point until);
  void send_frame(std::uint8_t opcode, const std::uint8_t* data, std::size_t size, bool final = true);

  int socket_ = -1;
  std::vector<std::uint8_t> buffer_;
};

class ScriptedBroker {
 public:
  ScriptedBroker();
  ~ScriptedBroker();
  ScriptedBroker(const ScriptedBroker&) = delete;
  ScriptedBroker& operator=(const ScriptedBroker&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url() const;
  // The next connection, upgraded; throws when none arrives in time.
  std::unique_ptr<ScriptedPeer> accept(std::chrono::milliseconds timeout = 15s);

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace velbrin::share_engine::testing
