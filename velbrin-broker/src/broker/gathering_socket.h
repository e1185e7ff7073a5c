#pragma once

// The TCP socket under a broker WebSocket. While its owner holds it, writes are copied into a
// pending buffer and complete at once; the next write that is not held sends the pending bytes
// and its own in one gathered system call, and a flush sends what is pending. So a connection that
// finds several messages queued writes them with one system call instead of one each.
// Reading, a read that filled its buffer is followed by one that takes whatever else has arrived
// (up to 64 KiB, without waiting); later reads are served from those bytes, and the owner is told
// before a read has to wait on the socket again, i.e. when everything one read brought is consumed.

#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_cat.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velbrin::broker {

class GatheringSocket {
 public:
  using socket_type = boost::asio::ip::tcp::socket;
  using executor_type = socket_type::executor_type;

  // Held bytes beyond this are sent at once: a burst of large messages is not copied.
  static constexpr std::size_t kGatherLimit = 64 * 1024;
  // At most this much is taken ahead of what the reader asked for.
  static constexpr std::size_t kReadAheadLimit = 64 * 1024;

  explicit GatheringSocket(socket_type socket) : socket_(std::move(socket)) {}

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  socket_type& next_layer() noexcept { return socket_; }
  const socket_type& next_layer() const noexcept { return socket_; }

  // While held, writes that fit are gathered instead of sent.
  void hold(bool held) noexcept { held_ = held; }
  bool has_pending() const noexcept { return !pending_.empty(); }

  // Called with `context` whenever a read is about to wait on the socket. A plain function and a
  // pointer, not a std::function: every connection carries it.
  using ReadWaitHook = void (*)(void* context);
  void on_read_wait(ReadWaitHook hook, void* context) noexcept {
    read_wait_ = hook;
    read_wait_context_ = context;
  }
  bool has_buffered_input() const noexcept { return ahead_used_ < ahead_size_; }

  template <class MutableBuffers, class Handler>
  auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code, std::size_t)>(
        ReadOp<MutableBuffers>{*this, buffers}, handler, socket_);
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
  template <class MutableBuffers>
  struct ReadOp {
    enum class Phase : std::uint8_t { Start, Served, Waited };
    GatheringSocket& socket;
    MutableBuffers buffers;
    Phase phase = Phase::Start;

    template <class Self>
    void operator()(Self& self, boost::beast::error_code ec = {}, std::size_t read = 0) {
      switch (phase) {
        case Phase::Start:
          break;
        case Phase::Served:
          return self.complete(ec, read);
        case Phase::Waited:
          if (!ec && read == boost::asio::buffer_size(buffers)) socket.read_ahead();
          return self.complete(ec, read);
      }
      if (socket.has_buffered_input()) {
        phase = Phase::Served;
        const std::size_t served = socket.serve(buffers);
        return boost::asio::post(socket.socket_.get_executor(),
                                 boost::beast::bind_front_handler(std::move(self), ec, served));
      }
      phase = Phase::Waited;
      if (socket.read_wait_ != nullptr) socket.read_wait_(socket.read_wait_context_);
      socket.socket_.async_read_some(buffers, std::move(self));
    }
  };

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
  std::unique_ptr<std::uint8_t[]> ahead_;
  std::uint32_t ahead_used_ = 0;  // the read-ahead is at most 64 KiB
  std::uint32_t ahead_size_ = 0;
  ReadWaitHook read_wait_ = nullptr;
  void* read_wait_context_ = nullptr;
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
