#pragma once

// The TCP socket under a broker WebSocket. Writes go out one at a time in the order they were
// started: the WebSocket layer's own (control replies, pongs, closes) and batches of whole binary
// messages, which are framed here and leave in one gathered system call straight from the
// callers' buffers, so a joiner's queued frames cost one write and no copy. A write started while
// another is in flight waits behind it; that is what keeps a pong the WebSocket layer answers
// during a read from landing inside a batch.
// Reading, a read that filled its buffer is followed by one that takes whatever else has arrived
// (up to 64 KiB, without waiting); later reads are served from those bytes, and the owner is told
// before a read has to wait on the socket again, i.e. when everything one read brought is consumed.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associator.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "broker/frame_header.h"

namespace velbrin::broker {

class GatheringSocket {
 public:
  using socket_type = boost::asio::ip::tcp::socket;
  using executor_type = socket_type::executor_type;

  // A batch is at most this many messages: two buffers each fill one gathered system call.
  static constexpr std::size_t kBatchMessages = 32;
  // At most this much is taken ahead of what the reader asked for.
  static constexpr std::size_t kReadAheadLimit = 64 * 1024;

  explicit GatheringSocket(socket_type socket) : socket_(std::move(socket)) {}

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  socket_type& next_layer() noexcept { return socket_; }
  const socket_type& next_layer() const noexcept { return socket_; }

  // Called with `context` whenever a read is about to wait on the socket. A plain function and a
  // pointer, not a std::function: every connection carries it.
  using ReadWaitHook = void (*)(void* context);
  void on_read_wait(ReadWaitHook hook, void* context) noexcept {
    read_wait_ = hook;
    read_wait_context_ = context;
  }
  bool has_buffered_input() const noexcept { return ahead_used_ < ahead_size_; }

  // Reads from the bytes taken ahead when there are any (completing through the executor: a
  // handler never runs inside the call that started its read), else from the socket. The handler
  // is wrapped only by a small completion, never a composed operation: an idle connection's
  // pending read stays as small as a plain socket read.
  template <class MutableBuffers, class Handler>
  void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    if (has_buffered_input()) {
      const std::size_t served = serve(buffers);
      boost::asio::post(socket_.get_executor(),
                        boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                         boost::beast::error_code{}, served));
      return;
    }
    if (read_wait_ != nullptr) read_wait_(read_wait_context_);
    socket_.async_read_some(buffers,
                            ReadCompletion<std::decay_t<Handler>>{*this, boost::asio::buffer_size(buffers),
                                                                  std::forward<Handler>(handler)});
  }

  // Completes a socket read; one that filled the reader's buffer is followed by a read-ahead.
  template <class Handler>
  struct ReadCompletion {
    GatheringSocket& socket;
    std::size_t asked;
    Handler handler;

    void operator()(boost::beast::error_code ec, std::size_t read) {
      if (!ec && read == asked) socket.read_ahead();
      std::move(handler)(ec, read);
    }
  };

  // The WebSocket layer's writes: each is written whole, after the writes started before it.
  template <class ConstBuffers, class Handler>
  auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    return boost::asio::async_initiate<Handler, void(boost::beast::error_code, std::size_t)>(
        [this](auto completion, const ConstBuffers& pieces) {
          auto write = std::make_unique<Write>(std::move(completion));
          for (auto it = boost::asio::buffer_sequence_begin(pieces);
               it != boost::asio::buffer_sequence_end(pieces); ++it) {
            write->buffers.emplace_back(*it);
          }
          start_or_queue(std::move(write));
        },
        handler, buffers);
  }

  // Writes each payload as one final, unmasked binary message, at most kBatchMessages of them, in
  // one gathered system call when the kernel takes them all. The payloads must stay valid until
  // the handler runs; it is given the bytes written, headers included.
  template <class Handler>
  auto async_write_binary_messages(std::span<const std::span<const std::uint8_t>> payloads,
                                   Handler&& handler) {
    return boost::asio::async_initiate<Handler, void(boost::beast::error_code, std::size_t)>(
        [this](auto completion, std::span<const std::span<const std::uint8_t>> messages) {
          auto write = std::make_unique<Write>(std::move(completion));
          write->headers.resize(messages.size());
          write->buffers.reserve(2 * messages.size());
          for (std::size_t i = 0; i < messages.size(); ++i) {
            const std::size_t length = encode_frame_header(0x2, messages[i].size(), false, write->headers[i]);
            write->buffers.emplace_back(write->headers[i].data(), length);
            write->buffers.emplace_back(messages[i].data(), messages[i].size());
          }
          start_or_queue(std::move(write));
        },
        handler, payloads);
  }

 private:
  // Takes what has already arrived, without waiting. The kernel is asked how much that is first:
  // most takes after a small read find nothing, and those then touch no memory at all. A failed
  // take leaves the socket's state for the next read to find.
  void read_ahead() {
    boost::beast::error_code ec;
    const std::size_t arrived = std::min(socket_.available(ec), kReadAheadLimit);
    if (ec || arrived == 0) return;
    auto taken_bytes = std::make_unique_for_overwrite<std::uint8_t[]>(arrived);
    const ssize_t taken = ::recv(socket_.native_handle(), taken_bytes.get(), arrived, MSG_DONTWAIT);
    if (taken <= 0) return;
    ahead_ = std::move(taken_bytes);
    ahead_size_ = static_cast<std::uint32_t>(taken);
    ahead_used_ = 0;
  }

  template <class MutableBuffers>
  std::size_t serve(const MutableBuffers& buffers) {
    const std::size_t served = boost::asio::buffer_copy(
        buffers, boost::asio::const_buffer(ahead_.get() + ahead_used_, ahead_size_ - ahead_used_));
    ahead_used_ += static_cast<std::uint32_t>(served);
    // An idle connection keeps no read-ahead buffer.
    if (ahead_used_ == ahead_size_) {
      ahead_.reset();
      ahead_used_ = ahead_size_ = 0;
    }
    return served;
  }

  using WriteHandler = boost::asio::any_completion_handler<void(boost::beast::error_code, std::size_t)>;
  // Held by pointer: this Asio's handler wrapper cannot be move-assigned.
  struct Write {
    explicit Write(WriteHandler h) : handler(std::move(h)) {}
    std::vector<FrameHeader> headers;
    std::vector<boost::asio::const_buffer> buffers;
    WriteHandler handler;
  };

  void start_or_queue(std::unique_ptr<Write> write) {
    writes_.push_back(std::move(write));
    if (writes_.size() == 1) start_front();
  }

  // Writes the oldest queued write; its handler moves into the operation, so a dropped operation
  // drops it too.
  void start_front() {
    auto& front = *writes_.front();
    boost::asio::async_write(
        socket_, std::span<const boost::asio::const_buffer>(front.buffers.data(), front.buffers.size()),
        [this, handler = std::move(front.handler)](boost::beast::error_code ec, std::size_t written) mutable {
          writes_.erase(writes_.begin());
          if (writes_.empty()) {
            std::vector<std::unique_ptr<Write>>().swap(writes_);  // an idle connection keeps no write queue
          } else {
            start_front();
          }
          std::move(handler)(ec, written);
        });
  }

  socket_type socket_;
  std::vector<std::unique_ptr<Write>> writes_;  // the first is in flight
  std::unique_ptr<std::uint8_t[]> ahead_;
  std::uint32_t ahead_used_ = 0;  // the read-ahead is at most 64 KiB
  std::uint32_t ahead_size_ = 0;
  ReadWaitHook read_wait_ = nullptr;
  void* read_wait_context_ = nullptr;
};

// Closing: the WebSocket layer tears down after its Close frame was written, so nothing of ours is
// left to send by then.
inline void teardown(boost::beast::role_type role, GatheringSocket& socket, boost::beast::error_code& ec) {
  boost::beast::websocket::teardown(role, socket.next_layer(), ec);
}

template <class Handler>
void async_teardown(boost::beast::role_type role, GatheringSocket& socket, Handler&& handler) {
  boost::beast::websocket::async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}

}  // namespace velbrin::broker

// The read completion runs where, and allocates as, the handler it wraps would.
template <template <class, class> class Associator, class Handler, class DefaultCandidate>
struct boost::asio::associator<Associator, velbrin::broker::GatheringSocket::ReadCompletion<Handler>,
                               DefaultCandidate> : Associator<Handler, DefaultCandidate> {
  static typename Associator<Handler, DefaultCandidate>::type get(
      const velbrin::broker::GatheringSocket::ReadCompletion<Handler>& completion) noexcept {
    return Associator<Handler, DefaultCandidate>::get(completion.handler);
  }
  static auto get(const velbrin::broker::GatheringSocket::ReadCompletion<Handler>& completion,
                  const DefaultCandidate& candidate) noexcept
      -> decltype(Associator<Handler, DefaultCandidate>::get(completion.handler, candidate)) {
    return Associator<Handler, DefaultCandidate>::get(completion.handler, candidate);
  }
};
