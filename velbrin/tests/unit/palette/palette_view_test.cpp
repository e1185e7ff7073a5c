// The command palette overlay as an element tree.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/button_messages.h"
#include "../../support/message_printer.h"
#include "app/app_state.h"
#include "app/message_families.h"
#include "element/probe.h"
#include "palette/palette_view.h"
#include "theme/builtin_themes.h"

namespace velbrin::palette {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
namespace act = palette::action;

constexpr runtime::WindowId kWindow{1};

// An app whose palette is open in kWindow with three entries, one for each category. Tests change
// the app first and call probe afterwards, because the view is built from the state at that
// moment.
struct Shown {
  app::App app;
  // Keeps the built trees alive for their probes. A deque leaves earlier elements where they are
  // when another is added, which a growing vector would not.
  std::deque<runtime::AppElement> roots;
  Shown() {
    app.theme = theme::default_theme_colors();
    palette::CommandPalette open;
    open.window = kWindow;
    // The first entry names no category and so takes the default, which the view labels "session".
    // Only the prompt has a secondary action, and that gives its row a link icon.
    open.entries = {
        {.title = "api", .subtitle = "Codex · ssh box", .action = act::LiveSession{4}},
        {.title = "Settings",
         .subtitle = "Open settings",
         .action = act::OpenSettings{},
         .category = palette::PaletteCategory::Launch},
        {.title = "fix the tests",
         .action = act::PromptText{"fix the tests"},
         .secondary_action = act::PromptSession{"s1"},
         .category = palette::PaletteCategory::Prompt},
    };
    // Ranked: the prompt first, then the session; the settings row is filtered out.
    open.results = {2, 0};
    app.palette = std::move(open);
  }
  Probe<runtime::AppMessage> probe(element::Size window = {1000, 800}) {
    std::optional<runtime::AppElement> overlay = palette_view(app, app, app, app, kWindow);
    // ASSERT can't be used in a function that returns a value, so a missing overlay is reported
    // here and an empty element takes its place below.
    EXPECT_TRUE(overlay.has_value());
    roots.push_back(overlay ? std::move(*overlay) : runtime::ui::space());
    return Probe<runtime::AppMessage>(roots.back(), window);
  }
};

TEST(PaletteView, IsDrawnOnlyInItsOwnWindowWhileOpen) {
  Shown shown;
  EXPECT_TRUE(palette_view(shown.app, shown.app, shown.app, shown.app, kWindow).has_value());
  EXPECT_FALSE(palette_view(shown.app, shown.app, shown.app, shown.app, runtime::WindowId{2}).has_value());
  // A pending shutdown hides the palette without closing it. It is reset before the next check, so
  // that the closed palette alone explains the last result.
  shown.app.pending_shutdown = runtime::PendingShutdown{};
  EXPECT_FALSE(palette_view(shown.app, shown.app, shown.app, shown.app, kWindow).has_value());
  shown.app.pending_shutdown.reset();
  shown.app.palette.reset();
  EXPECT_FALSE(palette_view(shown.app, shown.app, shown.app, shown.app, kWindow).has_value());
}

TEST(PaletteView, ShowsTheResultsInRankedOrderWithBadgesAndPlacesTheCard) {
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.probe();
  const std::uint32_t prompt = probe.find_text("fix the tests").front();
  const std::uint32_t session = probe.find_text("api").front();
  // Drawn order follows results, not entries: the prompt is entry 2 but stands above entry 0.
  EXPECT_LT(probe.rect(prompt).y, probe.rect(session).y);
  EXPECT_TRUE(probe.find_text("Settings").empty()) << "only results are drawn";
  EXPECT_EQ(probe.find_text("Codex · ssh box").size(), 1u);
  EXPECT_EQ(probe.find_text("prompt").size(), 1u);
  EXPECT_EQ(probe.find_text("session").size(), 1u);

  const element::Rect card = probe.rect(probe.find_id("command-palette").value());
  EXPECT_FLOAT_EQ(card.width, 640);
  // Centred across the window: (1000 - 640) / 2 = 180.
  EXPECT_FLOAT_EQ(card.x, 180);
  EXPECT_FLOAT_EQ(card.y, 72);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("palette-results").value()).height, 360);
}

TEST(PaletteView, OnlyTheHighlightedRowIsFilledWithTheSelectionColourAtCornerRadius4) {
  Shown shown;
  // selected counts rows of results, so 1 is the "api" row even though that is entry 0.
  shown.app.palette->selected = 1;
  Probe<runtime::AppMessage> probe = shown.probe();
  // value() throws if a row's card has no style of its own, so a row left to default looks fails
  // the test too.
  const auto card = [&](int row) {
    const std::uint32_t node = probe.find_id("palette-row-card-" + std::to_string(row)).value();
    return std::get<element::ContainerProps>(probe.tree().node(node).props).style.value();
  };
  const element::Color selection = shown.app.theme.color(theme::ThemeSlot::selection);
  for (const int row : {0, 1}) {
    const element::ContainerStyle style = card(row);
    SCOPED_TRACE(row);
    EXPECT_EQ(style.background, row == 1 ? selection : element::kTransparent);
    EXPECT_EQ(style.border.color, row == 1 ? selection : element::kTransparent);
    EXPECT_EQ(style.border.radius, element::Radius::all(4));
  }
}

TEST(PaletteView, TurnsInputTabsRowsAndTheBackdropIntoMessages) {
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.probe();
  const std::uint32_t input = probe.find_id("velbrin-palette-input").value();
  EXPECT_EQ(probe.input(input, "fix"), Messages{PaletteQueryChanged{"fix"}});
  EXPECT_EQ(probe.submit(input), Messages{RunPaletteSelection{}});

  // Tree order: the four category tabs, then row 0 with its main and alternate action, then row 1,
  // which has no alternate and so no second button.
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{PaletteCategoryChosen{255}, PaletteCategoryChosen{0}, PaletteCategoryChosen{1},
                      PaletteCategoryChosen{2}, RunPaletteEntry{0}, RunPaletteEntryAlternate{0},
                      RunPaletteEntry{1}}));
  // The number sent is the row's place in results: "api" is entry 0 but row 1. Pressing the text
  // is enough, as the row around it takes the press.
  EXPECT_EQ(probe.press(probe.find_text("api").front()), Messages{RunPaletteEntry{1}});
  EXPECT_EQ(probe.press(probe.find_id("palette-link-0").value()), Messages{RunPaletteEntryAlternate{0}})
      << "the link icon sends only its own message";
  // The card covers x from 180 to 820, so a press at x = 10 lands on the backdrop.
  EXPECT_EQ(probe.press_at({10, 700}), Messages{ClosePalette{}});
  EXPECT_EQ(probe.press(probe.find_text("Launch").front()), Messages{PaletteCategoryChosen{1}});
}

TEST(PaletteView, AnEmptyListKeepsItsHeightAndShowsTheLoadingLine) {
  Shown shown;
  shown.app.palette->results.clear();
  // An index past the end of an empty list, to show that the view doesn't depend on selected being
  // in range.
  shown.app.palette->selected = 5;
  shown.app.palette->history_loading = true;
  Probe<runtime::AppMessage> probe = shown.probe();
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("palette-results").value()).height, 360);
  EXPECT_EQ(probe.find_text("Loading session and prompt history…").size(), 1u);
}

// In a window too low for the whole card, its list ends short of the status bar (24 high at the
// window's bottom) and scrolls instead of running under it.
TEST(PaletteView, TheCardEndsAboveTheStatusBarInALowWindow) {
  for (const float height : {800.0f, 500.0f, 400.0f}) {
    SCOPED_TRACE(height);
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.probe({1000, height});
    const element::Rect card = probe.rect(probe.find_id("command-palette").value());
    // At a height of 400 the card must end by 376. Starting at 72, as it does in a window 800
    // high, it would have 304 left, less than the 360 its list normally takes, so the list has to
    // give way.
    EXPECT_LE(card.y + card.height, height - 24);
    const element::Rect list = probe.rect(probe.find_id("palette-results").value());
    // The list may shrink but must not vanish, or no row could be reached by scrolling.
    EXPECT_GT(list.height, 0);
    if (height == 800.0f) {
      EXPECT_FLOAT_EQ(list.height, 360) << "room enough: the list keeps its height";
    }
  }
}

}  // namespace
}  // namespace velbrin::palette
