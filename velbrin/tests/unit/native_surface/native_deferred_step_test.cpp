/*
 * Checks with one table how a waiting step and a new one are merged into the single step that is
 * kept. From highest to lowest the ranks are process end, application end, window close, redock
 * and overlay. Between equals, a newer redock or overlay replaces the older one, while the first
 * close stays. An overlay that loses its place is reported by its sequence.
 */
#include "native_surface/deferred_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::native_surface {
namespace {

const runtime::WindowId kMain{1};
const runtime::WindowId kOther{2};

// Only the sequence differs between these overlays, so it alone tells a repeated request from a
// newer one.
DeferredStep overlay(std::uint64_t sequence) {
  return OpenOverlayStep{{runtime::FocusTargetKind::ShortcutOverlay, 0, 1, 0}, sequence};
}
DeferredStep reattach(std::uint64_t session) {
  return ReattachAfterDetachedStop{kOther, kMain, dock::PaneId{session}};
}
DeferredStep close(runtime::WindowId window) { return CloseWindowStep{window}; }
DeferredStep exit_app() { return ExitApplicationStep{}; }
DeferredStep exit_process(bool update) { return ExitProcessStep{update}; }

TEST(DeferredStepTest, MergesByRank) {
  struct Case {
    std::string name;
    std::optional<DeferredStep> current;
    std::optional<DeferredStep> incoming;
    std::optional<DeferredStep> result;
    // Sequences of the overlays that lost, whether they were waiting or had just arrived. Other
    // steps that lose are not listed.
    std::vector<std::uint64_t> dropped;
  };
  // Overlay 4 followed by 5 keeps 5 and drops 4. Overlay 4 followed by 4 drops nothing, since the
  // surviving step still uses that sequence.
  const std::vector<Case> cases{
      {"nothing", std::nullopt, std::nullopt, std::nullopt, {}},
      {"first step", std::nullopt, overlay(4), overlay(4), {}},
      {"no new step", close(kMain), std::nullopt, close(kMain), {}},
      {"process end stays, flag too", exit_process(true), exit_process(false), exit_process(true), {}},
      {"process end beats an overlay", exit_process(false), overlay(4), exit_process(false), {4}},
      {"process end replaces application end", exit_app(), exit_process(true), exit_process(true), {}},
      {"application end beats a close", close(kMain), exit_app(), exit_app(), {}},
      {"application end stays", exit_app(), close(kOther), exit_app(), {}},
      {"older close stays", close(kMain), close(kOther), close(kMain), {}},
      {"close beats a redock", close(kMain), reattach(7), close(kMain), {}},
      {"close replaces a redock", reattach(7), close(kMain), close(kMain), {}},
      {"newer redock replaces", reattach(7), reattach(8), reattach(8), {}},
      {"redock beats an overlay", reattach(7), overlay(4), reattach(7), {4}},
      {"redock replaces an overlay", overlay(4), reattach(7), reattach(7), {4}},
      {"newer overlay replaces", overlay(4), overlay(5), overlay(5), {4}},
      {"the same overlay again", overlay(4), overlay(4), overlay(4), {}},
      {"both overlays lose to an exit", overlay(4), exit_app(), exit_app(), {4}},
  };
  for (const Case& c : cases) {
    const MergedStep merged = merge_deferred_step(c.current, c.incoming);
    EXPECT_EQ(merged.step, c.result) << c.name;
    EXPECT_EQ(merged.dropped_overlays, c.dropped) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::native_surface
