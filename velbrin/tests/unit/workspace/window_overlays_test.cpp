/*
 * Drives the app state through its update function and then inspects the view built from it, to
 * check the overlays drawn over a window: the shortcut list, the close question and the progress
 * of closing sessions. A probe is built from the state as it is at that moment, so a test takes a
 * new one after a change. Pressing through a probe hands back the messages the element would emit
 * without applying them; a test sends them itself to move the state on.
 */
#include "workspace/window_overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "testing/temp_folder.h"
#include "ui_text/interface_language.h"
#include "ui_text/translation_table.h"

namespace velbrin::workspace {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

constexpr runtime::WindowId kMain{1};
constexpr runtime::WindowId kOther{2};

struct Fixture {
  app::App app;
  testing_support::TempFolder config;
  // Members initialise in declaration order, so config has to stay above this one, whose
  // initialiser calls config.path().
  app::UpdateContext context{.config_dir = config.path()};
  // Growing a deque at the end leaves references to its elements valid, so the root behind an
  // earlier probe stays put when a later probe adds another.
  std::deque<runtime::AppElement> roots;

  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
    app::handle_window_opened(app,
                              runtime::WindowOpened{std::nullopt, kOther, runtime::WindowKind::Detached});
    // The window opened last becomes the last focused one, so the focus record is handed back to
    // the main window here.
    app::handle_window_focused(app, kMain);
    // Matches the size the probe lays out with, which the fixed press coordinates below depend on.
    for (const runtime::WindowId id : {kMain, kOther}) app.window_states.at(id).window_size = {1280, 800};
  }
  Probe<runtime::AppMessage> probe(runtime::WindowId id = kMain) {
    roots.push_back(app::window_view(app, id));
    return Probe<runtime::AppMessage>(roots.back(), {1280, 800});
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
};

template <class T>
T must(std::optional<T> value) {
  // An ASSERT macro can't be used in a function that returns a value. An empty optional therefore
  // records a failure and the test goes on with a default T.
  EXPECT_TRUE(value.has_value());
  return value.value_or(T{});
}

TEST(ShortcutsOverlay, TogglesAndListsTheChordsWithTheModifierLabels) {
  Fixture f;
  EXPECT_FALSE(f.probe().find_id("shortcuts-overlay"));
  f.send(ToggleShortcutOverlay{});
  f.app.shortcut_labels.primary_modifier = "Cmd";
  f.app.shortcut_labels.secondary_modifier = "Opt";
  auto probe = f.probe();
  EXPECT_TRUE(probe.find_id("shortcuts-overlay"));
  for (const char* keys : {"Cmd+Shift+T", "Cmd+Shift+P", "Opt+Left", "Opt+Down", "Cmd+=", "Cmd+0",
                           "Cmd+Shift+C", "Cmd+F", "Shift+PageUp"})
    EXPECT_EQ(probe.find_text(keys).size(), 1u) << keys;
  EXPECT_EQ(probe.find_text("Split vertically").size(), 1u);
  // The card keeps its presses; the backdrop closes the overlay.
  EXPECT_EQ(probe.press(must(probe.find_id("shortcuts-overlay"))), Messages{});
  EXPECT_EQ(probe.press_at({100, 400}), Messages{ToggleShortcutOverlay{}});
  f.send(ToggleShortcutOverlay{});
  EXPECT_FALSE(f.probe().find_id("shortcuts-overlay"));
}

// Walks the tree's nodes by index and copies the strings, so the result outlives a temporary
// probe.
std::multiset<std::string> shown_texts(const Probe<runtime::AppMessage>& probe) {
  std::multiset<std::string> texts;
  for (std::uint32_t i = 0; i < probe.tree().size(); ++i)
    if (const auto* text = std::get_if<element::TextProps>(&probe.tree().node(i).props))
      texts.insert(text->content);
  return texts;
}

// Every heading and action name of the card has a Chinese text, and the Chinese card shows none of
// them in English; the key texts (each holding a '+') stay as composed.
TEST(ShortcutsOverlay, ChineseInterfaceShowsEveryHeadingAndActionTranslated) {
  Fixture f;
  // Texts shown before the overlay opens are subtracted below, which leaves those the card adds. A
  // card text that also appears in the window is dropped with them.
  const std::multiset<std::string> window_texts = shown_texts(f.probe());
  f.send(ToggleShortcutOverlay{});
  std::vector<std::string> names;
  for (const std::string& text : shown_texts(f.probe()))
    if (!window_texts.contains(text) && text.find('+') == std::string::npos) names.push_back(text);
  // Without a lower bound, an empty list would let the translation loop pass having checked
  // nothing.
  EXPECT_GE(names.size(), 20u);
  for (const char* heading : {"Window", "Panes", "Font size", "Terminal", "Scroll to the top"})
    EXPECT_NE(std::find(names.begin(), names.end(), heading), names.end()) << heading;

  // The active language lives outside the fixture's App. It is set back right after the snapshot,
  // before an ASSERT can leave the test early and pass Chinese on to later tests.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  const std::multiset<std::string> chinese = shown_texts(f.probe());
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  for (const std::string& name : names) {
    const std::optional<std::string_view> translated = ui_text::translate_ui_text(name);
    ASSERT_TRUE(translated) << name;
    EXPECT_FALSE(chinese.contains(name)) << name;
    EXPECT_TRUE(chinese.contains(std::string(*translated))) << name;
  }
}

TEST(CloseConfirmation, AsksInTheMainWindowAndCancelOrConfirmAnswers) {
  Fixture f;
  f.app.confirm_on_close = true;
  EXPECT_TRUE(f.send(runtime::WindowCloseRequested{kMain}).empty());
  ASSERT_TRUE(f.app.close_confirmation_pending);
  EXPECT_EQ(f.probe(kOther).find_text("Close Velbrin?").size(), 0u);
  auto probe = f.probe();
  EXPECT_EQ(probe.find_text("Close Velbrin?").size(), 1u);
  EXPECT_EQ(probe.press(must(probe.find_pressable("Cancel"))), Messages{CloseCancelled{}});
  EXPECT_EQ(probe.press(must(probe.find_pressable("Close Velbrin"))), Messages{CloseConfirmed{}});
  // A second request while the question is open asks nothing more.
  EXPECT_TRUE(f.send(runtime::WindowCloseRequested{kMain}).empty());
  f.send(CloseCancelled{});
  EXPECT_FALSE(f.app.close_confirmation_pending);
  // Neither asking nor cancelling writes the file; it appears after the confirmation below.
  EXPECT_FALSE(std::filesystem::exists(f.config.path() / "workbench.sexpr"));

  f.send(runtime::WindowCloseRequested{kMain});
  const runtime::Task confirmed = f.send(CloseConfirmed{});
  ASSERT_EQ(confirmed.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(confirmed.items[0]).action,
            runtime::ToolkitAction(runtime::ExitApplication{}));
  // The returned task is never run here, so the file has to be written during the update itself.
  EXPECT_TRUE(std::filesystem::exists(f.config.path() / "workbench.sexpr"));
}

TEST(ClosingOverlay, ListsEverySessionWithItsStateInEveryWindow) {
  Fixture f;
  runtime::CloseGroup agents{"local:codex", {{"codex a", {0}, 2}, {"codex b", {1}, 1}}, 1, nullptr, {}, {}};
  runtime::CloseGroup shell{"solo:2", {{"shell", {2}, 3}}, 1, nullptr, {}, {}};
  // The overlay is drawn from this record alone, so no close request is needed. Two of the three
  // sessions have left state 1, the spinning one, which gives "2 / 3".
  f.app.pending_shutdown = runtime::PendingShutdown{{agents, shell}, runtime::ExitAfterShutdown{}, 4};
  for (const runtime::WindowId id : {kMain, kOther}) {
    auto probe = f.probe(id);
    EXPECT_EQ(probe.find_text("Closing sessions\u2026").size(), 1u);
    EXPECT_EQ(probe.find_text("2 / 3").size(), 1u);
    EXPECT_EQ(probe.find_text("\u25D3").size(), 1u);  // tick 4: the second spinner frame
    EXPECT_EQ(probe.find_text("\u2713").size(), 1u);
    EXPECT_EQ(probe.find_text("\u26A0").size(), 1u);
    // Unlike the shortcut list, this overlay can't be dismissed by pressing beside it.
    EXPECT_EQ(probe.press_at({100, 400}), Messages{});
  }
  // The record itself remains, so the overlay still shows, with nothing to count.
  f.app.pending_shutdown->groups.clear();
  EXPECT_EQ(f.probe().find_text("0 / 0").size(), 1u);
}

TEST(ProjectLoad, EveryTickAdvancesTheLoadingAnimation) {
  Fixture f;
  f.send(ProjectLoadTick{});
  f.send(ProjectLoadTick{});
  EXPECT_EQ(f.app.project_load_ticks, 2u);
}

TEST(ClosingOverlay, SpinnerFramesTurnEveryThreeTicks) {
  // The first frame is repeated at the end to check the wrap: ticks 9 to 11 give index 3, and tick
  // 12 gives index 4.
  const char* frames[] = {"\u25D0", "\u25D3", "\u25D1", "\u25D2", "\u25D0"};
  for (std::uint32_t tick = 0; tick <= 12; ++tick)
    EXPECT_EQ(closing_state_glyph(1, tick), frames[tick / 3]) << tick;
  EXPECT_EQ(closing_state_glyph(0, 0), "\u00B7");
}

}  // namespace
}  // namespace velbrin::workspace
