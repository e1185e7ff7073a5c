/*
 * Checks how environment variables become a native probe configuration, using an in-memory map in
 * place of the real environment. Each test builds a variable map, passes it through a lookup
 * callback to the parser, and compares the returned variant, which is disabled, a configuration,
 * or a rejection with a message. The cases pin the exact switch value, the defaults of unset
 * fields, the order in which values are checked, and the exact rejection texts. Because the first
 * problem found is the one reported, the order of checks is part of the behaviour under test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "native_surface/probe_config.h"

namespace velbrin::native_surface {
namespace {

using Variables = std::map<std::string, std::string>;

// Runs the parser against a map instead of the process environment, so tests cannot affect each
// other through it. The lookup captures the map by reference, which is enough because the map
// outlives the call.
ProbeConfigResult read(const Variables& variables, bool isolated = false) {
  const EnvLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    // The map's default comparison takes std::string keys, so the view has to be copied into a
    // string before the search.
    const auto found = variables.find(std::string(name));
    // An absent name gives nullopt, while a name mapped to "" gives an engaged empty string; the
    // parser can tell the two apart.
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  };
  return native_probe_config(lookup, isolated);
}

// Probe on, plus the given variables (short names after the common prefix).
Variables probe(std::initializer_list<std::pair<const std::string, std::string>> short_names) {
  // The switch is set to "1" first; without it every case built here would come back as disabled
  // instead of reaching the field checks.
  Variables variables{{"VELBRIN_NATIVE_PANE_PROBE", "1"}};
  // "RENDERER" becomes VELBRIN_NATIVE_PANE_PROBE_RENDERER. Assignment through operator[] means a
  // name given twice keeps its last value.
  for (const auto& [name, value] : short_names) variables["VELBRIN_NATIVE_PANE_PROBE_" + name] = value;
  return variables;
}

// Returns a fixed marker when the result holds no rejection, so an accepted configuration shows up
// as a readable mismatch instead of a null dereference.
std::string rejection(const ProbeConfigResult& result) {
  const auto* rejected = std::get_if<ProbeRejected>(&result);
  return rejected ? rejected->message : "(not rejected)";
}

TEST(NativeProbeConfig, OnlyExactlyOneTurnsTheProbeOnAndNeverInTheIsolatedMode) {
  EXPECT_EQ(read({}), ProbeConfigResult(ProbeDisabled{}));
  // None of these near misses counts: there is no trimming (" 1"), no numeric reading ("01", "2")
  // and no word form ("true"), and they disable the probe without an error.
  for (const char* value : {"true", "01", "", " 1", "2"}) {
    EXPECT_EQ(read({{"VELBRIN_NATIVE_PANE_PROBE", value}}), ProbeConfigResult(ProbeDisabled{})) << value;
  }
  // With the switch alone, the result is a default-constructed configuration, not a rejection.
  EXPECT_EQ(read({{"VELBRIN_NATIVE_PANE_PROBE", "1"}}), ProbeConfigResult(NativeProbeConfig{}));
  // The renderer value is invalid, yet the result is disabled and not rejected, so isolation has
  // to be decided before any field is validated.
  EXPECT_EQ(read(probe({{"RENDERER", "bogus"}}), true), ProbeConfigResult(ProbeDisabled{}));
}

TEST(NativeProbeConfig, ReadsEveryFieldOfAValidConfiguration) {
  // Renderer and window are not among the variables passed below, so this also fixes their
  // defaults as Native and Main.
  const NativeProbeConfig split{.profile = "work shell",
                                .renderer = ProbeRenderer::Native,
                                .window = ProbeWindow::Main,
                                .layout = ProbeLayout::SplitTabs,
                                .overlay = ProbeOverlay::LauncherRecent};
  // Outer spaces and the tab are trimmed from the profile, while the space inside "work shell"
  // stays.
  EXPECT_EQ(
      read(probe({{"PROFILE", "  work shell\t"}, {"LAYOUT", "split-tabs"}, {"OVERLAY", "launcher-recent"}})),
      ProbeConfigResult(split));
  // A valid redock needs all of this together: a profile, the detached window and the single
  // layout, with no overlay.
  const NativeProbeConfig redock{.profile = "p",
                                 .window = ProbeWindow::Detached,
                                 .layout = ProbeLayout::Single,
                                 .transition = ProbeTransition::Redock};
  EXPECT_EQ(
      read(probe({{"PROFILE", "p"}, {"WINDOW", "detached"}, {"LAYOUT", "single"}, {"TRANSITION", "redock"}})),
      ProbeConfigResult(redock));
  const NativeProbeConfig portable{.profile = "p", .renderer = ProbeRenderer::Portable};
  EXPECT_EQ(read(probe({{"PROFILE", "p"}, {"RENDERER", "portable"}, {"WINDOW", "main"}})),
            ProbeConfigResult(portable));
  // A blank or malformed profile counts as unset.
  EXPECT_EQ(read(probe({{"PROFILE", "   "}})), ProbeConfigResult(NativeProbeConfig{}));
  // The byte 0xff cannot occur in UTF-8. It drops the whole profile without a rejection, unlike
  // the same byte in an enumerated value, which is rejected.
  EXPECT_EQ(read(probe({{"PROFILE", "bad\xff"}})), ProbeConfigResult(NativeProbeConfig{}));
}

// Each case expects one exact message, so a case with several faults also fixes which check comes
// first.
TEST(NativeProbeConfig, RejectsTheFirstUnknownValueOrBrokenCombination) {
  struct Case {
    Variables variables;
    std::string message;
  };
  // Several rows depend on precedence. Portable with a detached window and no profile reports the
  // window, not the profile; portable with an overlay and no profile reports the profile; portable
  // with both overlay and transition reports the overlay. In the overlay row the bad byte 0xff
  // appears in the message as EF BF BD, the UTF-8 form of the replacement character U+FFFD.
  const Case cases[] = {
      {probe({{"RENDERER", "Portable"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_RENDERER=Portable; expected native or portable"},
      // The renderer is read before the window.
      {probe({{"RENDERER", "x"}, {"WINDOW", "y"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_RENDERER=x; expected native or portable"},
      {probe({{"WINDOW", "side"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_WINDOW=side; expected main or detached"},
      {probe({{"PROFILE", "p"}, {"LAYOUT", "grid"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_LAYOUT=grid; expected single, split, or split-tabs"},
      {probe({{"OVERLAY", "palette\xff"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_OVERLAY=palette\xEF\xBF\xBD; expected shortcuts, launcher-new, or "
       "launcher-recent"},
      {probe({{"TRANSITION", "undock"}}),
       "invalid VELBRIN_NATIVE_PANE_PROBE_TRANSITION=undock; expected redock"},
      {probe({{"RENDERER", "portable"}, {"WINDOW", "detached"}}),
       "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable requires VELBRIN_NATIVE_PANE_PROBE_WINDOW=main"},
      {probe({{"RENDERER", "portable"}, {"OVERLAY", "shortcuts"}}),
       "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable requires a non-empty VELBRIN_NATIVE_PANE_PROBE_PROFILE"},
      {probe(
           {{"RENDERER", "portable"}, {"PROFILE", "p"}, {"OVERLAY", "shortcuts"}, {"TRANSITION", "redock"}}),
       "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable does not support VELBRIN_NATIVE_PANE_PROBE_OVERLAY"},
      {probe({{"RENDERER", "portable"}, {"PROFILE", "p"}, {"TRANSITION", "redock"}}),
       "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable does not support VELBRIN_NATIVE_PANE_PROBE_TRANSITION"},
      {probe({{"WINDOW", "detached"}}),
       "VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached requires a non-empty VELBRIN_NATIVE_PANE_PROBE_PROFILE"},
      {probe({{"PROFILE", "p"}, {"WINDOW", "detached"}, {"LAYOUT", "split"}}),
       "VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached requires VELBRIN_NATIVE_PANE_PROBE_LAYOUT=single"},
      {probe({{"OVERLAY", "launcher-new"}}),
       "VELBRIN_NATIVE_PANE_PROBE_OVERLAY requires a non-empty VELBRIN_NATIVE_PANE_PROBE_PROFILE"},
      {probe({{"PROFILE", "p"}, {"WINDOW", "detached"}, {"OVERLAY", "shortcuts"}, {"TRANSITION", "redock"}}),
       "VELBRIN_NATIVE_PANE_PROBE_TRANSITION and VELBRIN_NATIVE_PANE_PROBE_OVERLAY are mutually exclusive"},
      // In the main window the transition's own rule speaks, not the mutual exclusion.
      {probe({{"PROFILE", "p"}, {"OVERLAY", "launcher-new"}, {"TRANSITION", "redock"}}),
       "VELBRIN_NATIVE_PANE_PROBE_TRANSITION=redock requires VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached"},
  };
  for (const Case& c : cases) EXPECT_EQ(rejection(read(c.variables)), c.message);
}

// The layout matters once there is a profile to launch, so without one its value is neither
// validated nor stored.
TEST(NativeProbeConfig, WithoutAProfileTheLayoutIsNotLookedAt) {
  // The same "grid" is rejected in the test above, where a profile is set.
  EXPECT_EQ(read(probe({{"LAYOUT", "grid"}})), ProbeConfigResult(NativeProbeConfig{}));
  // A valid "split" is dropped as well: the result equals the default configuration.
  EXPECT_EQ(read(probe({{"LAYOUT", "split"}})), ProbeConfigResult(NativeProbeConfig{}));
}

}  // namespace
}  // namespace velbrin::native_surface
