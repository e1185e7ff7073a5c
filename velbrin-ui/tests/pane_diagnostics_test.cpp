/*
 * Checks the debug text of a terminal primitive and the equality of the values that make up a
 * pane's frame request. The equality test mostly copies a value, changes one part and compares, so
 * a comparison that skips that part fails.
 */
#include "pane_diag/pane_diagnostics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pane_state/pane_records.h"
#include "pathlink/link_target.h"
#include "theme/builtin_themes.h"

namespace velbrin::pane_diag {
namespace {

TEST(PaneDiagnostics, PrimitiveTextNamesFourFieldsOnly) {
  gpu::TerminalPrimitive primitive;
  primitive.widget_id = 42;
  // The text's instance_count is the number of quads, here 3.
  primitive.quads.resize(3);
  primitive.atlas_version = 9;
  primitive.uniforms.atlas_size = {2048.0f, 1024.0f};
  EXPECT_EQ(
      terminal_primitive_debug_text(primitive),
      "TerminalPrimitive { widget_id: 42, instance_count: 3, atlas_version: 9, atlas_dims: (2048, 1024) }");
}

TEST(FrameRequestParts, EqualityRules) {
  auto theme = theme::builtin_theme(theme::BuiltinTheme::dark_plus);
  auto other_theme = theme;
  EXPECT_EQ(theme, other_theme);
  // One step of an 8-bit channel, so the comparison must be exact and not within a tolerance.
  other_theme.colors[17].g += 1.0f / 255.0f;
  EXPECT_NE(theme, other_theme) << "one colour channel";
  other_theme = theme;
  other_theme.appearance = theme::ThemeAppearance::light;
  EXPECT_NE(theme, other_theme);

  pane_state::FindState find;
  find.query = "foo";
  find.matches = {{1, 2, 1, 5, 0}, {3, 0, 3, 3, 1}};
  find.current = 0;
  auto moved = find;
  moved.current = 1;
  EXPECT_NE(find, moved) << "only the current match differs";
  moved.current = 0;
  EXPECT_EQ(find, moved);

  using pathlink::LinkContext;
  using Link = std::optional<LinkContext>;
  const std::pair<Link, Link> link_cases[] = {
      {std::nullopt, std::nullopt},
      {LinkContext{pathlink::LocalContext{"/a"}}, LinkContext{pathlink::LocalContext{"/a"}}},
      {LinkContext{pathlink::DeferredContext{}}, LinkContext{pathlink::DeferredContext{}}},
      {LinkContext{pathlink::RemoteContext{"host", "/w", 22}},
       LinkContext{pathlink::RemoteContext{"host", "/w", 22}}},
  };
  for (const auto& [a, b] : link_cases) EXPECT_EQ(a, b);
  // A missing port is not equal to a given one, even with the same host and path.
  EXPECT_NE(Link(LinkContext{pathlink::RemoteContext{"host", "/w", 22}}),
            Link(LinkContext{pathlink::RemoteContext{"host", "/w", std::nullopt}}));
  EXPECT_NE(Link(LinkContext{pathlink::DeferredContext{}}), Link(LinkContext{pathlink::UrlsOnlyContext{}}));
  // Having no context at all differs from having one that allows only URLs.
  EXPECT_NE(Link(std::nullopt), Link(LinkContext{pathlink::UrlsOnlyContext{}}));

  // The numbers agree with each other: bounds of 112 by 50 at scale 1.5 give a surface of 168 by
  // 75.
  NativeFramePlacement placement{PlacementRect{0, 0, 100, 50}, {0, 0, 112, 50}, 1.5f, {168, 75}};
  NativeFramePlacement same = placement;
  EXPECT_EQ(placement, same);
  same.visible_rect.reset();
  EXPECT_NE(placement, same);
  same = placement;
  same.scale = std::nanf("");
  // NaN is unequal even to itself, so comparing the object with itself must still give a
  // difference.
  EXPECT_NE(same, same) << "a NaN request is never unchanged";
  same = placement;
  same.surface_size[1] = 76;
  EXPECT_NE(placement, same);

  pane_state::PaneSelection box{
      pane_state::SelectionShape::rectangular, pane_state::SelectionMode::cell, {1, 1}, {2, 2}};
  auto box_word = box;
  box_word.mode = pane_state::SelectionMode::word;
  EXPECT_EQ(box, box_word) << "the mode counts only for a linear selection";
  // Both shapes change together, which leaves the mode as the only difference.
  box.shape = box_word.shape = pane_state::SelectionShape::linear;
  EXPECT_NE(box, box_word);
}

}  // namespace
}  // namespace velbrin::pane_diag
