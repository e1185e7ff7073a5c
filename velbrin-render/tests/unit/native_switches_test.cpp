/*
 * Checks how environment values become the settings of the native terminal: whether it is on,
 * whether the pane probe runs and with what content, and at which stage a failure is injected.
 * Each parser is a plain call on an optional string, so the tests pass values directly and touch
 * no real environment. Refused values are checked through the exact message text, which repeats
 * the offending value in most cases. Failpoints are then followed from parsed setting to firing:
 * the caller keeps the parsed point and hands it to every check, which counts down in that same
 * object.
 */
#include "native_pane/native_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::native_pane {
namespace {

TEST(NativeTerminalSwitchTest, OnlyZeroAndOneAreAccepted) {
  struct Case {
    EnvValue value;
    bool enabled;
    bool message;
  };
  // Values are compared as exact text, neither trimmed nor read as numbers, so " 1" and "01" are
  // refused. Unset leaves the terminal on and "0" turns it off, both without a message; a refused
  // value turns it off and says so.
  const std::vector<Case> cases{
      {std::nullopt, true, false}, {"1", true, false}, {"0", false, false}, {"true", false, true},
      {" 1", false, true},         {"", false, true},  {"01", false, true},
  };
  for (const Case& c : cases) {
    const TerminalSwitch choice = terminal_switch(c.value);
    EXPECT_EQ(choice.enabled, c.enabled) << c.value.value_or("<unset>");
    EXPECT_EQ(choice.message.has_value(), c.message) << c.value.value_or("<unset>");
  }
  EXPECT_EQ(terminal_switch(std::string("true")).message,
            "invalid VELBRIN_NATIVE_TERMINAL=true; expected 0 or 1; native terminal disabled");
}

TEST(NativeTerminalSwitchTest, ProbeNeedsExactlyOne) {
  EXPECT_TRUE(pane_probe_switch(std::string("1")));
  // Unlike the terminal switch, unset means off here, and a refused value yields plain false with
  // no message.
  for (const EnvValue& value : std::vector<EnvValue>{std::nullopt, "true", " 1", "0", "11", ""})
    EXPECT_FALSE(pane_probe_switch(value)) << value.value_or("<unset>");
}

TEST(NativeTerminalSwitchTest, ProbeContent) {
  EXPECT_EQ(probe_content(std::nullopt), SurfaceContent::Diagnostic);
  EXPECT_EQ(probe_content(std::string("diagnostic")), SurfaceContent::Diagnostic);
  EXPECT_EQ(probe_content(std::string("terminal")), SurfaceContent::Terminal);
  // The match is case-sensitive, and a wrong value is an error instead of falling back to the
  // diagnostic content used when unset.
  const auto rejected = probe_content(std::string("Terminal"));
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error(),
            "invalid VELBRIN_NATIVE_PANE_PROBE_CONTENT=Terminal; expected diagnostic or terminal");
}

TEST(NativeFailpointTest, ParsesStagesAndCounts) {
  struct Case {
    std::string value;
    FailStage stage;
    std::uint32_t count;
  };
  // Without a suffix the count is 1. A leading plus is accepted, and 10000 is the largest count
  // allowed.
  const std::vector<Case> cases{
      {"init", FailStage::Init, 1},       {"resize-buffers:4", FailStage::ResizeBuffers, 4},
      {"present", FailStage::Present, 1}, {"commit:3", FailStage::Commit, 3},
      {"wait:+2", FailStage::Wait, 2},    {"device-lost:10000", FailStage::DeviceLost, 10000},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_failpoint(c.value);
    ASSERT_TRUE(parsed) << c.value;
    EXPECT_EQ(*parsed, (NativeFailpoint{c.count, c.stage})) << c.value;
  }
  // Unset is a success that holds no failpoint, so the outer result and the inner optional are
  // checked separately.
  ASSERT_TRUE(parse_failpoint(std::nullopt));
  EXPECT_FALSE(parse_failpoint(std::nullopt)->has_value());
}

TEST(NativeFailpointTest, RejectsWithTheSettingsMessages) {
  const std::string stage_error =
      "; expected init, resize-buffers, present, commit, wait, or device-lost, optionally followed by :N";
  struct Case {
    std::string value;
    std::string error;
  };
  // A wrong stage gets the list of stages, a wrong count gets the range. The count is everything
  // after the first colon, so "wait:1:2" reports "1:2". 4294967296 is one past what 32 bits hold
  // and must be refused, not wrapped to 0.
  const std::vector<Case> cases{
      {"bogus", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT=bogus" + stage_error},
      {"Present", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT=Present" + stage_error},
      {"init:0", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence 0; expected 1..=10000"},
      {"init:10001", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence 10001; expected 1..=10000"},
      {"init:x", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence x; expected 1..=10000"},
      {"resize-buffers:", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence ; expected 1..=10000"},
      {"commit:+", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence +; expected 1..=10000"},
      {"commit:-1", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence -1; expected 1..=10000"},
      {"commit:4294967296",
       "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence 4294967296; expected 1..=10000"},
      {"wait:1:2", "invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence 1:2; expected 1..=10000"},
      {"\xff", "VELBRIN_NATIVE_PANE_PROBE_FAILPOINT must contain valid Unicode diagnostic text"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_failpoint(c.value);
    ASSERT_FALSE(parsed) << c.value;
    EXPECT_EQ(parsed.error(), c.error) << c.value;
  }
}

// How many times the stage is reached before the point fires, for each setting.
std::optional<int> fires_at(const std::string& setting, FailStage stage, int reached) {
  // The result is dereferenced unchecked, so the setting must be a valid one. Each call starts
  // from a fresh point.
  std::optional<NativeFailpoint> point = *parse_failpoint(setting);
  for (int i = 1; i <= reached; ++i) {
    if (failpoint_hit(point, stage)) return i;
  }
  return std::nullopt;
}

TEST(NativeFailpointTest, FiresOnTheNthTimeAndOnlyOnce) {
  EXPECT_EQ(fires_at("present", FailStage::Present, 5), 1);
  EXPECT_EQ(fires_at("commit:3", FailStage::Commit, 10), 3);
  EXPECT_EQ(fires_at("device-lost:2", FailStage::DeviceLost, 10), 2);
  // Reaching another stage neither fires the point nor uses up its count.
  EXPECT_EQ(fires_at("commit:3", FailStage::Present, 10), std::nullopt);
  // `init` is reached once per surface: a larger count never fires.
  EXPECT_EQ(fires_at("init:2", FailStage::Init, 1), std::nullopt);
  EXPECT_EQ(fires_at("init", FailStage::Init, 1), 1);

  std::optional<NativeFailpoint> point = *parse_failpoint("wait:2");
  EXPECT_FALSE(failpoint_hit(point, FailStage::Wait));
  EXPECT_TRUE(failpoint_hit(point, FailStage::Wait));
  // Firing clears the stage but keeps the point itself, which is why later checks of the same
  // stage stay false.
  EXPECT_FALSE(point->stage.has_value());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(failpoint_hit(point, FailStage::Wait));
}

TEST(NativeFailpointTest, DeviceLossHasItsOwnError) {
  EXPECT_NE(injected_failure_text(FailStage::DeviceLost), injected_failure_text(FailStage::Present));
  EXPECT_NE(injected_failure_text(FailStage::DeviceLost).find("lost"), std::string::npos);
}

}  // namespace
}  // namespace velbrin::native_pane
