/*
 * Checks the report a dying process leaves behind and the switch for remote logging. The death
 * tests install the panic hook in a child process, end it by a panic, an uncaught exception or a
 * signal, and match its exit code and stderr.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>
#include <thread>

#include "diagnostics/panic.h"
#include "diagnostics/remote_log.h"

namespace velbrin::diagnostics {
namespace {

TEST(PanicReport, HeadWithAndWithoutText) {
  const std::string text = "no window state";
  EXPECT_EQ(panic_report_head("src/app.cpp", 12, 5, &text),
            "[velbrin] PANIC: panicked at src/app.cpp:12:5:\nno window state\n  at src/app.cpp:12:5\n");
  // Without a text, the colon after the position and the text line both disappear.
  EXPECT_EQ(panic_report_head("src/app.cpp", 12, 5, nullptr),
            "[velbrin] PANIC: panicked at src/app.cpp:12:5\n  at src/app.cpp:12:5\n");
}

// EXPECT_EXIT runs the block in a child process, so neither the hook nor the exit reaches the
// other tests. The panic is raised on a second thread to show that the hook is not tied to the
// installing one.
TEST(PanicHookDeathTest, PanicOnAnotherThreadEndsTheProcessWith101) {
  EXPECT_EXIT(
      {
        install_panic_hook();
        std::thread([] { panic("broken invariant"); }).join();
      },
      ::testing::ExitedWithCode(kPanicExitCode),
      "\\[velbrin\\] PANIC: panicked at .*diagnostics_test.cpp:[0-9]+:[0-9]+:\nbroken invariant\n  at ");
}

TEST(PanicHookDeathTest, UncaughtExceptionIsReported) {
  EXPECT_EXIT(
      {
        install_panic_hook();
        std::thread([] { throw std::runtime_error("disk on fire"); }).join();
      },
      ::testing::ExitedWithCode(kPanicExitCode),
      "\\[velbrin\\] PANIC: uncaught exception:\ndisk on fire\n  at ");
}

TEST(PanicHookDeathTest, FatalSignalIsReported) {
  EXPECT_EXIT(
      {
        install_panic_hook();
        ::raise(SIGSEGV);
      },
      ::testing::ExitedWithCode(kPanicExitCode), "\\[velbrin\\] PANIC: fatal signal SIGSEGV\n");
}

TEST(RemoteLog, SwitchFromTheVariables) {
  using Value = std::optional<std::string>;
  struct Case {
    Value velbrin;
    Value zavik;
    bool enabled;
  };
  // Items are split at commas, trimmed and compared with case, so "remote\t" matches and "ALL"
  // does not. When the first variable is set it decides alone, even if empty. The byte 0xff is not
  // valid UTF-8, and that value is passed over for the second variable.
  const std::vector<Case> cases = {
      {"remote", std::nullopt, true},
      {" all ,x", std::nullopt, true},
      {"1", std::nullopt, true},
      {"vt,remote", std::nullopt, true},
      {"remote\t", std::nullopt, true},
      {"ALL", std::nullopt, false},
      {"remote-extra", std::nullopt, false},
      {"", "1", false},
      {std::nullopt, "1", true},
      {std::string("\xff"), "remote", true},
      {std::nullopt, std::nullopt, false},
      {"x", "all", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(remote_log_enabled_from(c.velbrin, c.zavik), c.enabled)
        << c.velbrin.value_or("<unset>") << " / " << c.zavik.value_or("<unset>");
  }
}

}  // namespace
}  // namespace velbrin::diagnostics
