/*
 * Checks how log settings follow from environment values and what a log line looks like on stderr.
 * The settings tests fill a LogEnvironment by hand instead of setting process variables.
 */
#include "base/log.h"

#include <gtest/gtest.h>

namespace velbrin::log {
namespace {

// Presence alone counts, so even "0" turns debug on.
TEST(LogSettings, DebugIsOnWhenEitherVariableIsPresentEvenEmpty) {
  EXPECT_FALSE(log_settings_from({}).debug);
  EXPECT_TRUE(log_settings_from({.velbrin_debug = ""}).debug);
  EXPECT_TRUE(log_settings_from({.zavik_debug = "0"}).debug);
}

// Commas, spaces and tabs part the names, and a name matches whole: "remotes" does not enable
// "remote". A list of commas holds no name, not even the empty one. The two variables are not
// merged: a readable velbrin_log hides zavik_log.
TEST(LogSettings, CategoriesComeFromVelbrinLogElseTheLegacyVariable) {
  struct Case {
    LogEnvironment environment;
    std::string_view category;
    bool enabled;
  };
  const Case cases[] = {
      {{}, "remote", false},
      {{.velbrin_log = "remote"}, "remote", true},
      {{.velbrin_log = "render, remote"}, "remote", true},
      {{.velbrin_log = "render\tremote"}, "remote", true},
      {{.velbrin_log = "1"}, "remote", true},
      {{.velbrin_log = "all"}, "anything", true},
      {{.velbrin_log = "remotes"}, "remote", false},
      {{.velbrin_log = ",,"}, "", false},
      {{.zavik_log = "remote"}, "remote", true},
      {{.velbrin_log = "render", .zavik_log = "remote"}, "remote", false},
      // A value that is not UTF-8 is ignored in favour of the legacy one.
      {{.velbrin_log = "\xff", .zavik_log = "remote"}, "remote", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_settings_from(c.environment).category_enabled(c.category), c.enabled)
        << "VELBRIN_LOG=" << c.environment.velbrin_log.value_or("<unset>") << " category " << c.category;
  }
}

TEST(LogLine, WritesOneTaggedLine) {
  testing::internal::CaptureStderr();
  info(kPlatform, "loaded {} of {}", 3, "projects");
  write_line(kApp, "plain");
  // The exact text also pins one newline per call.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[velbrin-platform] loaded 3 of projects\n[velbrin] plain\n");
}

}  // namespace
}  // namespace velbrin::log
