#pragma once

// The TCP socket under a broker WebSocket. While its owner holds it, writes are copied into a
// pending buffer and complete at once; the next write that is not held sends the pending bytes
// and its own in one gathered system call, and a flush sends what is pending. So a connection that
// finds several messages queued writes them with one system call instead of one each.
// Reading, a read that filled its buffer is followed by one that takes whatever else has arrived
// (up to 64 KiB, without waiting); later reads are served from those bytes, and the owner is told
// before a read has to wait on the socket again, i.e. when everything one read brought is consumed.

#include <boost/asio/associator.hpp>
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
#include <type_traits>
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

  // Reads from the bytes taken ahead when there are any (completing through the executor), else
  // from the socket. The handler is wrapped only by a small completion, never a composed
  // operation: an idle connection's pending read stays as small as a plain socket read.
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
