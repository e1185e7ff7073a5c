#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

#include <future>
#include <optional>
#include <span>
#include <thread>

#include "broker/net_internal.h"
#include "tests/support/broker_client.h"

namespace velbrin::broker {
namespace {

using namespace std::chrono_literals;

// A broker-side WebSocket over the gathering socket and a plain client, on loopback. The server
// side runs on its own thread; the test drives the client synchronously.
class GatheredPair {
 public:
  // A client receive buffer of `client_receive_buffer` bytes (0: the default) stalls large writes.
  explicit GatheredPair(int client_receive_buffer = 0)
      : acceptor_(ioc_, {asio::ip::make_address("127.0.0.1"), 0}), server_(tcp::socket(ioc_)) {
    client_.next_layer().open(tcp::v4());
    if (client_receive_buffer > 0) {
      client_.next_layer().set_option(asio::socket_base::receive_buffer_size(client_receive_buffer));
    }
    client_.next_layer().connect(acceptor_.local_endpoint());
    client_.next_layer().set_option(tcp::no_delay(true));  // a small write goes out at once
    acceptor_.accept(server_.next_layer().next_layer());
    server_.binary(true);
    server_.auto_fragment(false);  // as the broker sets it: one message, one write
    std::promise<void> accepted;
    server_.async_accept([&accepted](beast::error_code ec) {
      EXPECT_FALSE(ec) << ec.message();
      accepted.set_value();
    });
    server_.next_layer().on_read_wait([](void* waits) { ++*static_cast<int*>(waits); }, &read_waits_);
    runner_ = std::thread([this] { ioc_.run(); });
    client_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::pong) ++pongs_;
    });
    client_.handshake("127.0.0.1", "/");
    accepted.get_future().wait();  // no write may start before the handshake finished
  }

  ~GatheredPair() {
    work_.reset();
    asio::post(ioc_, [this] { beast::get_lowest_layer(server_).close(); });
    runner_.join();
  }

  // Writes the messages as one batch and, when given, `after` through the WebSocket layer while
  // the batch is still in flight. Completes once both writes completed; the client may have to
  // read for that.
  std::future<void> server_writes(std::vector<std::string> messages, std::optional<std::string> after = {}) {
    done_ = std::promise<void>();
    auto future = done_.get_future();
    asio::post(ioc_, [this, messages = std::move(messages), after = std::move(after)]() mutable {
      sent_ = std::move(messages);
      after_ = std::move(after);
      pending_writes_ = after_ ? 2 : 1;
      write_batch();
      if (after_) {
        server_.async_write(asio::buffer(*after_), [this](beast::error_code ec, std::size_t written) {
          EXPECT_FALSE(ec) << ec.message();
          EXPECT_EQ(written, after_->size());
          write_done();
        });
      }
    });
    return future;
  }

  // Writes the message as a batch, then starts the closing handshake while the batch is in flight.
  std::future<void> server_closes_after(std::string last) {
    done_ = std::promise<void>();
    auto future = done_.get_future();
    asio::post(ioc_, [this, last = std::move(last)]() mutable {
      sent_ = {std::move(last)};
      pending_writes_ = 2;
      write_batch();
      server_.async_close(websocket::close_code::normal, [this](beast::error_code) { write_done(); });
    });
    return future;
  }

  // Writes the message through the WebSocket layer alone.
  std::future<void> server_writes_through_websocket(std::string message) {
    done_ = std::promise<void>();
    auto future = done_.get_future();
    asio::post(ioc_, [this, message = std::move(message)]() mutable {
      after_ = std::move(message);
      pending_writes_ = 1;
      server_.async_write(asio::buffer(*after_), [this](beast::error_code ec, std::size_t) {
        EXPECT_FALSE(ec) << ec.message();
        write_done();
      });
    });
    return future;
  }

  // Reads `count` messages on the server side; gives them with how often a read had to wait.
  struct ServerRead {
    std::vector<std::string> messages;
    int waits = 0;
  };
  std::future<ServerRead> server_reads(std::size_t count) {
    auto done = std::make_shared<std::promise<ServerRead>>();
    auto future = done->get_future();
    asio::post(ioc_, [this, count, done] {
      read_waits_ = 0;
      received_.clear();
      read_next(count, done);
    });
    return future;
  }

  void client_pings() { client_.ping({}); }
  int client_pongs() const { return pongs_; }

  // Exactly `count` bytes off the client's socket, below its WebSocket layer.
  std::string client_reads_raw(std::size_t count) {
    std::string bytes(count, '\0');
    asio::read(client_.next_layer(), asio::buffer(bytes));
    return bytes;
  }

  void client_writes_raw(std::span<const std::uint8_t> bytes) {
    asio::write(client_.next_layer(), asio::buffer(bytes.data(), bytes.size()));
  }

  void client_writes(const std::vector<std::string>& messages) {
    client_.binary(true);
    for (const auto& message : messages) client_.write(asio::buffer(message));
  }

  beast::error_code client_read_error() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    client_.read(buffer, ec);
    return ec;
  }

  std::size_t server_available() {
    std::this_thread::sleep_for(50ms);  // time for anything sent to arrive
    return server_.next_layer().next_layer().available();
  }

  std::size_t client_available() {
    std::this_thread::sleep_for(50ms);  // time for anything sent to arrive
    return client_.next_layer().available();
  }

  std::string client_reads() {
    beast::flat_buffer buffer;
    client_.read(buffer);
    return beast::buffers_to_string(buffer.cdata());
  }

 private:
  void read_next(std::size_t left, const std::shared_ptr<std::promise<ServerRead>>& done) {
    if (left == 0) return done->set_value({received_, read_waits_});
    server_.async_read(read_buffer_, [this, left, done](beast::error_code ec, std::size_t) {
      EXPECT_FALSE(ec) << ec.message();
      received_.push_back(beast::buffers_to_string(read_buffer_.cdata()));
      read_buffer_.clear();
      read_next(left - 1, done);
    });
  }

  void write_batch() {
    payloads_.clear();
    for (const auto& message : sent_) {
      payloads_.emplace_back(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
    }
    server_.next_layer().async_write_binary_messages(payloads_, [this](beast::error_code ec, std::size_t) {
      EXPECT_FALSE(ec) << ec.message();
      write_done();
    });
  }

  void write_done() {
    if (--pending_writes_ == 0) done_.set_value();
  }

  asio::io_context ioc_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{ioc_.get_executor()};
  tcp::acceptor acceptor_;
  WebSocket server_;
  asio::io_context client_ioc_;
  websocket::stream<tcp::socket> client_{client_ioc_};
  std::vector<std::string> sent_;
  std::vector<std::span<const std::uint8_t>> payloads_;
  std::optional<std::string> after_;
  int pending_writes_ = 0;
  int pongs_ = 0;
  std::promise<void> done_;
  beast::flat_buffer read_buffer_;
  std::vector<std::string> received_;
  int read_waits_ = 0;
  std::thread runner_;
};

TEST(GatheringSocket, ABatchLeavesWholeInOrderBeforeALaterWrite) {
  GatheredPair pair;
  auto sent = pair.server_writes({"one", std::string(5000, 'b'), "three"}, "four");
  EXPECT_EQ(pair.client_reads(), "one");
  EXPECT_EQ(pair.client_reads(), std::string(5000, 'b'));
  EXPECT_EQ(pair.client_reads(), "three");
  EXPECT_EQ(pair.client_reads(), "four");
  sent.wait();
}

// Every length form of the frame header (7-bit, 16-bit, 64-bit) and the edges between them, in one
// batch behind and ahead of empty and tiny messages.
TEST(GatheringSocket, BatchedMessagesOfEveryLengthFormArriveWhole) {
  GatheredPair pair;
  std::vector<std::string> messages;
  for (const std::size_t size : {0u, 1u, 125u, 126u, 127u, 65535u, 65536u, 3u * 65536u + 7u}) {
    std::string message(size, 'x');
    for (std::size_t i = 0; i < size; i += 997) message[i] = static_cast<char>('a' + i % 26);
    messages.push_back(std::move(message));
  }
  auto sent = pair.server_writes(messages, "tail");
  for (const auto& message : messages) EXPECT_EQ(pair.client_reads(), message);
  EXPECT_EQ(pair.client_reads(), "tail");
  sent.wait();
}

// The frames a batch writes are byte for byte what the WebSocket layer itself writes.
TEST(GatheringSocket, BatchFramingMatchesTheWebSocketLayer) {
  GatheredPair pair;
  for (const std::size_t size : {0u, 125u, 126u, 65535u, 65536u, 70000u}) {
    std::string message(size, 'm');
    if (size > 0) message[size - 1] = 'z';
    const std::size_t header = size < 126 ? 2 : size <= 65535 ? 4 : 10;
    auto beast_sent = pair.server_writes_through_websocket(message);
    const std::string by_websocket = pair.client_reads_raw(header + size);
    beast_sent.wait();
    auto batch_sent = pair.server_writes({message});
    const std::string by_batch = pair.client_reads_raw(header + size);
    batch_sent.wait();
    EXPECT_EQ(by_batch, by_websocket) << "payload of " << size << " bytes";
  }
}

TEST(GatheringSocket, ClosingWaitsForTheBatchInFlight) {
  GatheredPair pair;
  auto closed = pair.server_closes_after("last words");
  EXPECT_EQ(pair.client_reads(), "last words");
  EXPECT_EQ(pair.client_read_error(), websocket::error::closed);
  closed.wait();
}

// A pong the WebSocket layer answers while a batch is stuck on a full socket goes out after the
// batch, never inside it.
TEST(GatheringSocket, APongDuringAStalledBatchWaitsBehindIt) {
  GatheredPair pair(4096);
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < GatheringSocket::kBatchMessages; ++i) {
    messages.push_back(std::string(256 * 1024, static_cast<char>('a' + i % 26)));
  }
  auto reading = pair.server_reads(1);  // the server's read answers the ping
  auto sent = pair.server_writes(messages);
  std::this_thread::sleep_for(50ms);  // the batch is under way and stalls on the small receive buffer
  pair.client_pings();
  std::this_thread::sleep_for(50ms);  // the pong is queued by now
  for (const auto& message : messages) ASSERT_TRUE(pair.client_reads() == message);
  sent.wait();
  auto tail = pair.server_writes_through_websocket("tail");
  EXPECT_EQ(pair.client_reads(), "tail");  // the pong comes before it
  EXPECT_EQ(pair.client_pongs(), 1);
  tail.wait();
  pair.client_writes({"done"});
  EXPECT_EQ(reading.get().messages, std::vector<std::string>{"done"});
}

std::vector<std::string> numbered_messages(std::size_t count, std::size_t size) {
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < count; ++i) {
    std::string message(size, static_cast<char>('a' + i % 26));
    message[size / 2] = static_cast<char>('0' + i % 10);
    messages.push_back(std::move(message));
  }
  return messages;
}

// Messages that arrived together are read from what one socket read took: the owner hears of a
// wait once, not once per message.
TEST(GatheringSocket, MessagesThatArrivedTogetherAreReadWithOneWait) {
  GatheredPair pair;
  const auto messages = numbered_messages(12, 4000);  // together well under the read-ahead limit
  pair.client_writes(messages);
  EXPECT_GE(pair.server_available(), 12u * 4000);
  const auto read = pair.server_reads(messages.size()).get();
  EXPECT_EQ(read.messages, messages);
  EXPECT_EQ(read.waits, 1);
}

// Messages larger than what is read ahead, and a reader that waits before anything arrived, still
// get every byte in order.
TEST(GatheringSocket, ReadsLargerThanTheReadAheadArriveWholeInOrder) {
  GatheredPair pair;
  auto reading = pair.server_reads(4);
  std::this_thread::sleep_for(50ms);  // the server is waiting on the socket first
  auto messages = numbered_messages(3, GatheringSocket::kReadAheadLimit + 1234);
  messages.emplace_back("tail");
  pair.client_writes(messages);
  const auto read = reading.get();
  EXPECT_EQ(read.messages, messages);
  EXPECT_GE(read.waits, 1);
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The client frames of the messages, with a ping after the one at `ping_after`.
std::vector<std::uint8_t> client_frames(const std::vector<std::string>& messages, std::size_t ping_after) {
  std::vector<std::uint8_t> wire;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    testing::append_masked_frame(0x2, bytes_of(messages[i]), wire);
    if (i == ping_after) testing::append_masked_frame(0x9, {}, wire);
  }
  return wire;
}

// Many frames and a ping that arrived in one piece are read from the bytes taken ahead: all in
// order, with one wait, and the ping answered.
TEST(GatheringSocket, FramesAndAPingInOneReadAreAllReadInOrder) {
  GatheredPair pair;
  const auto messages = numbered_messages(40, 1500);
  const auto wire = client_frames(messages, 17);
  pair.client_writes_raw(wire);
  EXPECT_GE(pair.server_available(), wire.size());
  auto reading = pair.server_reads(messages.size());
  ASSERT_EQ(reading.wait_for(10s), std::future_status::ready);
  const auto read = reading.get();
  EXPECT_EQ(read.messages, messages);
  EXPECT_EQ(read.waits, 1);
  ASSERT_EQ(pair.server_writes({"after"}).wait_for(10s), std::future_status::ready);
  EXPECT_EQ(pair.client_reads(), "after");
  EXPECT_EQ(pair.client_pongs(), 1);
}

// Frames of each length form, a ping among them, cut between two socket writes at every byte:
// each cut still yields every message whole and in order.
TEST(GatheringSocket, FramesCutAtEveryByteArriveWhole) {
  GatheredPair pair;
  const std::vector<std::string> messages{"", std::string(125, 'a'), std::string(126, 'b'), "c",
                                          std::string(300, 'd')};
  const auto wire = client_frames(messages, 1);
  for (std::size_t cut = 1; cut < wire.size(); ++cut) {
    auto reading = pair.server_reads(messages.size());
    pair.client_writes_raw(std::span(wire).first(cut));
    std::this_thread::sleep_for(1ms);  // the server reads the first part alone
    pair.client_writes_raw(std::span(wire).subspan(cut));
    ASSERT_EQ(reading.wait_for(10s), std::future_status::ready) << "cut at " << cut;
    EXPECT_EQ(reading.get().messages, messages) << "cut at " << cut;
  }
  ASSERT_EQ(pair.server_writes({"after"}).wait_for(10s), std::future_status::ready);
  EXPECT_EQ(pair.client_reads(), "after");
  EXPECT_EQ(pair.client_pongs(), static_cast<int>(wire.size() - 1));
}

}  // namespace
}  // namespace velbrin::broker
