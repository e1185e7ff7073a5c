// The session menu, the memory transfer checklist and the session history dialog as element trees.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/button_messages.h"
#include "../../support/message_printer.h"
#include "agents/codex/memory_transfer_view.h"
#include "agents/session_history_dialog.h"
#include "agents/session_history_list.h"
#include "agents/session_menu_view.h"
#include "app/app_state.h"
#include "app/message_families.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"

namespace velbrin::agents {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

constexpr runtime::WindowId kWindow{1};

// The same text goes into the first two fields, so a test finds a row by the very string it passed
// in.
agent_state::CommonPrompt prompt(std::string text, std::string detail = "Used 1 time") {
  return {text, text, std::move(detail), std::nullopt};
}

// Holds the app state that the views read and the element trees they return. Tests set the state
// by hand and then build a view from it; no message goes through the update function, so a press
// is checked by the message it yields and changes nothing.
struct Views {
  app::App app;
  // A deque leaves its elements in place when another is added at the end, so the tree under an
  // earlier probe is not moved when a test builds a second one.
  std::deque<runtime::AppElement> roots;
  Views() { app.theme = theme::default_theme_colors(); }

  // Replaces the whole palette state, so show_all or an anchor set earlier in a test does not
  // carry over.
  void open_menu(std::vector<agent_state::CommonPrompt> entries, bool loading = false, bool codex = false) {
    agent_state::SessionPalette open;
    open.window = kWindow;
    open.session = dock::PaneId{4};
    open.anchor = {120, 90};
    open.entries = std::move(entries);
    open.loading = loading;
    if (codex) open.agent = pane_table::SessionKind::Codex;
    app.session_palette = std::move(open);
  }
  Probe<runtime::AppMessage> probe(std::optional<runtime::AppElement> root) {
    // A missing view is recorded as a failure, but the test goes on with an empty element in its
    // place. Without that, the empty optional would be dereferenced.
    EXPECT_TRUE(root.has_value());
    roots.push_back(root ? std::move(*root) : runtime::ui::space());
    return Probe<runtime::AppMessage>(roots.back(), {1000, 800});
  }
  Probe<runtime::AppMessage> menu() { return probe(session_menu_view(app, app, app, kWindow)); }
};

TEST(SessionMenuView, ShowsThreePromptsAndAMoreRowUntilAllAreShown) {
  Views v;
  // Five prompts against a limit of three: p0 to p2 are shown, and the last row counts the other
  // two, 5 - 3 = 2.
  v.open_menu({prompt("p0"), prompt("p1"), prompt("p2"), prompt("p3"), prompt("p4")});
  Probe<runtime::AppMessage> probe = v.menu();
  EXPECT_EQ(probe.find_text("p2").size(), 1u);
  EXPECT_TRUE(probe.find_text("p3").empty());
  EXPECT_EQ(probe.press(probe.find_text("More (2)").front()), Messages{ShowAllPalettePrompts{}});
  // Also fixes the order of the buttons: the schedule row, then a use and a hide button for each
  // shown prompt, then the More row. The indexes in the messages are positions in the entries.
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{OpenScheduleEditor{kWindow, dock::PaneId{4}}, UsePalettePrompt{0}, HidePalettePrompt{0},
                      UsePalettePrompt{1}, HidePalettePrompt{1}, UsePalettePrompt{2}, HidePalettePrompt{2},
                      ShowAllPalettePrompts{}}))
      << "no transfer row for a session that is not Codex";

  v.app.session_palette->show_all = true;
  // A probe shows the tree as it was built, so a change in the state needs a new view.
  Probe<runtime::AppMessage> all = v.menu();
  EXPECT_EQ(all.find_text("p4").size(), 1u);
  EXPECT_FALSE(all.find_id("session-menu-more"));

  // Three is the boundary: the list is full but nothing is left over.
  v.open_menu({prompt("p0"), prompt("p1"), prompt("p2")});
  EXPECT_FALSE(v.menu().find_id("session-menu-more")) << "three prompts need no More row";
}

TEST(SessionMenuView, NotesLoadingAndEmptyListsAndOffersTheTransferForCodex) {
  // The state of the list and the notes it must show. The last case has a row and is still
  // loading, so the note does not depend on the list being empty.
  struct Case {
    const char* name;
    std::vector<agent_state::CommonPrompt> entries;
    bool loading;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases{
      {"loading", {}, true, {"Loading prompts…"}},
      {"loaded empty", {}, false, {"No common prompts"}},
      {"rows while still loading", {prompt("p0")}, true, {"Loading prompts…"}},
  };
  for (const Case& c : cases) {
    Views v;
    v.open_menu(c.entries, c.loading);
    Probe<runtime::AppMessage> probe = v.menu();
    for (const std::string& note : c.notes) EXPECT_EQ(probe.find_text(note).size(), 1u) << c.name;
  }
  Views v;
  v.open_menu({prompt("p0", "")}, false, true);
  Probe<runtime::AppMessage> probe = v.menu();
  EXPECT_TRUE(probe.find_text("Used 1 time").empty()) << "an empty detail shows one line";
  // The transfer row appears here because open_menu was told that the session is Codex; the first
  // menu test checks that it is absent otherwise.
  EXPECT_EQ(probe.press(probe.find_id("session-menu-transfer").value()), Messages{OpenMemoryTransfer{}});
}

TEST(SessionMenuView, SitsAtItsAnchorInItsWindowAndClosesOnAPressOutside) {
  Views v;
  v.open_menu({prompt("p0")});
  Probe<runtime::AppMessage> probe = v.menu();
  const element::Rect card = probe.rect(probe.find_id("session-menu").value());
  EXPECT_FLOAT_EQ(card.x, 120);
  EXPECT_FLOAT_EQ(card.y, 90);
  EXPECT_FLOAT_EQ(card.width, kSessionMenuWidth);
  // This point lies well away from the card, whose top left corner is at the anchor (120, 90). The
  // press closes the menu.
  EXPECT_EQ(probe.press_at({900, 700}), Messages{CloseSessionPalette{}});

  // An anchor outside the window is pulled back to its edge, each coordinate by itself: (-20, -5)
  // becomes (0, 0).
  v.app.session_palette->anchor = {-20, -5};
  Probe<runtime::AppMessage> clamped = v.menu();
  const element::Rect at_origin = clamped.rect(clamped.find_id("session-menu").value());
  EXPECT_FLOAT_EQ(at_origin.x, 0);
  EXPECT_FLOAT_EQ(at_origin.y, 0);

  // The menu belongs to one window and is not drawn in another. A pending shutdown then hides it
  // in its own window as well, though the palette state is still set.
  EXPECT_FALSE(session_menu_view(v.app, v.app, v.app, runtime::WindowId{2}));
  v.app.pending_shutdown = runtime::PendingShutdown{};
  EXPECT_FALSE(session_menu_view(v.app, v.app, v.app, kWindow));
}

TEST(MemoryTransferView, TogglesOptionsAndCancelsOnAPressOutside) {
  Views v;
  // All options start off, so toggling one must ask for true. The message carries the wanted
  // value, not a request to flip it.
  v.app.memory_transfer = agent_state::MemoryTransfer{
      kWindow, dock::PaneId{1}, {false, false, false, false, false, false, false}};
  EXPECT_FALSE(memory_transfer_dialog_view(v.app, v.app, v.app, runtime::WindowId{2}));
  Probe<runtime::AppMessage> probe = v.probe(memory_transfer_dialog_view(v.app, v.app, v.app, kWindow));
  EXPECT_EQ(probe.find_text("Codex migration checklist").size(), 1u);
  EXPECT_EQ(probe.toggle(probe.find_text("Workflows -> Codex skills").front()),
            (Messages{SetMemoryTransferOption{true, MemoryTransferOption::Workflows}}));
  EXPECT_EQ(probe.press(probe.find_id("memory-transfer-insert").value()), Messages{InsertMemoryTransfer{}})
      << "Insert stays enabled with nothing chosen";
  EXPECT_EQ(probe.press(probe.find_id("memory-transfer-cancel").value()), Messages{CancelMemoryTransfer{}});
  // A corner of the 1000 by 800 area, outside the dialog. The press does the same as the Cancel
  // button.
  EXPECT_EQ(probe.press_at({5, 5}), Messages{CancelMemoryTransfer{}});
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("memory-transfer-dialog").value()).width, 360);

  v.app.pending_shutdown = runtime::PendingShutdown{};
  EXPECT_FALSE(memory_transfer_dialog_view(v.app, v.app, v.app, kWindow));
}

TEST(SessionHistoryList, SizeLabels) {
  // Covers the edges between units. Zero gives no label, 1023 is still bytes and 1024 is the first
  // K. Megabytes have one decimal: 1,572,864 / 1,048,576 = 1.5, shown as 1.5M.
  const std::vector<std::pair<std::uint64_t, std::string>> cases{
      {0, ""}, {1023, "1023B"}, {1024, "1K"}, {1'048'576, "1.0M"}, {1'572'864, "1.5M"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(session_size_label(bytes), text) << bytes;
}

// Identifiers and titles are built differently, "codex1" against "codex Title 1", so a search test
// can tell which of the two was matched.
agent_state::SessionGroup group(session::AgentKind agent, int count, std::string prefix) {
  agent_state::SessionGroup g{.agent = agent, .expanded = true};
  for (int i = 0; i < count; ++i)
    g.sessions.push_back({prefix + std::to_string(i), prefix + " Title " + std::to_string(i), agent});
  return g;
}

// The first group has 11 sessions, one more than is shown at first, and the second has 2. The
// history is kept apart from the app's own, so the list can be built alone; the dialog test copies
// it into the app.
struct HistoryViews : Views {
  agent_state::SessionHistoryPalette history;
  HistoryViews() {
    history.project.name = "app";
    history.groups = {group(session::AgentKind::ClaudeCode, 11, "claude"),
                      group(session::AgentKind::Codex, 2, "codex")};
  }
  Probe<runtime::AppMessage> list(std::unordered_set<std::string> launched = {},
                                  std::optional<std::string> current = std::nullopt) {
    return probe(session_history_list(history, launched, current, 6, app.theme));
  }
};

TEST(SessionHistoryList, ShowsTenRowsOfABigGroupAndAMoreRow) {
  HistoryViews h;
  Probe<runtime::AppMessage> probe = h.list();
  EXPECT_EQ(probe.find_text("claude Title 9").size(), 1u);
  EXPECT_TRUE(probe.find_text("claude Title 10").empty());
  // Eleven sessions less the ten shown leave one. The message names the group by its position, so
  // 0 is the Claude group and 1 the Codex group.
  EXPECT_EQ(probe.press(probe.find_text("+ 1 more").front()), Messages{ToggleSessionGroupShowAll{0}});
  EXPECT_EQ(probe.press(probe.find_text("Codex").front()), Messages{ToggleSessionGroup{1}});
  const agent_state::AgentSession& first = h.history.groups[0].sessions[0];
  // Opening sends the whole session record and not just its id.
  EXPECT_EQ(probe.press(probe.find_text("claude Title 0").front()), Messages{OpenProjectSession{first}});

  h.history.groups[0].show_all = true;
  Probe<runtime::AppMessage> all = h.list();
  EXPECT_EQ(all.find_text("claude Title 10").size(), 1u);
  EXPECT_EQ(all.find_text("Show less").size(), 1u);

  h.history.groups[1].expanded = false;
  EXPECT_TRUE(h.list().find_text("codex Title 0").empty()) << "a collapsed group shows its header only";
}

TEST(SessionHistoryList, SearchMatchesTitlesOnlyWhileShown) {
  HistoryViews h;
  // Collapsed before the search, so that finding a title in it shows that a search looks into
  // collapsed groups too.
  h.history.groups[1].expanded = false;
  h.history.search_text = "CODEX TITLE 1";
  EXPECT_EQ(h.list().find_text("claude Title 1").size(), 1u) << "a hidden field does not filter";

  h.history.search_visible = true;
  Probe<runtime::AppMessage> probe = h.list();
  EXPECT_EQ(probe.find_text("codex Title 1").size(), 1u)
      << "upper case finds lower case, also in a collapsed group";
  EXPECT_TRUE(probe.find_text("Claude Code").empty()) << "a group without a match has no header";
  EXPECT_EQ(probe.input(probe.find_id("session-history-search").value(), "x"),
            Messages{ProjectSessionSearchChanged{"x"}});

  // This is the exact identifier of the second Codex session, but no title contains it, so nothing
  // is found.
  h.history.search_text = "codex1";
  EXPECT_EQ(h.list().find_text("No sessions found").size(), 1u) << "identifiers are never matched";
  // Loading adds the spinner and does not replace the note about the empty result; both are shown.
  h.history.loading = true;
  Probe<runtime::AppMessage> loading = h.list();
  EXPECT_EQ(loading.find_text("-").size(), 1u) << "frame 6 of the spinner";
  EXPECT_EQ(loading.find_text("No sessions found").size(), 1u);
}

TEST(SessionHistoryList, MarksLaunchedAndCurrentSessions) {
  HistoryViews h;
  h.history.groups = {group(session::AgentKind::Codex, 3, "s")};
  // Of s0, s1 and s2, the first is launched and the second is current. One filled mark and two
  // hollow ones show that being current does not count as launched.
  Probe<runtime::AppMessage> probe = h.list({"s0"}, std::string("s1"));
  EXPECT_EQ(probe.find_text("\u25cf").size(), 1u);
  EXPECT_EQ(probe.find_text("\u25cb").size(), 2u);
  const element::ButtonStyle current = probe.button_style(probe.find_id("session-history-row-s1").value());
  const element::ButtonStyle other = probe.button_style(probe.find_id("session-history-row-s2").value());
  EXPECT_EQ(current.background, std::optional(h.app.theme.color(theme::ThemeSlot::hover)));
  EXPECT_FALSE(other.background.has_value());
  const std::uint32_t current_row = probe.find_id("session-history-row-s1").value();
  probe.hover(current_row);
  // The current row already has the hover color at rest, so under the pointer it changes to the
  // pressed color. With the hover color again, the pointer would make no visible difference.
  EXPECT_EQ(probe.button_style(current_row, true).background,
            std::optional(h.app.theme.color(theme::ThemeSlot::pressed)));
  EXPECT_EQ(probe.button_style(current_row).border.radius, element::Radius::all(4));
}

TEST(SessionHistoryDialog, AFixedCardWithSearchAndCloseInEveryWindow) {
  HistoryViews h;
  h.app.session_history_palette = h.history;
  // Unlike the menu and the checklist, this view takes no window id, so the result cannot depend
  // on the window it is drawn in.
  Probe<runtime::AppMessage> probe = h.probe(session_history_dialog_view(h.app, h.app, h.app, h.app));
  const element::Rect card = probe.rect(probe.find_id("session-history-dialog").value());
  EXPECT_FLOAT_EQ(card.width, kSessionHistoryWidth);
  EXPECT_FLOAT_EQ(card.height, kSessionHistoryHeight);
  EXPECT_EQ(probe.find_text("Session history").size(), 1u);
  EXPECT_EQ(probe.find_text("app").size(), 1u);
  EXPECT_EQ(probe.press(probe.find_text("Search").front()), Messages{ToggleProjectSessionSearch{}});
  EXPECT_EQ(probe.press(probe.find_text("Close").front()), Messages{CloseProjectSessions{}});
  EXPECT_EQ(probe.press_at({5, 5}), Messages{CloseProjectSessions{}});
  EXPECT_FALSE(focused_agent_session_id(h.app, h.app, h.app)) << "no focused pane marks no session";
}

}  // namespace
}  // namespace velbrin::agents
