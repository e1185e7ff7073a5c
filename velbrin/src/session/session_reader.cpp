#include "session/session_reader.h"

#include <time.h>

#include <array>

#include <fmt/format.h>

#include "base/log.h"
#include "os/child_exit_watch.h"
#include "os/thread_start.h"

namespace velbrin::session {
namespace {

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

void mark_exited(ReaderContext& context) {
  context.exited->store(true);
  context.signal->request_redraw(redraw::REDRAW_STATE);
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

void session_reader_loop(ReaderContext context) {
  std::array<char, kReaderBufferSize> buffer;
  std::uint64_t total = 0;
  Terminal& terminal = *context.terminal;
  while (true) {
    auto count = context.reader.read(buffer);
    if (!count) {
      log::write_line(log::kApp,
                      fmt::format("reader I/O error after {} bytes: {}", total, count.error().message));
      mark_exited(context);
      return;
    }
    if (*count == 0) {
      log::write_line(log::kApp, fmt::format("reader EOF after {} bytes — child exited", total));
      if (context.exit_notice) process_terminal_output(terminal, "\r\n" + *context.exit_notice + "\r\n");
      mark_exited(context);
      return;
    }
    total += *count;
    const std::string_view chunk(buffer.data(), *count);
    if (context.output_copy) context.output_copy(chunk);
    const ChangeFlags flags = process_terminal_output(terminal, chunk);
    const bool scanner_changed = context.scanner && scan_chunk(*context.scanner, chunk);
    issue_redraw(decide_redraw_class(flags, terminal.decision_state(), scanner_changed), *context.signal);
  }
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
      // The queue lives as long as the screen holds the callback.
      auto replies = std::make_shared<ReplyQueue>(parts.writer);
      shared.screen.reply_callback = [replies](std::string_view bytes) { replies->push(bytes); };
      shared.screen.bell_callback = [bell = parts.bell, signal] { on_terminal_bell(*bell, *signal); };
    }
  }
  auto reader = handle.clone_reader();
  if (!reader) {
    parts.exited->store(true);
    signal->request_redraw(redraw::REDRAW_STATE);
    return fail("cannot read the session's output: " + reader.error().message);
  }
  ReaderContext context{.exit_notice = std::move(parts.exit_notice),
                        .reader = std::move(*reader),
                        .terminal = parts.terminal,
                        .exited = parts.exited,
                        .scanner = std::move(parts.scanner),
                        .signal = signal,
                        .output_copy = std::move(parts.output_copy)};
  auto thread = os::start_thread({.stack_size = kReaderStackSize}, [context = std::move(context)]() mutable {
    session_reader_loop(std::move(context));
  });
  if (!thread) {
    parts.exited->store(true);
    signal->request_redraw(redraw::REDRAW_STATE);
    return fail("cannot start the session reader: " + thread.error());
  }
  thread->detach();
  return {};
}

}  // namespace velbrin::session
