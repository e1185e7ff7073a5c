#include "session/chunk_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testing/eventually.h"

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;

// Chunk `index`: its own length (0 to slot size) and bytes, so a lost, repeated, reordered or
// overwritten chunk shows.
std::string chunk_bytes(std::size_t index, std::size_t slot_size) {
  const std::size_t length = (index * 7 + 1) % (slot_size + 1);
  std::string bytes(length, '\0');
  for (std::size_t at = 0; at < length; ++at) bytes[at] = static_cast<char>('a' + (index + at) % 26);
  return bytes;
}

void publish_chunks(ChunkQueue& queue, std::size_t count, std::size_t slot_size,
                    std::atomic<std::size_t>& done) {
  for (std::size_t index = 0; index < count; ++index) {
    const std::string bytes = chunk_bytes(index, slot_size);
    std::span<char> slot = queue.free_slot();
    EXPECT_EQ(slot.size(), slot_size);
    std::memcpy(slot.data(), bytes.data(), bytes.size());
    queue.publish(bytes.size());
    done = index + 1;
  }
}

// The chunk `next` gave, or a text no chunk holds when it gave the end. The checks below never
// stop early: a parser that stopped taking chunks would leave the reader waiting for ever.
std::string chunk_text(const QueuedOutput& next) {
  const auto* chunk = std::get_if<std::string_view>(&next);
  return chunk ? std::string(*chunk) : std::string("<end>");
}

struct Shape {
  std::size_t slots;
  std::size_t slot_size;
};

TEST(ChunkQueue, ChunksComeOutInOrderWhileTheReaderRunsAheadThenTheEnd) {
  for (const Shape shape : {Shape{1, 1}, Shape{1, 16}, Shape{2, 5}, Shape{3, 64}, Shape{32, 4096}}) {
    for (const bool with_error : {false, true}) {
      SCOPED_TRACE(testing::Message() << shape.slots << " slots of " << shape.slot_size);
      ChunkQueue queue(shape.slots, shape.slot_size);
      constexpr std::size_t kChunks = 500;
      std::atomic<std::size_t> done{0};
      std::thread reader([&] {
        publish_chunks(queue, kChunks, shape.slot_size, done);
        queue.close(with_error ? OutputEnd{"read failed"} : OutputEnd{});
      });
      for (std::size_t index = 0; index < kChunks; ++index) {
        // Now and then the parser is slow, so that the reader fills every slot and wraps round.
        if (index % 97 == 0) std::this_thread::sleep_for(2ms);
        EXPECT_EQ(chunk_text(queue.next()), chunk_bytes(index, shape.slot_size)) << "chunk " << index;
      }
      QueuedOutput last = queue.next();
      reader.join();
      ASSERT_TRUE(std::holds_alternative<OutputEnd>(last));
      EXPECT_EQ(std::get<OutputEnd>(last).error,
                with_error ? std::optional<std::string>("read failed") : std::nullopt);
    }
  }
}

TEST(ChunkQueue, TheReaderWaitsOnceEverySlotHoldsAChunk) {
  for (const std::size_t slots : {1u, 4u, 32u}) {
    SCOPED_TRACE(testing::Message() << slots << " slots");
    ChunkQueue queue(slots, 8);
    std::atomic<std::size_t> done{0};
    std::thread reader([&] { publish_chunks(queue, 3 * slots + 2, 8, done); });
    // The parser takes nothing: the reader fills every slot and then must wait.
    EXPECT_TRUE(testing_support::eventually([&] { return done.load() >= slots; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(done.load(), slots);
    // The chunk the parser holds keeps its slot until it asks for the next.
    EXPECT_EQ(chunk_text(queue.next()), chunk_bytes(0, 8));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(done.load(), slots) << "a held chunk's slot was handed back early";
    for (std::size_t index = 1; index < 3 * slots + 2; ++index) {
      EXPECT_EQ(chunk_text(queue.next()), chunk_bytes(index, 8)) << "chunk " << index;
    }
    reader.join();
    EXPECT_EQ(done.load(), 3 * slots + 2);
  }
}

}  // namespace
}  // namespace velbrin::session
