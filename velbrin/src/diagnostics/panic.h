#pragma once

// Fatal failures: one report on standard error ("[velbrin] PANIC: ..."), then exit code 101.
// `panic` is for broken invariants; the hook also covers uncaught exceptions and fatal signals.

#include <cstdint>
#include <string>
#include <string_view>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace velbrin::diagnostics {

// Where `panic` was called. libstdc++'s std::source_location needs a builtin that clang 14 (the
// fuzz build's compiler) lacks; there the older builtins give the same facts.
#ifdef __cpp_lib_source_location
using PanicLocation = std::source_location;
#else
class PanicLocation {
 public:
  static constexpr PanicLocation current(const char* file = __builtin_FILE(),
                                         std::uint_least32_t line = __builtin_LINE(),
                                         std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    PanicLocation location;
    location.file_ = file;
    location.line_ = line;
    location.column_ = column;
    return location;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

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
[[noreturn]] void panic(std::string_view text, PanicLocation location = PanicLocation::current());

}  // namespace velbrin::diagnostics
