#pragma once

// The child's output on its way from the thread that reads the pseudo-terminal to the one that
// parses it: a ring of bytes that each read appends to, so the reader keeps draining the terminal
// while earlier output is parsed, and the parser takes all that waits in one view however small
// the reads were. The reader waits (the child's writes then block) once the ring is full, and
// may keep a read to parse itself while the parser sleeps with nothing waiting.
// One producer and one consumer.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velbrin::session {

// How the output ended: at the end of the stream, or with the read's error.
struct OutputEnd {
  std::optional<std::string> error;
};

// Output in the order read, or the end once everything before it was taken.
using QueuedOutput = std::variant<std::string_view, OutputEnd>;

// How long a parser that has just taken output lets the next reads gather before it is woken:
// until `wake_bytes` wait or `hold` has passed since its take, while output streams in (it
// waited at a take, gathered, or two takes came within one hold). Output after a quiet spell
// wakes it at once. The default wakes it at every read.
struct Gathering {
  std::size_t wake_bytes = 1;
  std::chrono::steady_clock::duration hold{};
};

class ChunkQueue {
 public:
  // At most `capacity` bytes wait for the parser; one read takes at most `read_size` of them.
  ChunkQueue(std::size_t capacity, std::size_t read_size, Gathering gathering = {});

  // Reader side. The room to read into next, right after what was published (never past the
  // ring's end, so it may be short there); waits while the ring is full.
  std::span<char> free_space();
  // The room `free_space` gave now holds its first `size` bytes. With `may_keep`, the reader
  // keeps them (true) when the parser sleeps with nothing waiting: it parses them itself before
  // it reads again, and the room stays free for that read. Otherwise they wait for the parser.
  bool publish(std::size_t size, bool may_keep = false);
  // Nothing follows the output published so far.
  void close(OutputEnd end);

  // Parser side. Gives the bytes it returned last back to the reader, then waits for output and
  // returns all that waits, up to `batch_limit` bytes and up to the ring's end, in one view that
  // stays valid until the next call.
  QueuedOutput next(std::size_t batch_limit);

 private:
  // What the parser is doing, so the reader wakes it only when it should.
  enum class ParserWait { none, gathering, idle };

  std::size_t offset(std::uint64_t position) const { return static_cast<std::size_t>(position % capacity_); }
  std::size_t waiting() const { return static_cast<std::size_t>(written_ - taken_); }

  const std::size_t capacity_;
  const std::size_t read_size_;
  const Gathering gathering_;
  std::unique_ptr<char[]> storage_;

  std::mutex lock_;
  std::condition_variable published_;
  std::condition_variable freed_;
  // Bytes published and bytes given back since the start (guarded by lock_).
  std::uint64_t written_ = 0;
  std::uint64_t taken_ = 0;
  std::size_t held_ = 0;  // bytes from taken_ on that the parser holds
  std::optional<OutputEnd> end_;
  ParserWait parser_wait_ = ParserWait::none;
  std::optional<std::chrono::steady_clock::time_point> last_take_;  // none before the first take
  bool streaming_ = false;  // output was streaming in at the last take
};

}  // namespace velbrin::session
