// The find bar's messages on a pane whose screen holds known text, and the keys that open and
// close it.

#include "panes/find.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_update.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "pane_state/pane_frame.h"
#include "pane_state/selection_text.h"
#include "panes/find_bar.h"
#include "session/terminal.h"

namespace velbrin::panes {
namespace {

using namespace runtime::terminal_event;

constexpr runtime::WindowId kWindow{5};

// One focused window with a single docked pane and no process behind it, so the screen holds
// nothing but what the constructor and output() feed it.
struct FindFixture {
  app::App app;
  dock::PaneId pane;

  FindFixture() {
    // The window has to be registered before its dock is fetched further down, because at() throws
    // for an unknown window. Likewise the pane is inserted into the table before it is docked,
    // since only the insertion yields its id.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    pane = app.panes.insert(pane_table::PaneSession{
        .label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(20, 3))});
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 99, pane);
    // Ten lines on a three-row screen: "needle 1" and "needle 7" end up in the history.
    std::string text;
    // Each line ends in CR LF, so the cursor finishes on an empty eleventh line. Three of the
    // eleven lines fit the screen, which leaves 11 - 3 = 8 in the history.
    for (int i = 0; i < 10; ++i)
      text += (i == 1 || i == 7 || i == 9 ? "needle " : "hay ") + std::to_string(i) + "\r\n";
    session::process_terminal_output(*app.panes.find(pane)->terminal, text);
  }
  // The task is handed back without being carried out, so a test can inspect it; follow-up
  // messages in it are not dispatched.
  runtime::Task send(runtime::TerminalEvent event) {
    return app::app_update(app, PaneTerminalEvent{std::move(event), pane}, {});
  }
  pane_state::PaneViewState& view() { return *app.panes.find(pane)->view; }
  vt::LockedScreen& screen() { return *app.panes.find(pane)->terminal->screen(); }
  void output(const std::string& text) {
    session::process_terminal_output(*app.panes.find(pane)->terminal, text);
  }
  // What a draw shows on the view's top row.
  std::string top_row_drawn() {
    const pane_state::PaneFrameView frame =
        pane_state::prepare_pane_frame(view(), screen(), false, std::chrono::steady_clock::now());
    std::lock_guard lock(screen().mutex);
    const std::vector<pane_state::SearchLine> lines = pane_state::build_search_lines(screen().screen);
    return lines.at(frame.history_length - frame.scroll_offset).text;
  }
  // Returns a copy made under the view's lock. It does not follow later messages, so call it again
  // after each send().
  std::optional<pane_state::FindState> find() {
    std::lock_guard lock(view().lock);
    return view().find;
  }
};

TEST(PaneFind, OpenSearchStepAndClose) {
  FindFixture f;
  EXPECT_TRUE(f.send(SetFindQuery{"needle"}).items.empty());
  EXPECT_FALSE(f.find()) << "a query for a closed bar is dropped";

  const runtime::Task opened = f.send(OpenFind{});
  ASSERT_EQ(opened.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(opened.items[0]).action,
            (runtime::ToolkitAction{runtime::FocusTextInput{std::string(kFindInputId), ""}}));
  ASSERT_TRUE(f.find());

  f.send(SetFindQuery{"NEEDLE"});
  EXPECT_EQ(f.find()->matches.size(), 3u) << "case-insensitive by default";
  EXPECT_EQ(f.find()->current, 0u);
  // Toggling searches again with the query already entered; "NEEDLE" then finds nothing, as the
  // text is in lower case.
  f.send(ToggleFindCase{});
  EXPECT_TRUE(f.find()->matches.empty());
  EXPECT_EQ(find_counter_text(*f.find()), "No results");
  f.send(ToggleFindCase{});
  f.send(SetFindQuery{"needle"});
  ASSERT_EQ(f.find()->matches.size(), 3u);

  // History holds 8 lines (0-7), the screen shows 8, 9 and the empty line below.
  std::uint64_t history = 0;
  {
    // The inner block releases the screen before the next message is sent, so a handler that locks
    // it does not wait for the test itself.
    const auto& screen = f.app.panes.find(f.pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    history = screen->screen.primary_scrollback.size();
  }
  ASSERT_EQ(history, 8u);
  f.send(FindNext{});
  EXPECT_EQ(f.find()->matches[*f.find()->current].start_line, 7u);
  EXPECT_EQ(f.view().scroll_offset, 1u) << "scrolled back to show line 7 at the top";
  f.send(FindNext{});
  EXPECT_EQ(f.view().scroll_offset, 0u) << "a match on the live screen";
  f.send(FindNext{});
  EXPECT_EQ(f.view().scroll_offset, 7u) << "wraps to the first match";
  f.send(FindPrevious{});
  EXPECT_EQ(f.find()->matches[*f.find()->current].start_line, 9u);

  f.send(ToggleFindRegex{});
  f.send(SetFindQuery{"ne+dle [19]"});
  EXPECT_EQ(f.find()->matches.size(), 2u);
  // A pattern that does not compile is reported in the find state, and the bar stays open.
  f.send(SetFindQuery{"(unclosed"});
  EXPECT_TRUE(f.find()->error.has_value());

  f.send(CloseFind{});
  EXPECT_FALSE(f.find());
}

TEST(PaneFind, AMatchFoundWhileOutputWaitsForTheDrawIsTheRowDrawn) {
  FindFixture f;
  f.send(OpenFind{});
  f.top_row_drawn();
  // Output arrives after that draw and before the search.
  f.output("hay 10\r\nhay 11\r\nhay 12\r\nhay 13\r\n");
  f.send(SetFindQuery{"needle"});
  EXPECT_EQ(f.top_row_drawn().substr(0, 8), "needle 1");
  f.output("hay 14\r\nhay 15\r\n");
  f.send(FindNext{});
  EXPECT_EQ(f.top_row_drawn().substr(0, 8), "needle 7");
  // Output after the search keeps the match where it was drawn.
  f.output("hay 16\r\n");
  EXPECT_EQ(f.top_row_drawn().substr(0, 8), "needle 7");
}

// The modifiers must be Ctrl alone, while the letter's case does not matter. Escape is taken only
// while the bar is open, so that programs in the pane still receive it otherwise.
TEST(PaneFind, CtrlFOpensAndEscapeClosesOnlyAnOpenBar) {
  FindFixture f;
  const auto key = [](input::LogicalKey logical, input::Modifiers modifiers) {
    return input::KeyPress{std::move(logical), modifiers};
  };
  const input::Modifiers ctrl{.ctrl = true};
  EXPECT_EQ(find_key_event(f.app, f.app, key(input::CharacterKey{"f"}, ctrl)),
            runtime::TerminalEvent{OpenFind{}});
  EXPECT_EQ(find_key_event(f.app, f.app, key(input::CharacterKey{"F"}, ctrl)),
            runtime::TerminalEvent{OpenFind{}});
  EXPECT_FALSE(find_key_event(f.app, f.app, key(input::CharacterKey{"f"}, {.shift = true, .ctrl = true})));
  EXPECT_FALSE(find_key_event(f.app, f.app, key(input::CharacterKey{"f"}, {.ctrl = true, .alt = true})));
  EXPECT_FALSE(find_key_event(f.app, f.app, key(input::CharacterKey{"f"}, {})));
  EXPECT_FALSE(find_key_event(f.app, f.app, key(input::NamedKey::escape, {})))
      << "Escape goes to the program";
  f.send(OpenFind{});
  EXPECT_EQ(find_key_event(f.app, f.app, key(input::NamedKey::escape, {})),
            runtime::TerminalEvent{CloseFind{}});
}

TEST(PaneFind, EscapeTakenByTheFindInputClosesTheBar) {
  FindFixture f;
  std::vector<runtime::Subscription> batch;
  // Rebuilds the whole batch on each call and returns a pointer into it. Another call invalidates
  // that pointer and the filter reference taken through it.
  const auto find_filter = [&]() -> const runtime::Subscription* {
    batch = app::build_subscriptions(f.app, {});
    const auto found = std::find_if(batch.begin(), batch.end(), [](const runtime::Subscription& s) {
      return s.key.starts_with("dialog-escape/find-bar/");
    });
    return found == batch.end() ? nullptr : &*found;
  };
  EXPECT_EQ(find_filter(), nullptr) << "no bar open";
  f.send(OpenFind{});
  const runtime::Subscription* subscription = find_filter();
  ASSERT_NE(subscription, nullptr);
  const auto& filter = std::get<runtime::EventFilterRecipe>(subscription->recipe).filter;
  const runtime::KeyPressed escape{runtime::NamedKey::Escape, runtime::PhysicalKey::Escape,
                                   runtime::KeyLocation::Standard, 0, std::nullopt};
  EXPECT_EQ(filter(escape, runtime::Capture::Captured, kWindow),
            std::optional<runtime::AppMessage>(PaneTerminalEvent{CloseFind{}, f.pane}));
  EXPECT_EQ(filter(escape, runtime::Capture::Ignored, kWindow), std::nullopt)
      << "the key road handles that one";
}

}  // namespace
}  // namespace velbrin::panes
