#include "pty_input/session_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "os/thread_start.h"

namespace velbrin::session {

// What the session owes its child, in the order it was written: runs of keys, pastes and replies,
// and a write too long for the bound on a run of its own between them.
struct OwedWrite {
  std::string bytes;
  bool oversized = false;
};

struct SessionWriter::Shared {
  std::function<IoResult<void>(std::string_view)> sink;
  // Hands over what the child can take at once, without waiting; none for a sink that never waits.
  std::function<IoResult<std::size_t>(std::string_view)> sink_now;
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<OwedWrite> pending;
  // The bytes counted against the bound: queued and not yet through, an oversized write aside.
  std::size_t held = 0;
  // One oversized write is owed at a time; it is handed to the child as it reads.
  bool oversized_owed = false;
  std::optional<IoError> failure;
  // A sink that never waits is handed each write at once, under the lock, with no thread.
  bool direct = false;
  bool thread_started = false;
  bool writing = false;  // the thread holds a batch the child has not taken yet
  bool closing = false;
};

namespace {

void run_input_writer(const std::shared_ptr<SessionWriter::Shared>& shared) {
  std::unique_lock lock(shared->lock);
  while (true) {
    shared->arrived.wait(lock, [&] { return shared->closing || !shared->pending.empty(); });
    if (shared->pending.empty()) return;
    // Everything queued so far goes in one write: a paste is not cut into a write per key.
    OwedWrite batch = std::move(shared->pending.front());
    shared->pending.pop_front();
    shared->writing = true;
    lock.unlock();
    // A blocking write: the pty takes a long paste piece by piece as the child reads it.
    IoResult<void> written = shared->sink(batch.bytes);
    lock.lock();
    shared->writing = false;
    if (batch.oversized) {
      shared->oversized_owed = false;
    } else {
      shared->held -= batch.bytes.size();
    }
    if (!written) {
      shared->failure = std::move(written.error());
      shared->pending.clear();
      shared->held = 0;
      shared->oversized_owed = false;
      return;
    }
  }
}

}  // namespace

SessionWriter::SessionWriter(os::PtyWriter writer) : shared_(std::make_shared<Shared>()) {
  auto pty = std::make_shared<os::PtyWriter>(std::move(writer));
  // Writes go straight to the terminal, so there is nothing further to flush.
  shared_->sink = [pty](std::string_view bytes) { return pty->write_all(bytes); };
  shared_->sink_now = [pty](std::string_view bytes) { return pty->write_now(bytes); };
}

SessionWriter::SessionWriter(Sink sink) : shared_(std::make_shared<Shared>()) {
  shared_->sink = [sink = std::move(sink)](std::string_view bytes) -> IoResult<void> {
    sink(bytes);
    return {};
  };
  shared_->direct = true;
}

SessionWriter::~SessionWriter() {
  {
    std::lock_guard lock(shared_->lock);
    shared_->closing = true;
  }
  shared_->arrived.notify_all();
}

IoResult<void> SessionWriter::write(std::string_view bytes) {
  return queue(bytes, kMaxQueuedInputBytes, true);
}

bool SessionWriter::write_reply(std::string_view bytes) {
  return queue(bytes, kMaxQueuedReplyBytes, false).has_value();
}

IoResult<void> SessionWriter::queue(std::string_view bytes, std::size_t bound, bool may_exceed_bound) {
  std::lock_guard lock(shared_->lock);
  if (shared_->failure) return fail(*shared_->failure);
  if (bytes.empty()) return {};
  if (shared_->direct) return shared_->sink(bytes);
  const bool oversized = may_exceed_bound && bytes.size() > bound;
  if (oversized ? shared_->oversized_owed : shared_->held + bytes.size() > bound)
    return fail(IoError{IoErrorKind::busy, std::string(kNotReadingText)});
  // Nothing owed before them: what the child has room for goes at once, and a key wakes no thread.
  // The rest is owed as the whole write would have been.
  if (shared_->sink_now && shared_->pending.empty() && !shared_->writing) {
    IoResult<std::size_t> taken = shared_->sink_now(bytes);
    if (!taken) {
      shared_->failure = taken.error();
      return fail(std::move(taken.error()));
    }
    bytes.remove_prefix(*taken);
    if (bytes.empty()) return {};
  }
  if (!shared_->thread_started) {
    // Started with the first input the child has no room for: typing at a child that reads needs
    // no thread.
    auto thread =
        os::start_thread({.name = "velbrin-pty-in"}, [shared = shared_] { run_input_writer(shared); });
    if (!thread) return fail(IoError{IoErrorKind::other, "cannot start the input writer: " + thread.error()});
    thread->detach();
    shared_->thread_started = true;
  }
  std::deque<OwedWrite>& pending = shared_->pending;
  if (oversized) {
    pending.push_back({std::string(bytes), true});
    shared_->oversized_owed = true;
  } else {
    if (pending.empty() || pending.back().oversized) pending.emplace_back();
    pending.back().bytes.append(bytes);
    shared_->held += bytes.size();
  }
  shared_->arrived.notify_one();
  return {};
}

std::string input_refusal_text(const IoError& error) {
  if (error.kind == IoErrorKind::busy) return error.message;
  return "PTY I/O failed: " + error.message;
}

}  // namespace velbrin::session
