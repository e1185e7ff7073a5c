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

// Chunk `index` of a stream in which most reads fill their slot, as they do while the parser is
// behind: every third chunk is short.
std::string mostly_full_chunk(std::size_t index, std::size_t slot_size) {
  const std::size_t length = index % 3 == 2 ? 1 + index * 5 % (slot_size - 1) : slot_size;
  std::string bytes(length, '\0');
  for (std::size_t at = 0; at < length; ++at) bytes[at] = static_cast<char>('a' + (index * 3 + at) % 26);
  return bytes;
}

TEST(ChunkQueue, WaitingChunksComeInOneViewOnlyWhileEachBeforeFilledItsSlot) {
  struct Batching {
    std::size_t slots;
    std::size_t slot_size;
    std::size_t limit;
  };
  for (const Batching shape : {Batching{1, 8, 64}, Batching{2, 8, 16}, Batching{5, 8, 24},
                               Batching{32, 64, 512}, Batching{7, 16, 1000}}) {
    SCOPED_TRACE(testing::Message() << shape.slots << " slots of " << shape.slot_size << ", limit "
                                    << shape.limit);
    ChunkQueue queue(shape.slots, shape.slot_size);
    constexpr std::size_t kChunks = 400;
    std::vector<std::string> chunks;
    for (std::size_t index = 0; index < kChunks; ++index)
      chunks.push_back(mostly_full_chunk(index, shape.slot_size));
    std::thread reader([&] {
      for (const std::string& bytes : chunks) {
        std::span<char> slot = queue.free_slot();
        std::memcpy(slot.data(), bytes.data(), bytes.size());
        queue.publish(bytes.size());
      }
      queue.close({});
    });
    std::size_t index = 0;
    for (std::size_t taken = 0;; ++taken) {
      // A slow parser: the reader fills every slot now and then.
      if (taken % 20 == 0) std::this_thread::sleep_for(2ms);
      const QueuedOutput next = queue.next(shape.limit);
      if (std::holds_alternative<OutputEnd>(next)) break;
      std::string_view view = std::get<std::string_view>(next);
      ASSERT_LT(index, kChunks) << "more output than was published";
      // The view is whole chunks in order; every one but its last filled its slot.
      std::size_t in_view = 0;
      for (bool more = true; more; ++index, ++in_view) {
        ASSERT_LT(index, kChunks);
        ASSERT_TRUE(view.starts_with(chunks[index])) << "chunk " << index;
        view.remove_prefix(chunks[index].size());
        more = !view.empty();
        if (more) {
          EXPECT_EQ(chunks[index].size(), shape.slot_size) << "joined after a short chunk " << index;
        }
      }
      if (in_view > 1) EXPECT_LE(std::get<std::string_view>(next).size(), shape.limit);
    }
    reader.join();
    EXPECT_EQ(index, kChunks);
    // Whether the threads above ever left chunks waiting depends on the machine's load, so the
    // joining itself is shown with two full chunks already waiting.
    if (shape.slots > 1 && shape.limit >= 2 * shape.slot_size) {
      ChunkQueue waiting(shape.slots, shape.slot_size);
      const std::string first(shape.slot_size, 'a');
      const std::string second(shape.slot_size, 'b');
      for (const std::string* bytes : {&first, &second}) {
        std::span<char> slot = waiting.free_slot();
        std::memcpy(slot.data(), bytes->data(), bytes->size());
        waiting.publish(bytes->size());
      }
      const QueuedOutput next = waiting.next(shape.limit);
      ASSERT_TRUE(std::holds_alternative<std::string_view>(next));
      EXPECT_EQ(std::get<std::string_view>(next), first + second) << "two full waiting chunks in one view";
    }
  }
}

}  // namespace
}  // namespace velbrin::session
