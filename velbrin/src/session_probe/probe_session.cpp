#include "session_probe/probe_session.h"

#include <array>
#include <span>
#include <utility>

#include "base/log.h"
#include "os/thread_start.h"
#include "session_probe/probe_capture.h"
#include "session_probe/probe_tag.h"

namespace velbrin::session_probe {
namespace {

// Device replies of the screen, written on the reader thread with the terminal lock held.
vt::ReplyCallback reply_writer(std::shared_ptr<ProbeWriter> writer) {
  return [writer = std::move(writer)](std::string_view bytes) {
    std::lock_guard lock(writer->lock);
    if (auto written = writer->input.write_all(bytes, kReplyDeadline); !written) {
      log::info(kProbeTag, "terminal reply failed: {}", written.error());
    }
  };
}

void probe_reader_loop(PtyOutput reader, const std::shared_ptr<ProbeTerminal>& terminal) {
  std::array<char, kReaderBlockBytes> buffer;
  while (true) {
    auto count = reader.read(buffer);
    std::lock_guard lock(terminal->lock);
    if (terminal->poisoned) return;
    if (!count) {
      if (std::holds_alternative<PtyOutput::Interrupted>(count.error())) continue;
      terminal->reader_error = std::get<std::string>(count.error());
      return;
    }
    if (*count == 0) {
      terminal->reader_eof = true;
      return;
    }
    try {
      vt::feed_terminal_output(terminal->terminal,
                               std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), *count));
    } catch (...) {
      terminal->poisoned = true;
      return;
    }
    terminal->output_bytes = vt::saturating_add(terminal->output_bytes, *count);
    vt::LockedScreen& screen = *terminal->terminal.screen;
    std::lock_guard screen_lock(screen.mutex);
    if (screen.broken) {
      terminal->poisoned = true;
      return;
    }
  }
}

}  // namespace

expected<ProbeSession, std::string> open_probe_session(const ProbeRequest& request) {
  const std::uint16_t cols = std::max<std::uint16_t>(request.cols, 1);
  const std::uint16_t rows = std::max<std::uint16_t>(request.rows, 1);
  auto pty = ProbePty::spawn({.program = request.program,
                              .args = request.args,
                              .cwd = request.cwd,
                              .variables = request.env,
                              .columns = cols,
                              .rows = rows});
  if (!pty) return fail(small_readers::pty_error_text(pty.error()));
  ProbeSession session;
  session.pty = std::move(*pty);
  session.normalize_tabs = request.normalize_tabs;
  session.writer = std::make_shared<ProbeWriter>();
  session.writer->input = session.pty->input_writer();
  auto screen = vt::make_locked_screen(cols, rows);
  vt::set_scrollback_limit(screen->screen, kProbeScrollbackRows);
  screen->screen.reply_callback = reply_writer(session.writer);
  session.terminal = std::make_shared<ProbeTerminal>(std::move(screen));
  auto thread =
      os::start_thread({.name = std::string(kReaderThreadName)},
                       [reader = session.pty->output_reader(), terminal = session.terminal]() mutable {
                         probe_reader_loop(std::move(reader), terminal);
                       });
  if (!thread) {
    [[maybe_unused]] auto ignored = session.pty->terminate();
    return fail("could not start terminal reader: " + thread.error());
  }
  thread->detach();
  return session;
}

expected<bool, std::string> probe_child_alive(ProbeSession& session) {
  if (session.exited) return false;
  auto exited = session.pty->poll_exit();
  if (!exited) return fail(small_readers::pty_error_text(exited.error()));
  if (*exited) session.exited = true;
  return !*exited;
}

expected<InputModes, std::string> snapshot_input_modes(const ProbeSession& session) {
  std::lock_guard lock(session.terminal->lock);
  if (session.terminal->poisoned) return fail(std::string(kTerminalLockPoisoned));
  vt::LockedScreen& shared = *session.terminal->terminal.screen;
  std::lock_guard screen_lock(shared.mutex);
  return InputModes{.cursor_keys_application = shared.screen.app_cursor_keys,
                    .bracketed_paste = shared.screen.bracketed_paste,
                    .win32_input = shared.screen.win32_input_mode};
}

expected<DeliveryResult, std::string> write_probe_input(ProbeSession& session, std::string_view bytes) {
  auto alive = probe_child_alive(session);
  if (!alive) return fail(std::move(alive.error()));
  if (!*alive) return fail(std::string(kChildExitedText));
  std::lock_guard lock(session.writer->lock);
  if (auto written = session.writer->input.write_all(bytes, kInputDeadline); !written) {
    return fail("terminal write failed; delivery is uncertain: " + written.error());
  }
  return DeliveryResult{.written = bytes.size()};
}

expected<ProbeInspection, std::string> inspect_probe_session(ProbeSession& session) {
  auto alive = probe_child_alive(session);
  if (!alive) return fail(std::move(alive.error()));
  ProbeTerminal& terminal = *session.terminal;
  std::lock_guard lock(terminal.lock);
  if (terminal.poisoned) return fail(std::string(kTerminalLockPoisoned));
  vt::LockedScreen& shared = *terminal.terminal.screen;
  std::lock_guard screen_lock(shared.mutex);
  const vt::TerminalScreen& screen = shared.screen;
  ScreenCapture capture = capture_screen_text(screen);
  return ProbeInspection{.alive = *alive,
                         .cols = screen.cols,
                         .rows = screen.rows,
                         .cursor_row = screen.active_grid().row,
                         .cursor_col = screen.active_grid().col,
                         .alternate_screen = screen.alternate_active,
                         .modes = {.cursor_keys_application = screen.app_cursor_keys,
                                   .bracketed_paste = screen.bracketed_paste,
                                   .win32_input = screen.win32_input_mode},
                         .output_bytes = terminal.output_bytes,
                         .pid = session.pty->child_process_id(),
                         .reader_eof = terminal.reader_eof,
                         .reader_error = terminal.reader_error,
                         .screen = std::move(capture.text),
                         .screen_truncated = capture.truncated,
                         .title = screen.title};
}

void drop_probe_child(ProbeSession session) {
  if (!session.exited) {
    if (auto killed = session.pty->terminate(); !killed) {
      log::info(kProbeTag, "owned child cleanup failed: {}", small_readers::pty_error_text(killed.error()));
    }
  }
  // Releasing the terminal wakes the reader thread, which then lets go of its share by itself.
  session.pty.reset();
}

}  // namespace velbrin::session_probe
