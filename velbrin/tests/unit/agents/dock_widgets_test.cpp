// The usage meter and the model chip, and the card presses that only change the dock.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "../../support/shell_pane.h"
#include "element/probe.h"
#include "runtime/view_element.h"
#include "shared_widgets/model_chip.h"
#include "shared_widgets/usage_meter.h"
#include "theme/builtin_themes.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::agents {
namespace {

using element::Probe;
using runtime::AppMessage;
using Messages = std::vector<AppMessage>;

// The widgets are built with this theme and the expected colours are read from it, so the checks
// compare theme slots and not fixed colour values.
const theme::ThemeTokens kTheme = theme::default_theme_colors();

// Keeps the element trees alive while probes look at them. Adding to the end of a deque leaves the
// earlier elements where they are, so a second call does not move the root of an earlier probe, as
// growing a vector could. Declare it before the probes it makes.
struct Built {
  std::deque<runtime::AppElement> roots;
  Probe<AppMessage> probe(runtime::AppElement root) {
    roots.push_back(std::move(root));
    return Probe<AppMessage>(roots.back(), {300, 100});
  }
};

// The number and the colour can disagree on purpose: 79.6 is shown as 80% but stays muted, and
// 94.9 is shown as 95% but is still a warning. The limits 80 and 95 themselves belong to the
// higher level. Values outside the range are clamped, so -5 reads 0% and 150 reads 100%.
TEST(UsageMeter, RoundsThePercentAndColoursByTheUnroundedShare) {
  struct Case {
    float percent;
    const char* shown;
    theme::ThemeSlot fill;
  };
  for (const Case& c : std::vector<Case>{{-5, "0%", theme::ThemeSlot::text_muted},
                                         {0.4f, "0%", theme::ThemeSlot::text_muted},
                                         {79.6f, "80%", theme::ThemeSlot::text_muted},
                                         {80, "80%", theme::ThemeSlot::warning},
                                         {94.9f, "95%", theme::ThemeSlot::warning},
                                         {95, "95%", theme::ThemeSlot::error},
                                         {150, "100%", theme::ThemeSlot::error}}) {
    // The colour is asked of the function directly, with the share clamped first; the text is
    // looked up in the built widget.
    EXPECT_EQ(shared_widgets::usage_meter_fill(shared_widgets::clamp_percent(c.percent)), c.fill)
        << c.percent;
    Built built;
    Probe<AppMessage> probe =
        built.probe(shared_widgets::usage_meter<AppMessage>("5h", c.percent, std::nullopt, kTheme, 1));
    EXPECT_FALSE(probe.find_text(c.shown).empty()) << c.percent;
    EXPECT_FALSE(probe.find_text("5h").empty());
  }
  Built built;
  Probe<AppMessage> with_suffix =
      built.probe(shared_widgets::usage_meter<AppMessage>("week", 10, "(3d4h)", kTheme, 1));
  EXPECT_FALSE(with_suffix.find_text("(3d4h)").empty());
}

TEST(UsageMeter, TheBarSharesTheWidthByTheRoundedPercentWithOneShareAtLeast) {
  // Returns the fill portions of the meter's containers in tree order: the used part, then the
  // rest.
  const auto widths = [](float percent) {
    Built built;
    Probe<AppMessage> probe =
        built.probe(shared_widgets::usage_meter<AppMessage>("context", percent, std::nullopt, kTheme, 1));
    std::vector<float> filled;
    for (const std::uint32_t i : probe.find_role(element::Role::container)) {
      const element::Length width = probe.tree().node(i).layout.width;
      // Containers sized in another way are not part of the split and would add wrong entries.
      if (width.kind == element::Length::Kind::fill_portion)
        filled.push_back(static_cast<float>(width.portion));
    }
    return filled;
  };
  // -5 is clamped to 0, and the used part is then raised to one share, giving 1 to 100. At 100 the
  // same happens to the empty rest. 42.4 rounds to 42 and leaves 58, so the two add up to 100
  // except at the ends.
  EXPECT_EQ(widths(-5), (std::vector<float>{1, 100}));
  EXPECT_EQ(widths(42.4f), (std::vector<float>{42, 58}));
  EXPECT_EQ(widths(100), (std::vector<float>{100, 1}));
}

TEST(UsageMeter, TheTrackAndItsFillAreSmallRoundedFills) {
  for (const auto& [percent, fill] :
       {std::pair{42.0f, theme::ThemeSlot::text_muted}, std::pair{96.0f, theme::ThemeSlot::error}}) {
    Built built;
    Probe<AppMessage> probe =
        built.probe(shared_widgets::usage_meter<AppMessage>("context", percent, std::nullopt, kTheme, 1));
    std::vector<std::uint32_t> styled;
    // Only the track and the fill inside it carry a style, so the other containers drop out and
    // the track comes first.
    for (const std::uint32_t i : probe.find_role(element::Role::container))
      if (std::get<element::ContainerProps>(probe.tree().node(i).props).style) styled.push_back(i);
    // Stops here on another count, because the checks below index both entries.
    ASSERT_EQ(styled.size(), 2u) << percent;
    EXPECT_TRUE(test_support::drawn_as(
        probe, styled[0],
        widget_style::small_rounded_fill_style(kTheme.color(theme::ThemeSlot::border_subtle))))
        << "the track";
    EXPECT_TRUE(
        test_support::drawn_as(probe, styled[1], widget_style::small_rounded_fill_style(kTheme.color(fill))))
        << percent;
  }
}

TEST(ModelChip, TheTwoPartsAreTheLeftAndRightSegmentsOfOneChip) {
  const element::Color accent = kTheme.color(theme::ThemeSlot::accent);
  const element::Color surface = kTheme.color(theme::ThemeSlot::bg_surface);
  const element::Color border = kTheme.color(theme::ThemeSlot::border_subtle);
  // The default model gets a star before its name and the selected look of the left segment. The
  // cross on the right is expected to look the same in both cases.
  for (const bool is_default : {false, true}) {
    Built built;
    Probe<AppMessage> probe = built.probe(
        shared_widgets::model_chip<AppMessage>("gpt-5", is_default, panes::RevealSessionPane{dock::PaneId{2}},
                                               panes::ExpandSessionRow{dock::PaneId{2}}, kTheme));
    EXPECT_TRUE(test_support::drawn_as(
        probe, probe.find_pressable(is_default ? "\u2605 gpt-5" : "gpt-5").value(),
        widget_style::segment_left_style(element::with_alpha(accent, 0.15f), accent, surface,
                                         kTheme.color(theme::ThemeSlot::text_secondary), border, 1,
                                         is_default)))
        << is_default;
    EXPECT_TRUE(test_support::drawn_as(
        probe, probe.find_pressable("\u00d7").value(),
        widget_style::segment_right_style(surface, kTheme.color(theme::ThemeSlot::error), border, 1)));
  }
}

TEST(ModelChip, TheNamePartMakesTheDefaultAndTheCrossRemoves) {
  // The chip does not look into its messages. Two that differ are enough to tell which part was
  // pressed.
  const AppMessage make_default = panes::RevealSessionPane{dock::PaneId{2}};
  const AppMessage remove = panes::ExpandSessionRow{dock::PaneId{2}};
  Built built;
  Probe<AppMessage> plain =
      built.probe(shared_widgets::model_chip<AppMessage>("gpt-5", false, make_default, remove, kTheme));
  const std::uint32_t name = plain.find_pressable("gpt-5").value();
  EXPECT_EQ(plain.press(name), Messages{make_default});
  EXPECT_EQ(plain.press(plain.find_pressable("\u00d7").value()), Messages{remove});
  EXPECT_EQ(plain.button_style(name).background, kTheme.color(theme::ThemeSlot::bg_surface));
  EXPECT_EQ(plain.button_style(name).text_color, kTheme.color(theme::ThemeSlot::text_secondary));

  Probe<AppMessage> starred =
      built.probe(shared_widgets::model_chip<AppMessage>("gpt-5", true, make_default, remove, kTheme));
  const std::uint32_t star = starred.find_pressable("\u2605 gpt-5").value();
  EXPECT_EQ(starred.press(star), Messages{make_default});  // pressing the default again asks again
  EXPECT_EQ(starred.button_style(star).background,
            element::with_alpha(kTheme.color(theme::ThemeSlot::accent), 0.15f));
  // With an empty name the left part has no text to search for, so the buttons are counted
  // instead: both parts must still be there.
  Probe<AppMessage> empty =
      built.probe(shared_widgets::model_chip<AppMessage>("", false, make_default, remove, kTheme));
  EXPECT_EQ(empty.find_role(element::Role::button).size(), 2u);
}

TEST(SessionCardPresses, RevealFocusesThePanesTabAndExpandTogglesOnlyLivePanes) {
  test_support::ShellPane shell;
  const dock::PaneId first = shell.pane;
  // The new tab takes the focus, so revealing the first pane has a visible effect.
  shell.send(workspace::OpenNewTab{});
  const dock::PaneId second = runtime::focused_pane_id(shell.app).value();
  ASSERT_NE(first, second);
  shell.send(panes::RevealSessionPane{first});
  EXPECT_EQ(runtime::focused_pane_id(shell.app), first);

  // The same message opens the row and closes it again.
  shell.send(panes::ExpandSessionRow{first});
  EXPECT_TRUE(shell.app.expanded_session_rows.contains(first));
  shell.send(panes::ExpandSessionRow{first});
  EXPECT_FALSE(shell.app.expanded_session_rows.contains(first));
  // No pane has the id 77. The toggle must not add it, or the set would keep an entry for a pane
  // that does not exist.
  shell.send(panes::ExpandSessionRow{dock::PaneId{77}});
  EXPECT_TRUE(shell.app.expanded_session_rows.empty());
  shell.send(panes::RevealSessionPane{dock::PaneId{77}});  // gone: nothing happens
  EXPECT_EQ(runtime::focused_pane_id(shell.app), first);
}

}  // namespace
}  // namespace velbrin::agents
