#include "session/session_reader.h"

#include <time.h>

#include <variant>

#include <fmt/format.h>

#include "base/log.h"
#include "os/child_exit_watch.h"
#include "os/thread_start.h"
#include "session/chunk_queue.h"

namespace velbrin::session {
namespace {

// Output parsed under one hold of the screen lock at most, so that a frame never waits for the
// lock longer than parsing this much takes.
constexpr std::size_t kParseBatchLimit = 32 * 1024;

// Hands the chunk to the scanner; true when what it knows changed with this chunk.
bool scan_chunk(ScannerState& state, std::string_view bytes) {
  std::lock_guard lock(state.lock);
  if (!state.scanner) return false;
  ScanReport report = state.scanner->scan_remote_pid_marker(bytes);
  const bool pid_changed = report.remote_pid != state.last_remote_pid;
  state.last_remote_pid = report.remote_pid;
  if (report.captured) {
    log::write_line(log::kApp, fmt::format("[{}] captured session UUID: {} (cwd={})",
                                           local_timestamp_hundredths(std::chrono::system_clock::now()),
                                           report.captured->session_id, report.captured->cwd));
    state.captured = std::move(report.captured);
    return true;
  }
  return pid_changed;
}

// Everything the parsing thread owns; the reading thread uses it only while it parses a read it
// kept, when the parser sleeps with nothing waiting.
struct ParserContext {
  std::optional<std::string> exit_notice;
  std::shared_ptr<Terminal> terminal;
  std::shared_ptr<std::atomic<bool>> exited;
  std::shared_ptr<ScannerState> scanner;
  redraw::RedrawSignal* signal = &redraw::redraw_signal();
  OutputCopy output_copy;
  std::uint64_t parsed = 0;  // bytes, for the end's log line
};

void mark_exited(ParserContext& context) {
  context.exited->store(true);
  context.signal->request_redraw(redraw::REDRAW_STATE);
}

// One chunk of output, in the order read: the relay copy, the screen, the scanner, its redraw.
void parse_chunk(ParserContext& context, std::string_view chunk) {
  context.parsed += chunk.size();
  if (context.output_copy) context.output_copy(chunk);
  Terminal& terminal = *context.terminal;
  const ChangeFlags flags = process_terminal_output(terminal, chunk);
  const bool scanner_changed = context.scanner && scan_chunk(*context.scanner, chunk);
  issue_redraw(decide_redraw_class(flags, terminal.decision_state(), scanner_changed), *context.signal);
}

// The reading thread's body: reads into the queue until the output ends, waiting whenever the
// parser is a whole queue behind. A read that came after a quiet spell (a key's echo) is parsed
// here when the parser sleeps, which saves waking it; streaming output goes to the parser. While
// it parses, under the screen's and the relay's locks, the thread reads nothing: one read's worth.
// After such a read the next one would most likely find nothing, so it waits for output first
// rather than after a read that fails.
void drain_output(os::PtyReader& reader, ChunkQueue& queue, ParserContext& context) {
  std::uint64_t total = 0;
  bool quiet = false;
  while (true) {
    const std::span<char> room = queue.free_space();
    const auto asked = std::chrono::steady_clock::now();
    if (quiet) reader.wait_for_output();
    auto count = reader.read(room);
    if (!count) {
      queue.close({fmt::format("{} after {} bytes", count.error().message, total)});
      return;
    }
    if (*count == 0) {
      queue.close({});
      return;
    }
    total += *count;
    const bool after_quiet_spell =
        *count <= kParseBatchLimit && std::chrono::steady_clock::now() - asked >= kParserHold;
    quiet = after_quiet_spell;
    if (queue.publish(*count, after_quiet_spell)) parse_chunk(context, {room.data(), *count});
  }
}

// The parsing thread's body: the output in the order read, then the end and the exit. All that
// waits is taken at once (up to kParseBatchLimit bytes), so the parser and screen locks are
// taken, and the redraw asked for after they are released, once per run of waiting output
// rather than once per read.
void parse_output(ParserContext& context, ChunkQueue& queue) {
  while (true) {
    QueuedOutput next = queue.next(kParseBatchLimit);
    if (const OutputEnd* end = std::get_if<OutputEnd>(&next)) {
      if (end->error) {
        log::write_line(log::kApp, fmt::format("reader I/O error: {}", *end->error));
      } else {
        log::write_line(log::kApp, fmt::format("reader EOF after {} bytes — child exited", context.parsed));
        if (context.exit_notice)
          process_terminal_output(*context.terminal, "\r\n" + *context.exit_notice + "\r\n");
      }
      mark_exited(context);
      return;
    }
    parse_chunk(context, std::get<std::string_view>(next));
  }
}

}  // namespace

std::string local_timestamp_hundredths(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::min<long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10, 99);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:02}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, std::max(0LL, hundredths));
}

expected<void, std::string> watch_session_exit(os::ChildProcessHandle& handle,
                                               std::shared_ptr<std::atomic<bool>> exited,
                                               redraw::RedrawSignal& signal) {
  return os::watch_child_exit(handle, [exited = std::move(exited), &signal] {
    exited->store(true);
    signal.request_redraw(redraw::REDRAW_STATE);
  });
}

expected<void, std::string> start_session_reader(const os::ChildProcessHandle& handle,
                                                 SessionReaderParts parts) {
  redraw::RedrawSignal* signal = parts.signal;
  {
    vt::LockedScreen& shared = *parts.terminal->screen();
    std::lock_guard lock(shared.mutex);
    if (!shared.broken) {
      // Queued behind the input written before them; never waits for the child.
      shared.screen.reply_callback = [writer = parts.writer](std::string_view bytes) {
        writer->write_reply(bytes);
      };
      shared.screen.bell_callback = [bell = parts.bell, signal] { on_terminal_bell(*bell, *signal); };
    }
  }
  auto reader = handle.clone_reader();
  if (!reader) {
    parts.exited->store(true);
    signal->request_redraw(redraw::REDRAW_STATE);
    return fail("cannot read the session's output: " + reader.error().message);
  }
  auto context = std::make_shared<ParserContext>(ParserContext{.exit_notice = std::move(parts.exit_notice),
                                                               .terminal = parts.terminal,
                                                               .exited = parts.exited,
                                                               .scanner = std::move(parts.scanner),
                                                               .signal = signal,
                                                               .output_copy = std::move(parts.output_copy)});
  auto queue = std::make_shared<ChunkQueue>(kReadAheadBytes, kReadSize,
                                            Gathering{.wake_bytes = kParserWakeBytes, .hold = kParserHold});
  auto parser = os::start_thread({.name = std::string(kParserThreadName), .stack_size = kReaderStackSize},
                                 [context, queue] { parse_output(*context, *queue); });
  if (!parser) {
    parts.exited->store(true);
    signal->request_redraw(redraw::REDRAW_STATE);
    return fail("cannot start the session's parser: " + parser.error());
  }
  parser->detach();
  auto drainer = os::start_thread(
      {.name = std::string(kReaderThreadName), .stack_size = kReaderStackSize},
      [reader = std::move(*reader), queue, context]() mutable { drain_output(reader, *queue, *context); });
  if (!drainer) {
    // The parser marks the session exited.
    queue->close({drainer.error()});
    return fail("cannot start the session reader: " + drainer.error());
  }
  drainer->detach();
  return {};
}

}  // namespace velbrin::session
