#include "session/chunk_queue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/eventually.h"
#include "testing/thread_times.h"

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;

// Byte `at` of the stream: a lost, repeated, reordered or overwritten byte shows.
char stream_byte(std::size_t at) {
  return static_cast<char>(static_cast<std::uint32_t>(at * 2654435761u) >> 24);
}

// Publishes `total` bytes of the stream in reads of changing sizes (from 1 to `read_size`, cut to
// the room given), counting the bytes published in `done`.
void publish_stream(ChunkQueue& queue, std::size_t total, std::size_t read_size,
                    std::atomic<std::size_t>& done) {
  std::size_t at = 0;
  for (std::size_t read = 0; at < total; ++read) {
    std::span<char> room = queue.free_space();
    EXPECT_FALSE(room.empty());
    EXPECT_LE(room.size(), read_size);
    const std::size_t count = std::min({room.size(), total - at, 1 + read * 13 % read_size});
    for (std::size_t i = 0; i < count; ++i) room[i] = stream_byte(at + i);
    queue.publish(count);
    at += count;
    done = at;
  }
}

std::string stream_text(std::size_t from, std::size_t count) {
  std::string text(count, '\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = stream_byte(from + i);
  return text;
}

struct Shape {
  std::size_t capacity;
  std::size_t read_size;
  std::size_t batch_limit;
};

// The checks below never stop early: a parser that stopped taking output would leave the reader
// waiting for ever.
TEST(ChunkQueue, OutputComesOutInOrderWhateverTheReadsThenTheEnd) {
  for (const Shape shape : {Shape{1, 1, 1}, Shape{16, 16, 4}, Shape{10, 3, 7}, Shape{64, 64, 1000},
                            Shape{256 * 1024, 64 * 1024, 32 * 1024}, Shape{100, 30, 0}}) {
    // Also gathering for longer than the test lasts: then only a full ring, a wake's worth or the
    // end wakes the parser, and none of them may leave output behind.
    for (const auto& [with_error, gathering] :
         {std::pair{false, Gathering{}}, std::pair{true, Gathering{}},
          std::pair{false, Gathering{shape.capacity / 2 + 1, std::chrono::hours(1)}},
          std::pair{true, Gathering{shape.capacity + 5, std::chrono::hours(1)}}}) {
      SCOPED_TRACE(testing::Message()
                   << shape.capacity << " bytes read " << shape.read_size << " at most, taken "
                   << shape.batch_limit << ", woken at " << gathering.wake_bytes);
      ChunkQueue queue(shape.capacity, shape.read_size, gathering);
      const std::size_t total = 20 * shape.capacity + 77;
      std::atomic<std::size_t> done{0};
      std::thread reader([&] {
        publish_stream(queue, total, shape.read_size, done);
        queue.close(with_error ? OutputEnd{"read failed"} : OutputEnd{});
      });
      std::string taken;
      QueuedOutput next;
      for (std::size_t view = 0;; ++view) {
        // Now and then the parser is slow, so that the reader fills the ring and wraps round.
        if (view % 97 == 0) std::this_thread::sleep_for(1ms);
        next = queue.next(shape.batch_limit);
        const auto* bytes = std::get_if<std::string_view>(&next);
        if (bytes == nullptr) break;
        EXPECT_FALSE(bytes->empty());
        EXPECT_LE(bytes->size(), std::max<std::size_t>(shape.batch_limit, 1));
        taken.append(*bytes);
      }
      reader.join();
      EXPECT_EQ(taken.size(), total);
      EXPECT_TRUE(taken == stream_text(0, total)) << "the output came out changed";
      EXPECT_EQ(std::get<OutputEnd>(next).error,
                with_error ? std::optional<std::string>("read failed") : std::nullopt);
    }
  }
}

TEST(ChunkQueue, TheReaderWaitsOnceTheRingIsFullUntilTheParserGivesBytesBack) {
  for (const Shape shape : {Shape{1, 1, 1}, Shape{8, 3, 5}, Shape{64, 64, 16}}) {
    SCOPED_TRACE(testing::Message() << shape.capacity << " bytes");
    ChunkQueue queue(shape.capacity, shape.read_size);
    std::atomic<std::size_t> done{0};
    const std::size_t total = 3 * shape.capacity + 2;
    std::thread reader([&] { publish_stream(queue, total, shape.read_size, done); });
    // The parser takes nothing: the reader fills the ring and then must wait.
    EXPECT_TRUE(testing_support::eventually([&] { return done.load() >= shape.capacity; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(done.load(), shape.capacity);
    // The bytes the parser holds keep their room until it asks for more.
    QueuedOutput first = queue.next(shape.batch_limit);
    const std::string held = std::string(std::get<std::string_view>(first));
    EXPECT_EQ(held, stream_text(0, std::min(shape.capacity, shape.batch_limit)));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(done.load(), shape.capacity) << "held bytes were handed back early";
    std::string taken = held;
    while (taken.size() < total) taken.append(std::get<std::string_view>(queue.next(shape.batch_limit)));
    reader.join();
    EXPECT_TRUE(taken == stream_text(0, total));
  }
}

TEST(ChunkQueue, ShortReadsThatWaitComeInOneViewUpToTheLimitAndTheRingsEnd) {
  ChunkQueue queue(32, 16);
  const auto publish = [&](std::string_view bytes) {
    std::span<char> room = queue.free_space();
    ASSERT_GE(room.size(), bytes.size());
    std::memcpy(room.data(), bytes.data(), bytes.size());
    queue.publish(bytes.size());
  };
  for (std::string_view read : {"ab", "c", "defg"}) publish(read);
  EXPECT_EQ(std::get<std::string_view>(queue.next(100)), "abcdefg");
  for (std::string_view read : {"hijk", "lmnopq", "rs"}) publish(read);
  EXPECT_EQ(std::get<std::string_view>(queue.next(5)), "hijkl") << "cut at the limit";
  EXPECT_EQ(std::get<std::string_view>(queue.next(100)), "mnopqrs");
  // 19 bytes went through: the room ends with the ring, 13 bytes on, and then starts over.
  EXPECT_EQ(queue.free_space().size(), 13u);
  publish("0123456789abc");
  publish("ABCDEF");
  EXPECT_EQ(std::get<std::string_view>(queue.next(100)), "0123456789abc") << "cut at the ring's end";
  EXPECT_EQ(std::get<std::string_view>(queue.next(100)), "ABCDEF");
}

// A parser thread that takes output until the end, noting the size of each view.
class ViewLog {
 public:
  explicit ViewLog(ChunkQueue& queue)
      : queue_(queue), thread_([this] {
          thread_id_ = ::gettid();
          for (QueuedOutput next; (next = queue_.next(4096)).index() == 0;) {
            std::lock_guard lock(lock_);
            sizes_.push_back(std::get<std::string_view>(next).size());
          }
        }) {}
  ~ViewLog() {
    queue_.close({});
    thread_.join();
  }

  std::vector<std::size_t> sizes() {
    std::lock_guard lock(lock_);
    return sizes_;
  }
  // Asleep in its wait for output (it waits nowhere else).
  bool asleep() const {
    const long thread = thread_id_.load();
    return thread != 0 && testing_support::thread_state(std::filesystem::path("/proc/self/task") /
                                                        std::to_string(thread)) == 'S';
  }

 private:
  ChunkQueue& queue_;
  std::atomic<long> thread_id_{0};
  std::mutex lock_;
  std::vector<std::size_t> sizes_;
  std::thread thread_;
};

void publish_bytes(ChunkQueue& queue, std::size_t count) {
  std::span<char> room = queue.free_space();
  ASSERT_GE(room.size(), count);
  std::memset(room.data(), 'x', count);
  queue.publish(count);
}

TEST(ChunkQueue, OutputAfterAQuietSpellWakesTheParserAtOnce) {
  // The hold outlasts the test: a parser that let this output gather would never see it.
  ChunkQueue queue(1024, 64, Gathering{500, std::chrono::hours(1)});
  ViewLog views(queue);
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  publish_bytes(queue, 5);
  EXPECT_TRUE(testing_support::eventually([&] { return !views.sizes().empty(); }));
  EXPECT_EQ(views.sizes(), std::vector<std::size_t>{5});
}

// Two takes in quick succession, as when output streams in; the parser then waits for more.
void take_twice(ChunkQueue& queue, ViewLog& views) {
  for (std::size_t take = 1; take <= 2; ++take) {
    publish_bytes(queue, 1);
    ASSERT_TRUE(testing_support::eventually([&] { return views.sizes().size() == take; }));
    ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  }
}

TEST(ChunkQueue, ALoneTakeLetsTheNextOutputWakeTheParserAtOnce) {
  // A key's echo, then the next key's: the hold outlasts the test, so gathering after the first
  // would keep the second from the parser.
  ChunkQueue queue(1024, 64, Gathering{500, std::chrono::hours(1)});
  ViewLog views(queue);
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  publish_bytes(queue, 1);
  ASSERT_TRUE(testing_support::eventually([&] { return !views.sizes().empty(); }));
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  publish_bytes(queue, 5);
  EXPECT_TRUE(testing_support::eventually([&] { return views.sizes().size() > 1; }));
  EXPECT_EQ(views.sizes(), (std::vector<std::size_t>{1, 5}));
}

TEST(ChunkQueue, ReadsWhileOutputStreamsGatherUntilAWakesWorthWaits) {
  ChunkQueue queue(1024, 64, Gathering{100, std::chrono::hours(1)});
  ViewLog views(queue);
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  ASSERT_NO_FATAL_FAILURE(take_twice(queue, views));
  publish_bytes(queue, 60);
  // Expects nothing: a parser woken by this read would have taken it by now.
  testing_support::eventually([&] { return views.sizes().size() > 2; }, 200ms);
  publish_bytes(queue, 40);
  EXPECT_TRUE(testing_support::eventually([&] { return views.sizes().size() > 2; }));
  EXPECT_EQ(views.sizes(), (std::vector<std::size_t>{1, 1, 100}));
}

TEST(ChunkQueue, WhatGatheredIsTakenOnceTheHoldIsOverThoughLessThanAWakesWorthWaits) {
  ChunkQueue queue(1024, 64, Gathering{1000, 500ms});
  ViewLog views(queue);
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  ASSERT_NO_FATAL_FAILURE(take_twice(queue, views));
  publish_bytes(queue, 5);
  EXPECT_TRUE(testing_support::eventually([&] { return views.sizes().size() > 2; }));
  EXPECT_EQ(views.sizes(), (std::vector<std::size_t>{1, 1, 5}));
}

// False when the room given is too small for `bytes`.
[[nodiscard]] bool fill_room(ChunkQueue& queue, std::string_view bytes) {
  std::span<char> room = queue.free_space();
  if (room.size() < bytes.size()) return false;
  std::memcpy(room.data(), bytes.data(), bytes.size());
  return true;
}

TEST(ChunkQueue, AReadThatMayBeKeptGoesBehindOutputThatWaits) {
  ChunkQueue queue(1024, 64);
  ASSERT_TRUE(fill_room(queue, "ab"));
  ASSERT_FALSE(queue.publish(2, true)) << "kept before any parser slept";
  ASSERT_TRUE(fill_room(queue, "cd"));
  ASSERT_FALSE(queue.publish(2, true)) << "kept ahead of output that waits";
  EXPECT_EQ(std::get<std::string_view>(queue.next(100)), "abcd");
}

// A read published to a sleeping parser that has not yet woken for it: a read kept right after
// would be parsed before it.
TEST(ChunkQueue, AKeptReadNeverOvertakesOutputTheParserHasNotWokenFor) {
  ChunkQueue queue(4096, 64);
  std::mutex lock;
  std::string parsed;
  std::thread parser([&] {
    while (true) {
      const QueuedOutput next = queue.next(4096);
      if (std::holds_alternative<OutputEnd>(next)) return;
      std::lock_guard guard(lock);
      parsed.append(std::get<std::string_view>(next));
    }
  });
  std::size_t at = 0;
  const auto take_read = [&](std::size_t count, bool may_keep) {
    const std::span<char> room = queue.free_space();
    count = std::min(count, room.size());
    for (std::size_t i = 0; i < count; ++i) room[i] = stream_byte(at + i);
    if (queue.publish(count, may_keep)) {
      std::lock_guard guard(lock);
      parsed.append(room.data(), count);
    }
    at += count;
  };
  const auto parsed_all = [&] {
    std::lock_guard guard(lock);
    return parsed.size() == at;
  };
  for (int round = 0; round < 200; ++round) {
    // The parser goes back to sleep with all taken.
    if (!testing_support::eventually(parsed_all)) {
      ADD_FAILURE() << "the parser stopped taking output";
      break;
    }
    take_read(5, false);
    take_read(7, true);
  }
  queue.close({});
  parser.join();
  EXPECT_TRUE(parsed == stream_text(0, at)) << "a kept read was parsed ahead of output that waited";
}

TEST(ChunkQueue, AReadIsKeptOnlyWhileTheParserSleepsWithNothingWaiting) {
  ChunkQueue queue(1024, 64, Gathering{100, std::chrono::hours(1)});
  ViewLog views(queue);
  ASSERT_TRUE(testing_support::eventually([&] { return views.asleep(); }));
  ASSERT_TRUE(fill_room(queue, "kept!"));
  EXPECT_TRUE(queue.publish(5, true));
  // A kept read is never handed over: the next read takes its room.
  publish_bytes(queue, 3);
  ASSERT_TRUE(testing_support::eventually([&] { return !views.sizes().empty() && views.asleep(); }));
  // A second take soon after the first: output streams in, and the parser gathers.
  publish_bytes(queue, 1);
  ASSERT_TRUE(testing_support::eventually([&] { return views.sizes().size() == 2 && views.asleep(); }));
  EXPECT_EQ(views.sizes(), (std::vector<std::size_t>{3, 1}));
  ASSERT_TRUE(fill_room(queue, "x"));
  EXPECT_FALSE(queue.publish(1, true)) << "kept while output streams in";
}

}  // namespace
}  // namespace velbrin::session
