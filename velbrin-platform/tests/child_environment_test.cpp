#include "os/child_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velbrin::os {
namespace {

TEST(ChildEnvironment, WindowsTerminalVariablesAreDroppedAndTermIsSet) {
  const EnvironmentMap base = {{"HOME", "/home/u"},
                               {"TERM", "dumb"},
                               {"COLORTERM", "no"},
                               {"WT_SESSION", "s"},
                               {"WT_PROFILE_ID", "p"}};
  const auto environment = terminal_child_environment(base, {});
  // The panes draw 24-bit colour, which programs look for in COLORTERM.
  EXPECT_EQ(environment,
            (EnvironmentMap{{"COLORTERM", "truecolor"}, {"HOME", "/home/u"}, {"TERM", "xterm-256color"}}));
}

TEST(ChildEnvironment, CommandVariablesOverrideEverything) {
  const auto environment = terminal_child_environment(
      {{"HOME", "/home/u"}}, {{"TERM", "screen"}, {"HOME", "/tmp"}, {"WT_SESSION", "x"}});
  EXPECT_EQ(environment,
            (EnvironmentMap{
                {"COLORTERM", "truecolor"}, {"HOME", "/tmp"}, {"TERM", "screen"}, {"WT_SESSION", "x"}}));
}

TEST(ChildEnvironment, EntriesAreNameEqualsValue) {
  EXPECT_EQ(environment_entries({{"B", "2=3"}, {"A", ""}}), (std::vector<std::string>{"A=", "B=2=3"}));
}

TEST(ChildEnvironment, ProcessEnvironmentReadsTheRealEnvironment) {
  ::setenv("VELBRIN_ENV_PROBE", "probe value", 1);
  EXPECT_EQ(process_environment().at("VELBRIN_ENV_PROBE"), "probe value");
  ::unsetenv("VELBRIN_ENV_PROBE");
}

}  // namespace
}  // namespace velbrin::os
