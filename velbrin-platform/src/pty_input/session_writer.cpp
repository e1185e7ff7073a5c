#include "pty_input/session_writer.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "os/thread_start.h"

namespace velbrin::session {

struct SessionWriter::Shared {
  std::function<IoResult<void>(std::string_view)> sink;
  std::mutex lock;
  std::condition_variable arrived;
  std::string pending;
  // Taken by the writer thread and not yet through: it still counts against the bound.
  std::size_t in_flight = 0;
  std::optional<IoError> failure;
  // A sink that never waits is handed each write at once, under the lock, with no thread.
  bool direct = false;
  bool thread_started = false;
  bool closing = false;
};

namespace {

void run_input_writer(const std::shared_ptr<SessionWriter::Shared>& shared) {
  std::unique_lock lock(shared->lock);
  while (true) {
    shared->arrived.wait(lock, [&] { return shared->closing || !shared->pending.empty(); });
    if (shared->pending.empty()) return;
    // Everything queued so far goes in one write: a paste is not cut into a write per key.
    std::string batch = std::move(shared->pending);
    shared->pending.clear();
    shared->in_flight = batch.size();
    lock.unlock();
    IoResult<void> written = shared->sink(batch);
    lock.lock();
    shared->in_flight = 0;
    if (!written) {
      shared->failure = std::move(written.error());
      shared->pending.clear();
      return;
    }
  }
}

}  // namespace

SessionWriter::SessionWriter(os::PtyWriter writer) : shared_(std::make_shared<Shared>()) {
  auto pty = std::make_shared<os::PtyWriter>(std::move(writer));
  // Writes go straight to the terminal, so there is nothing further to flush.
  shared_->sink = [pty](std::string_view bytes) { return pty->write_all(bytes); };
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

IoResult<void> SessionWriter::write(std::string_view bytes) { return queue(bytes, kMaxQueuedInputBytes); }

bool SessionWriter::write_reply(std::string_view bytes) {
  return queue(bytes, kMaxQueuedReplyBytes).has_value();
}

IoResult<void> SessionWriter::queue(std::string_view bytes, std::size_t bound) {
  std::lock_guard lock(shared_->lock);
  if (shared_->failure) return fail(*shared_->failure);
  if (bytes.empty()) return {};
  if (shared_->direct) return shared_->sink(bytes);
  if (shared_->pending.size() + shared_->in_flight + bytes.size() > bound)
    return fail(IoError{IoErrorKind::busy, std::string(kInputBusyText)});
  if (!shared_->thread_started) {
    // Started with the first input: a session that is never typed into needs no thread.
    auto thread =
        os::start_thread({.name = "velbrin-pty-in"}, [shared = shared_] { run_input_writer(shared); });
    if (!thread) return fail(IoError{IoErrorKind::other, "cannot start the input writer: " + thread.error()});
    thread->detach();
    shared_->thread_started = true;
  }
  shared_->pending.append(bytes);
  shared_->arrived.notify_one();
  return {};
}

std::string input_refusal_text(const IoError& error) {
  if (error.kind == IoErrorKind::busy) return error.message;
  return "PTY I/O failed: " + error.message;
}

}  // namespace velbrin::session
