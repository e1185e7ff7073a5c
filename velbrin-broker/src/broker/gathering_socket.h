#pragma once

// The TCP socket under a broker WebSocket. While its owner holds it, writes are copied into a
// pending buffer and complete at once; the next write that is not held sends the pending bytes
// and its own in one gathered system call, and a flush sends what is pending. So a connection that
// finds several messages queued writes them with one system call instead of one each.

#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_cat.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace velbrin::broker {

class GatheringSocket {
 public:
  using socket_type = boost::asio::ip::tcp::socket;
  using executor_type = socket_type::executor_type;

  // Held bytes beyond this are sent at once: a burst of large messages is not copied.
  static constexpr std::size_t kGatherLimit = 64 * 1024;

  explicit GatheringSocket(socket_type socket) : socket_(std::move(socket)) {}

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  socket_type& next_layer() noexcept { return socket_; }
  const socket_type& next_layer() const noexcept { return socket_; }

  // While held, writes that fit are gathered instead of sent.
  void hold(bool held) noexcept { held_ = held; }
  bool has_pending() const noexcept { return !pending_.empty(); }

  template <class MutableBuffers, class Handler>
  auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    return socket_.async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class ConstBuffers, class Handler>
  auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code, std::size_t)>(
        WriteOp<ConstBuffers>{*this, buffers}, handler, socket_);
  }

  // Sends every pending byte; completes without a system call when nothing is pending.
  template <class Handler>
  auto async_flush(Handler&& handler) {
    return async_write_some(boost::asio::const_buffer(), std::forward<Handler>(handler));
  }

  // Synchronous send of the pending bytes, for the closing handshake's blocking form.
  void flush(boost::beast::error_code& ec) {
    boost::asio::write(socket_, boost::asio::buffer(pending_), ec);
    release();
  }

 private:
  template <class ConstBuffers>
  struct WriteOp {
    enum class Phase : std::uint8_t { Start, Gathered, Sent };
    GatheringSocket& socket;
    ConstBuffers buffers;
    std::size_t held = 0;
    Phase phase = Phase::Start;

    template <class Self>
    void operator()(Self& self, boost::beast::error_code ec = {}, std::size_t written = 0) {
      switch (phase) {
        case Phase::Start:
          break;
        case Phase::Gathered:
          return self.complete(ec, written);
        case Phase::Sent:
          socket.release();
          // The caller is told about its own bytes only, not the held ones sent before them.
          return self.complete(ec, written > held ? written - held : 0);
      }
      const std::size_t size = boost::asio::buffer_size(buffers);
      const bool gather = socket.held_ && size > 0 && socket.pending_.size() + size <= kGatherLimit;
      if (gather || (size == 0 && socket.pending_.empty())) {
        if (gather) socket.append(buffers);
        phase = Phase::Gathered;
        // Completes through the executor, never inside the initiating call.
        return boost::asio::post(socket.socket_.get_executor(),
                                 boost::beast::bind_front_handler(std::move(self), ec, size));
      }
      phase = Phase::Sent;
      held = socket.pending_.size();
      boost::asio::async_write(
          socket.socket_,
          boost::beast::buffers_cat(boost::asio::const_buffer(socket.pending_.data(), held), buffers),
          std::move(self));
    }
  };

  template <class ConstBuffers>
  void append(const ConstBuffers& buffers) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers); ++it) {
      const boost::asio::const_buffer piece(*it);
      const auto* bytes = static_cast<const std::uint8_t*>(piece.data());
      pending_.insert(pending_.end(), bytes, bytes + piece.size());
    }
  }

  // An idle connection keeps no gather buffer.
  void release() { std::vector<std::uint8_t>().swap(pending_); }

  socket_type socket_;
  std::vector<std::uint8_t> pending_;
  bool held_ = false;
};

// Closing: the pending bytes go out before the socket is shut down.
inline void teardown(boost::beast::role_type role, GatheringSocket& socket, boost::beast::error_code& ec) {
  socket.flush(ec);
  if (!ec) boost::beast::websocket::teardown(role, socket.next_layer(), ec);
}

template <class Handler>
void async_teardown(boost::beast::role_type role, GatheringSocket& socket, Handler&& handler) {
  socket.async_flush([role, &socket, handler = std::forward<Handler>(handler)](boost::beast::error_code,
                                                                               std::size_t) mutable {
    boost::beast::websocket::async_teardown(role, socket.next_layer(), std::move(handler));
  });
}

}  // namespace velbrin::broker
