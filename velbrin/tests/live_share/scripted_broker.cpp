/*
 * Plays the server end of a WebSocket over plain loopback sockets, on the calling test's own
 * thread. ScriptedBroker::accept waits for a connection and answers its HTTP upgrade before
 * handing out a ScriptedPeer, which then owns the socket. The peer collects incoming bytes in
 * buffer_ and cuts client frames out of it, while everything it sends is framed by send_frame.
 * Reads work against a deadline fixed when the call starts, so several short waits cannot add up
 * to more than the caller allowed.
 */
#include "scripted_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace velbrin::share_engine::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9;

// A deadline already past gives 0, so poll just checks and returns; a negative timeout would make
// it wait forever. The upper bound limits one poll to 60 seconds and keeps the value within an
// int.
int milliseconds_until(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

void send_all(int socket, const std::uint8_t* data, std::size_t size) {
  for (std::size_t sent = 0; sent < size;) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
    // end the whole test process. A send may also take only part of the data, hence the loop.
    const auto put = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // the client has gone: what it missed is the test's business
    sent += static_cast<std::size_t>(put);
  }
}

// Proves to the client that its upgrade was understood: the key it sent is joined with the fixed
// WebSocket GUID, hashed with SHA-1 and returned in base64.
std::string accept_key(const std::string& key) {
  const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  // For the 20 digest bytes this is 4 * 7 + 1 = 29: 28 base64 characters and the terminating NUL,
  // which the returned length leaves out.
  unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}

// Reads the upgrade request and answers it; false when it is not one.
bool upgrade(int socket, Clock::time_point until) {
  std::string request;
  // The headers may arrive in several reads, so collect until the blank line. Bytes after it are
  // not handed to the peer, which relies on the client holding its first frame until it has the
  // 101 answer.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds_until(until)) <= 0) return false;
    char chunk[1024];
    const auto got = ::read(socket, chunk, sizeof chunk);
    if (got <= 0) return false;
    request.append(chunk, static_cast<std::size_t>(got));
  }
  // Header names ignore case but the base64 key does not. Lowering keeps every position, so the
  // name is found in the copy and the key cut from the original.
  std::string lower = request;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto at = lower.find("sec-websocket-key:");
  if (at == std::string::npos) return false;
  // 18 is the length of "sec-websocket-key:".
  auto begin = request.find_first_not_of(' ', at + 18);
  const auto end = request.find("\r\n", begin);
  const std::string reply =
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: " +
      accept_key(request.substr(begin, end - begin)) + "\r\n\r\n";
  send_all(socket, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
  return true;
}

}  // namespace

// The socket is negative once reset() has closed it.
ScriptedPeer::~ScriptedPeer() {
  if (socket_ >= 0) ::close(socket_);
}

// Makes buffer_ hold at least `wanted` bytes; surplus stays for the next frame. On failure the
// bytes already read are kept, so a frame cut short by the timeout can be completed by a later
// read.
bool ScriptedPeer::fill(std::size_t wanted, Clock::time_point until) {
  while (buffer_.size() < wanted) {
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds_until(until)) <= 0) return false;
    std::uint8_t chunk[16384];
    const auto got = ::read(socket_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer_.insert(buffer_.end(), chunk, chunk + got);
  }
  return true;
}

std::optional<ScriptedMessage> ScriptedPeer::read(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  ScriptedMessage message;
  for (;;) {
    if (socket_ < 0 || !fill(2, until)) return std::nullopt;
    const bool final = buffer_[0] & 0x80;
    const std::uint8_t opcode = buffer_[0] & 0x0f;
    std::size_t header = 2;
    std::uint64_t length = buffer_[1] & 0x7f;
    // A length of 126 or 127 announces a 2 or 8 byte big-endian length instead. For example, 126
    // followed by 0x01 0x2c gives 300, and the header grows to 4 bytes, or 8 with the mask.
    if (length >= 126) {
      const std::size_t bytes = length == 126 ? 2 : 8;
      if (!fill(2 + bytes, until)) return std::nullopt;
      length = 0;
      for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | buffer_[2 + i];
      header += bytes;
    }
    const bool masked = buffer_[1] & 0x80;
    const std::size_t mask_at = header;
    if (masked) header += 4;
    if (!fill(header + length, until)) return std::nullopt;
    std::vector<std::uint8_t> payload(buffer_.begin() + static_cast<long>(header),
                                      buffer_.begin() + static_cast<long>(header + length));
    // Clients mask their frames: each payload byte is XORed with the four mask bytes in turn, and
    // the same step undoes it.
    if (masked)
      for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= buffer_[mask_at + i % 4];
    // Removed before the opcode is looked at, so whichever way the loop goes on, the next frame
    // starts at index 0.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(header + length));
    if (opcode == kClose) return std::nullopt;
    if (opcode == kPing) {
      // 0xA is a pong, which must carry the ping's payload back.
      send_frame(0xA, payload.data(), payload.size());
      continue;
    }
    // A continuation keeps the kind set by the first piece. Control frames may arrive between
    // pieces, so skipping them must leave `message` as it is.
    if (opcode == kText || opcode == kBinary) message.text = opcode == kText;
    if (opcode != kText && opcode != kBinary && opcode != kContinuation) continue;
    message.data.insert(message.data.end(), payload.begin(), payload.end());
    if (final) return message;
  }
}

relay::ControlWireV1 ScriptedPeer::read_control(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Once the time is used up this is zero or less; read then still returns messages that have
    // already arrived, and otherwise gives none, which throws.
    auto message = read(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
    if (!message) throw std::runtime_error("no control message arrived");
    if (!message->text) continue;
    auto parsed = relay::parse_control_message(std::string(message->data.begin(), message->data.end()));
    if (!parsed) throw std::runtime_error("unparsable control message");
    return *parsed;
  }
}

// Server frames go unmasked, so the high bit of the length byte stays clear. The shortest length
// form is used: 5 is one byte, while 300 becomes 126, 0x01, 0x2c.
void ScriptedPeer::send_frame(std::uint8_t opcode, const std::uint8_t* data, std::size_t size, bool final) {
  std::vector<std::uint8_t> frame{static_cast<std::uint8_t>((final ? 0x80 : 0x00) | opcode)};
  if (size < 126) {
    frame.push_back(static_cast<std::uint8_t>(size));
  } else if (size <= 0xffff) {
    frame.push_back(126);
    frame.push_back(static_cast<std::uint8_t>(size >> 8));
    frame.push_back(static_cast<std::uint8_t>(size));
  } else {
    frame.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  frame.insert(frame.end(), data, data + size);
  send_all(socket_, frame.data(), frame.size());
}

void ScriptedPeer::send_text(const std::string& text) {
  send_frame(kText, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ScriptedPeer::send_control(const relay::ControlWireV1& message) {
  auto text = relay::write_control_message(message);
  if (!text) throw std::runtime_error("control message cannot be written");
  send_text(*text);
}

void ScriptedPeer::send_binary(const std::vector<std::uint8_t>& bytes) {
  send_frame(kBinary, bytes.data(), bytes.size());
}

void ScriptedPeer::send_text_piece(const std::string& text, bool first) {
  send_frame(first ? kText : kContinuation, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
             false);
}

void ScriptedPeer::send_close() {
  // Close code 1000, a normal closure, in big-endian order.
  const std::uint8_t normal[] = {0x03, 0xe8};
  send_frame(kClose, normal, sizeof normal);
  // A server ends the stream after its close: the client waits for that before it reports one.
  ::shutdown(socket_, SHUT_WR);
}

void ScriptedPeer::reset() {
  // Lingering for zero seconds makes close drop unsent data and send a reset instead of an orderly
  // end.
  const linger abort_now{1, 0};
  ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abort_now, sizeof abort_now);
  ::close(socket_);
  // Makes later reads return none and keeps the destructor from closing a descriptor number that
  // may have been reused.
  socket_ = -1;
}

ScriptedBroker::ScriptedBroker() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so the system picks a free one. Once listening, clients can connect
  // before accept is called, but their upgrade waits for it.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0)
    throw std::runtime_error("scripted broker cannot listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  // getsockname has filled in the chosen port, in network byte order.
  port_ = ntohs(address.sin_port);
}

ScriptedBroker::~ScriptedBroker() { ::close(listener_); }

std::string ScriptedBroker::url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }

std::unique_ptr<ScriptedPeer> ScriptedBroker::accept(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  pollfd ready{listener_, POLLIN, 0};
  if (::poll(&ready, 1, milliseconds_until(until)) <= 0) throw std::runtime_error("no client connected");
  const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (socket < 0) throw std::runtime_error("accept failed");
  // The peer owns the socket from here, so a failed upgrade closes it when the exception unwinds.
  auto peer = std::make_unique<ScriptedPeer>(socket);
  if (!upgrade(socket, until)) throw std::runtime_error("the client did not ask for a WebSocket");
  return peer;
}

}  // namespace velbrin::share_engine::testing
