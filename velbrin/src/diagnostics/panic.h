#pragma once

// Fatal failures: one report on standard error ("[velbrin] PANIC: ..."), then exit code 101.
// `panic` is for broken invariants; the hook also covers uncaught exceptions and fatal signals.

#include <source_location>
#include <string>
#include <string_view>

namespace velbrin::diagnostics {

inline constexpr int kPanicExitCode = 101;

// Thrown by `panic` after its report is written; `main` turns it into exit code 101.
struct Panic {
  std::string message;
};

// Installs the terminate handler and the fatal-signal handlers once for the process.
void install_panic_hook();

// The first two pieces of the report ("[velbrin] PANIC: panicked at f:l:c:\ntext\n" and
// "  at f:l:c\n"); a text-less payload leaves out ":" and the text.
std::string panic_report_head(std::string_view file, unsigned line, unsigned column, const std::string* text);

// Writes the whole report (with a backtrace) and unwinds with `Panic`.
[[noreturn]] void panic(std::string_view text,
                        std::source_location location = std::source_location::current());

}  // namespace velbrin::diagnostics
