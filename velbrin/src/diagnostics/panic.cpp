#include "diagnostics/panic.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include <fmt/format.h>

namespace velbrin::diagnostics {
namespace {

void write_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void write_backtrace() {
  std::array<void*, 128> frames{};
  const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  ::backtrace_symbols_fd(frames.data(), count, STDERR_FILENO);
  write_stderr("\n");
}

void report_without_location(std::string_view what, const std::string* text) {
  std::string head = fmt::format("[velbrin] PANIC: {}", what);
  if (text != nullptr) head.append(":\n").append(*text);
  head.append("\n");
  write_stderr(head);
  write_stderr("  at <unknown>\n");
  write_backtrace();
}

[[noreturn]] void on_terminate() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const Panic&) {
      // Already reported where it was raised (on a thread other than main's).
    } catch (const std::exception& error) {
      const std::string text = error.what();
      report_without_location("uncaught exception", &text);
    } catch (...) {
      report_without_location("uncaught exception", nullptr);
    }
  } else {
    report_without_location("terminate called", nullptr);
  }
  std::_Exit(kPanicExitCode);
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// Only async-signal-safe calls: write, backtrace_symbols_fd, _exit.
void on_fatal_signal(int signal) {
  constexpr std::string_view kHead = "[velbrin] PANIC: fatal signal ";
  ::write(STDERR_FILENO, kHead.data(), kHead.size());
  const char* name = signal_name(signal);
  ::write(STDERR_FILENO, name, std::strlen(name));
  constexpr std::string_view kAt = "\n  at <unknown>\n";
  ::write(STDERR_FILENO, kAt.data(), kAt.size());
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
  ::_exit(kPanicExitCode);
}

}  // namespace

void install_panic_hook() {
  static std::once_flag once;
  std::call_once(once, [] {
    // backtrace() loads its unwinder lazily; do it now rather than inside a signal handler.
    void* warm_up[1];
    ::backtrace(warm_up, 1);
    std::set_terminate(on_terminate);
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(signal, &action, nullptr);
  });
}

std::string panic_report_head(std::string_view file, unsigned line, unsigned column,
                              const std::string* text) {
  std::string head = fmt::format("[velbrin] PANIC: panicked at {}:{}:{}", file, line, column);
  if (text != nullptr) head.append(":\n").append(*text);
  head.append("\n");
  head.append(fmt::format("  at {}:{}:{}\n", file, line, column));
  return head;
}

void panic(std::string_view text, PanicLocation location) {
  const std::string message(text);
  write_stderr(panic_report_head(location.file_name(), location.line(), location.column(), &message));
  write_backtrace();
  throw Panic{message};
}

}  // namespace velbrin::diagnostics
