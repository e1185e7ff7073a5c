#pragma once

// The child's output on its way from the thread that reads the pseudo-terminal to the one that
// parses it: a fixed ring of equal slots, so the reader keeps draining the terminal while the
// previous chunks are parsed, and waits (the child's writes then block) once every slot is full.
// One producer and one consumer.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrin::session {

// How the output ended: at the end of the stream, or with the read's error.
struct OutputEnd {
  std::optional<std::string> error;
};

// A chunk of output, or the end once every chunk before it was taken.
using QueuedOutput = std::variant<std::string_view, OutputEnd>;

class ChunkQueue {
 public:
  ChunkQueue(std::size_t slot_count, std::size_t slot_size);

  // Reader side. The next free slot to read into; waits while every slot holds a chunk.
  std::span<char> free_slot();
  // The slot `free_slot` gave now holds its first `size` bytes.
  void publish(std::size_t size);
  // Nothing follows the chunks published so far.
  void close(OutputEnd end);

  // Parser side. Gives the slots of the chunks it returned last back to the reader, then waits
  // for the next chunk. Chunks that are already waiting behind it come in the same view, up to
  // `batch_limit` bytes, as long as each before them filled its slot (so that they follow it in
  // the ring); the view stays valid until the next call.
  QueuedOutput next(std::size_t batch_limit = 0);

 private:
  std::size_t slot_offset(std::size_t index) const { return (index % slot_count_) * slot_size_; }

  const std::size_t slot_count_;
  const std::size_t slot_size_;
  std::vector<char> storage_;
  std::vector<std::size_t> sizes_;  // per slot, the bytes of its chunk

  std::mutex lock_;
  std::condition_variable published_;
  std::condition_variable freed_;
  std::size_t head_ = 0;    // the oldest chunk's slot (guarded by lock_)
  std::size_t filled_ = 0;  // chunks published and not given back, the one being parsed included
  std::size_t held_ = 0;    // chunks from head_ on that the parser holds
  std::optional<OutputEnd> end_;
};

}  // namespace velbrin::session
