#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

#include <future>
#include <thread>

#include "broker/net_internal.h"

namespace velbrin::broker {
namespace {

using namespace std::chrono_literals;

// A broker-side WebSocket over the gathering socket and a plain client, on loopback. The server
// side runs on its own thread; the test drives the client synchronously.
class GatheredPair {
 public:
  GatheredPair() : acceptor_(ioc_, {asio::ip::make_address("127.0.0.1"), 0}), server_(tcp::socket(ioc_)) {
    client_.next_layer().connect(acceptor_.local_endpoint());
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
    client_.handshake("127.0.0.1", "/");
    accepted.get_future().wait();  // no write may start before the handshake finished
  }

  ~GatheredPair() {
    work_.reset();
    asio::post(ioc_, [this] { beast::get_lowest_layer(server_).close(); });
    runner_.join();
  }

  // Writes the messages one after another with the socket held as given, then flushes if asked.
  // Completes once the last write completed; the client may have to read for that.
  std::future<void> server_writes(std::vector<std::string> messages, bool held, bool flush = false) {
    done_ = std::promise<void>();
    auto future = done_.get_future();
    asio::post(ioc_, [this, messages = std::move(messages), held, flush]() mutable {
      sent_ = std::move(messages);
      server_.next_layer().hold(held);
      write_next(0, flush);
    });
    return future;
  }

  // Writes one message held, then closes as the connection does: the socket no longer held.
  std::future<void> server_closes_after_held(std::string last) {
    done_ = std::promise<void>();
    auto future = done_.get_future();
    asio::post(ioc_, [this, last = std::move(last)]() mutable {
      sent_ = {std::move(last)};
      server_.next_layer().hold(true);
      server_.async_write(asio::buffer(sent_[0]), [this](beast::error_code, std::size_t) {
        server_.next_layer().hold(false);
        server_.async_close(websocket::close_code::normal, [this](beast::error_code) { done_.set_value(); });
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

  void write_next(std::size_t index, bool flush) {
    if (index == sent_.size()) {
      if (!flush) return done_.set_value();
      return server_.next_layer().async_flush([this](beast::error_code ec, std::size_t) {
        EXPECT_FALSE(ec) << ec.message();
        done_.set_value();
      });
    }
    server_.async_write(asio::buffer(sent_[index]),
                        [this, index, flush](beast::error_code ec, std::size_t written) {
                          EXPECT_FALSE(ec) << ec.message();
                          EXPECT_EQ(written, sent_[index].size());
                          write_next(index + 1, flush);
                        });
  }

  asio::io_context ioc_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{ioc_.get_executor()};
  tcp::acceptor acceptor_;
  WebSocket server_;
  asio::io_context client_ioc_;
  websocket::stream<tcp::socket> client_{client_ioc_};
  std::vector<std::string> sent_;
  std::promise<void> done_;
  beast::flat_buffer read_buffer_;
  std::vector<std::string> received_;
  int read_waits_ = 0;
  std::thread runner_;
};

TEST(GatheringSocket, HeldMessagesLeaveWithTheNextUnheldWriteInOrder) {
  GatheredPair pair;
  pair.server_writes({"one", std::string(5000, 'b'), "three"}, true).wait();
  EXPECT_EQ(pair.client_available(), 0u);
  auto sent = pair.server_writes({"four"}, false);
  EXPECT_EQ(pair.client_reads(), "one");
  EXPECT_EQ(pair.client_reads(), std::string(5000, 'b'));
  EXPECT_EQ(pair.client_reads(), "three");
  EXPECT_EQ(pair.client_reads(), "four");
  sent.wait();
}

TEST(GatheringSocket, FlushSendsWhatWasHeld) {
  GatheredPair pair;
  auto sent = pair.server_writes({"one", "two"}, true, true);
  EXPECT_EQ(pair.client_reads(), "one");
  EXPECT_EQ(pair.client_reads(), "two");
  sent.wait();
}

// A message larger than the gather limit goes out in pieces behind the held bytes; the counts
// reported to the WebSocket layer must cover its own bytes only, or the message arrives broken.
TEST(GatheringSocket, LargeMessagesBehindHeldOnesArriveWhole) {
  GatheredPair pair;
  std::string large(3 * GatheringSocket::kGatherLimit + 7, 'x');
  for (std::size_t i = 0; i < large.size(); i += 997) large[i] = static_cast<char>('a' + i % 26);
  auto sent = pair.server_writes({"small", large, "tail"}, true, true);
  EXPECT_EQ(pair.client_reads(), "small");
  EXPECT_EQ(pair.client_reads(), large);
  EXPECT_EQ(pair.client_reads(), "tail");
  sent.wait();
}

TEST(GatheringSocket, ClosingSendsHeldMessagesFirst) {
  GatheredPair pair;
  auto closed = pair.server_closes_after_held("last words");
  EXPECT_EQ(pair.client_reads(), "last words");
  EXPECT_EQ(pair.client_read_error(), websocket::error::closed);
  closed.wait();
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

}  // namespace
}  // namespace velbrin::broker
