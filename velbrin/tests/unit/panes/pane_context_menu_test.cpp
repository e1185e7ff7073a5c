/*
 * Checks the menu that a right click opens on a terminal pane: which rows it offers, which
 * messages they send, where it is placed, how it is drawn and what closes it. The interactive
 * tests feed messages through `app_update`, build the window's view from the resulting state and
 * press elements through a `Probe`. A press only returns messages, so a test that wants their
 * effect sends them itself, and a view built before a send does not show that send's effect. Other
 * tests call the item, size, position and view functions directly with hand-made input. The last
 * test covers the stacking order of open dialogs per window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/dialog_layers.h"
#include "app/pane_menu.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "panes/context_menu_view.h"
#include "relay/invite.h"
#include "session/terminal.h"
#include "share_state/state.h"
#include "theme/builtin_themes.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
namespace te = runtime::terminal_event;

// The main window's id in each fixture. Tests that add a detached window must pick a different id,
// as 8 and 9 below do.
constexpr runtime::WindowId kWindow{3};

// One 1000 × 700 window with panes that have screens but no children.
struct Fixture {
  app::App app;
  // Owns the element trees the probes are built from. A deque leaves existing elements in place
  // when another is pushed, so a reference to an earlier tree stays valid while the fixture lives.
  std::deque<runtime::AppElement> roots;

  // The window has to be opened first, because that creates the state `window()` looks up, and
  // `at` throws for an unknown id. The size is set by hand and must match the one passed to the
  // probe.
  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    window().window_size = {1000, 700};
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  // Registers a pane and then docks it as a tab; both steps matter, since a pane that is only in
  // the table is shown by no window. It dereferences `focused`, so the dock needs a focused group.
  // The first pane of a fresh fixture gets id 0, which the case tables below write out literally.
  dock::PaneId open_tab() {
    const dock::PaneId pane = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    window().dock.insert_tab(*window().dock.focused, 99, pane);
    return pane;
  }
  // Drops the task that `app_update` returns, so follow-up messages in it are never run. A test
  // that cares about them calls `app_update` itself.
  void send(runtime::AppMessage message) { (void)app::app_update(app, std::move(message), {}); }
  // Takes a snapshot of the main window as it is now. After a further `send`, call it again to see
  // the new state.
  Probe<runtime::AppMessage> probe() {
    roots.push_back(app::window_view(app, kWindow));
    return Probe<runtime::AppMessage>(roots.back(), {1000, 700});
  }
  // Writes the selection straight into the pane's view, under that view's lock, instead of
  // simulating a mouse drag. The pane must be in the table, as the result of `find` is used
  // unchecked. Anchor and head differ, so the selection is not empty.
  void select_something(dock::PaneId pane) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    std::lock_guard lock(session->view->lock);
    session->view->selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {0, 3}};
  }
};

std::vector<std::string> labels_of(const std::vector<MenuItem>& items) {
  std::vector<std::string> labels;
  for (const MenuItem& item : items) labels.push_back(item.label);
  return labels;
}

TEST(PaneContextMenu, ARightClickOpensItWhereThePointerIsAndItsItemsSendThePanesMessages) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  f.send(PaneTerminalEvent{te::ContextMenu{120, 90}, pane});
  ASSERT_TRUE(f.window().context_menu.has_value());
  EXPECT_EQ(f.window().context_menu->pane, pane);

  // Built after the right click has been handled, because a view made earlier would contain no
  // menu.
  Probe<runtime::AppMessage> probe = f.probe();
  const std::uint32_t paste = probe.find_pressable("Paste").value();
  EXPECT_EQ(probe.rect(paste).x, 120 + 4);  // the card's padding
  EXPECT_EQ(probe.press(paste), Messages{(PaneTerminalEvent{te::Paste{}, pane})});
  EXPECT_EQ(probe.press(probe.find_pressable("Share current session").value()),
            Messages{live_share::OpenShareDialog{pane.value}});
  // Beside the menu: the pane takes its focus back, which closes the menu.
  EXPECT_EQ(probe.press_at({900, 650}), Messages{(PaneTerminalEvent{te::Focus{}, pane})});
  // The press above only produced the focus message. The menu closes when the application handles
  // it, hence this explicit send.
  f.send(PaneTerminalEvent{te::Focus{}, pane});
  EXPECT_FALSE(f.window().context_menu.has_value());
}

TEST(PaneContextMenu, SelectionItemsAreEnabledOnlyWithASelection) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // Asks for the items again on each call, so the second use below sees the selection made in
  // between.
  const auto enabled = [&] {
    std::vector<bool> flags;
    for (const MenuItem& item : app::pane_menu_items(f.app, pane)) flags.push_back(item.enabled);
    return flags;
  };
  EXPECT_EQ(labels_of(app::pane_menu_items(f.app, pane)),
            (std::vector<std::string>{"Copy", "Insert selection", "Paste", "Select All", "Reformat",
                                      "Send to test agent", "Find…", "Share current session"}));
  // The three disabled rows are the ones at index 0, 1 and 5: "Copy", "Insert selection" and "Send
  // to test agent". The other five do not depend on a selection.
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true, true, false, true, true}));
  f.select_something(pane);
  EXPECT_EQ(enabled(), (std::vector<bool>(8, true)));
}

// The menu's Live Share part, by where the pane's share or joined room stands.
TEST(PaneContextMenu, LiveShareItemsFollowTheShareOrRelayState) {
  using namespace live_share;
  // Long enough to force shortening: the label keeps the first 71 characters and adds an ellipsis,
  // 72 in all.
  const std::string long_reason(100, 'r');
  const std::string shortened = long_reason.substr(0, 71) + "…";
  // `tail` and `messages` run in parallel, one entry per row, with `nullopt` for a status line
  // that sends nothing. The zeros in the messages are the pane id, which holds because each case
  // opens its pane in a fresh fixture.
  const struct {
    const char* name;
    std::function<void(pane_table::PaneSession&)> set_up;
    std::vector<std::string> tail;  // the labels after "Find…"
    std::vector<std::optional<runtime::AppMessage>> messages;
  } cases[] = {
      {"not shared", [](auto&) {}, {"Share current session"}, {live_share::OpenShareDialog{0}}},
      {"starting", [](auto& s) { s.share_starting = true; }, {"Connecting to Live Share…"}, {std::nullopt}},
      {"hosting one",
       [](auto& s) {
         // Sharing without an invite still expects the "Copy browser link" label; of the hosting
         // cases here, only the loopback broker changes it.
         s.share = share_state::make_sharing_state(std::nullopt, {});
         share_state::set_viewer_counts(s.share, 1, 1);
       },
       {"Live Share: 1 joined (can type)", "Copy browser link", "Revoke invite", "Stop sharing"},
       {std::nullopt, live_share::CopyShareBrowserLink{0}, live_share::RotateShareInvite{0},
        live_share::StopSharing{0}}},
      {"hosting three",
       [](auto& s) {
         s.share = share_state::make_sharing_state(std::nullopt, {});
         // The two counts differ on purpose: with 3 and 2 the label must say "3 joined", which
         // shows that it is the first number that gets printed.
         share_state::set_viewer_counts(s.share, 3, 2);
       },
       {"Live Share: 3 joined (can type)", "Copy browser link", "Revoke invite", "Stop sharing"},
       {std::nullopt, live_share::CopyShareBrowserLink{0}, live_share::RotateShareInvite{0},
        live_share::StopSharing{0}}},
      {"hosting through a broker with a browser page",
       [](auto& s) {
         s.share = share_state::make_sharing_state(
             relay::Invite{*relay::parse_broker_url("wss://relay.example/", false)}, {});
         share_state::set_viewer_counts(s.share, 1, 1);
       },
       {"Live Share: 1 joined (can type)", "Copy browser link", "Revoke invite", "Stop sharing"},
       {std::nullopt, live_share::CopyShareBrowserLink{0}, live_share::RotateShareInvite{0},
        live_share::StopSharing{0}}},
      {"hosting through a loopback broker, which has none",
       [](auto& s) {
         // Only the copy row's label changes, to "Copy invite". Its message stays
         // `CopyShareBrowserLink`, so the handler of that message has to serve both labels.
         s.share = share_state::make_sharing_state(
             relay::Invite{*relay::parse_broker_url("ws://127.0.0.1:9000/", true)}, {});
         share_state::set_viewer_counts(s.share, 2, 2);
       },
       {"Live Share: 2 joined (can type)", "Copy invite", "Revoke invite", "Stop sharing"},
       {std::nullopt, live_share::CopyShareBrowserLink{0}, live_share::RotateShareInvite{0},
        live_share::StopSharing{0}}},
      {"host reconnecting",
       [&](auto& s) {
         s.share = share_state::make_sharing_state(std::nullopt, {});
         // While reconnecting, "Revoke invite" is absent, leaving three rows. This lambda captures
         // by reference because it needs `long_reason` from the enclosing test.
         share_state::set_sharing_status(s.share, share_state::sharing_status::Reconnecting{4, long_reason});
       },
       {"Live Share reconnecting (attempt 4): " + shortened, "Copy browser link", "Stop sharing"},
       {std::nullopt, live_share::CopyShareBrowserLink{0}, live_share::StopSharing{0}}},
      {"host ended",
       [](auto& s) {
         s.share = share_state::make_sharing_state(std::nullopt, {});
         // An ended share offers a restart through `OpenShareDialog`, the same message an unshared
         // pane sends.
         share_state::set_sharing_status(s.share,
                                         share_state::sharing_status::Ended{"broker closed the room"});
       },
       {"Live Share ended: broker closed the room", "Restart session sharing"},
       {std::nullopt, live_share::OpenShareDialog{0}}},
      {"host ended without a reason",
       [](auto& s) {
         s.share = share_state::make_sharing_state(std::nullopt, {});
         // With an empty reason the label must drop the colon as well, not end in a dangling ": ".
         share_state::set_sharing_status(s.share, share_state::sharing_status::Ended{});
       },
       {"Live Share ended", "Restart session sharing"},
       {std::nullopt, live_share::OpenShareDialog{0}}},
      {"relay connected",
       [](auto& s) { s.relay = share_state::make_relay_state({}, {}); },
       {"Live Share relay: connected", "Disconnect relay"},
       {std::nullopt, live_share::LeaveRelayedSession{0}}},
      {"relay connected, joiners listed",
       [](auto& s) {
         s.relay = share_state::make_relay_state({}, {});
         // The label swaps the order of the fields: `{3, 2}` reads as "2 active / 3 connected", so
         // the first is the connected count and the second the active one.
         share_state::set_relay_viewers(s.relay, share_state::RelayViewers{3, 2});
       },
       {"Live Share: 2 active / 3 connected", "Disconnect relay"},
       {std::nullopt, live_share::LeaveRelayedSession{0}}},
      {"relay connected to a room without input",
       [](auto& s) {
         s.relay = share_state::make_relay_state({}, {});
         // Adds a second status line between the state and "Disconnect relay", which is why this
         // case has two `nullopt` entries.
         share_state::mark_relay_view_only(s.relay);
       },
       {"Live Share relay: connected", "View only: the host takes no typing", "Disconnect relay"},
       {std::nullopt, std::nullopt, live_share::LeaveRelayedSession{0}}},
      {"relay reconnecting after a list",
       [](auto& s) {
         s.relay = share_state::make_relay_state({}, {});
         share_state::set_relay_viewers(s.relay, share_state::RelayViewers{3, 2});
         // The viewer list set just before is still stored, yet the label must show the reconnect
         // status and not the old counts.
         share_state::set_relay_status(s.relay, share_state::relay_status::Reconnecting{1, "timed out"});
       },
       {"Live Share relay reconnecting (attempt 1): timed out", "Disconnect relay"},
       {std::nullopt, live_share::LeaveRelayedSession{0}}},
      {"relay reconnecting",
       [](auto& s) {
         s.relay = share_state::make_relay_state({}, {});
         share_state::set_relay_status(s.relay, share_state::relay_status::Reconnecting{2, "timed out"});
       },
       {"Live Share relay reconnecting (attempt 2): timed out", "Disconnect relay"},
       {std::nullopt, live_share::LeaveRelayedSession{0}}},
      {"relay ended",
       [](auto& s) {
         s.relay = share_state::make_relay_state({}, {});
         // "Reconnect" opens the join dialog, and unlike the other messages in this table it
         // carries no pane id.
         share_state::mark_relay_disconnected(s.relay, "host stopped sharing");
       },
       {"Live Share relay ended: host stopped sharing", "Reconnect"},
       {std::nullopt, live_share::OpenJoinDialog{}}},
  };
  // A new fixture per case keeps one case's share or relay state out of the next and makes the
  // pane id 0 again.
  for (const auto& c : cases) {
    Fixture f;
    const dock::PaneId pane = f.open_tab();
    c.set_up(*f.app.panes.find(pane));
    const std::vector<MenuItem> items = app::pane_menu_items(f.app, pane);
    // Seven rows, "Copy" to "Find…", come before the Live Share part in each state. An unshared
    // pane thus has 7 + 1 = 8 items. The size is asserted first so that the comparisons below line
    // up; a failure here ends the whole test, not just this case.
    ASSERT_EQ(items.size(), 7 + c.tail.size()) << c.name;
    std::vector<std::string> tail;
    std::vector<std::optional<runtime::AppMessage>> messages;
    for (std::size_t i = 7; i < items.size(); ++i) {
      tail.push_back(items[i].label);
      messages.push_back(items[i].message);
      // Holds for the Live Share rows. Elsewhere the two are independent: a disabled row may carry
      // a message, as the drawing test further down shows.
      EXPECT_EQ(items[i].enabled, items[i].message.has_value())
          << c.name << ": status lines are never enabled";
    }
    EXPECT_EQ(tail, c.tail) << c.name;
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

TEST(PaneContextMenu, ItsLiveShareItemsAreDrawnAndCloseTheMenu) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  auto& session = *f.app.panes.find(pane);
  // No viewer counts are set, which selects the "no one has joined yet" wording in place of a
  // number.
  session.share = share_state::make_sharing_state(std::nullopt, {});
  f.send(PaneTerminalEvent{te::ContextMenu{100, 100}, pane});
  Probe<runtime::AppMessage> probe = f.probe();
  // The status line has to be visible as text exactly once, while the next check makes sure that
  // it cannot be pressed.
  EXPECT_EQ(probe.find_text("Live Share: no one has joined yet").size(), 1u);
  EXPECT_FALSE(probe.find_pressable("Live Share: no one has joined yet").has_value());
  EXPECT_EQ(probe.press(probe.find_pressable("Stop sharing").value()),
            Messages{live_share::StopSharing{pane.value}});
  f.send(live_share::StopSharing{pane.value});
  EXPECT_FALSE(f.window().context_menu.has_value());
}

TEST(PaneContextMenu, StaysInsideTheWindow) {
  const element::Size menu{228, 100};
  // The far corner is pulled back by the menu's size: 1000 - 228 = 772 and 700 - 100 = 600. In the
  // 200 × 80 window that would give -28 and -20, so the lower limit of 0 has to win over the upper
  // one.
  const struct {
    element::Point at;
    element::Size window;
    element::Point placed;
  } cases[] = {
      {{10, 20}, {1000, 700}, {10, 20}},
      {{990, 690}, {1000, 700}, {772, 600}},  // bottom right corner: moved up and left
      {{-5, -5}, {1000, 700}, {0, 0}},
      {{50, 50}, {200, 80}, {0, 0}},  // a window smaller than the menu: top left
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menu_position(c.at, menu, c.window), c.placed) << c.at.x << "," << c.at.y;
  }
}

// A window that reaches past its screen's free area (off an edge, or under a panel) keeps the menu
// where the user can see it: inside both the window and that area.
TEST(PaneContextMenu, StaysInsideTheFreeAreaOfTheScreen) {
  const element::Size menu{228, 100};
  const element::Size window{1000, 700};
  // The menu must fit the overlap of window and screen area. An area at y -400 with height 1000
  // ends at 600 in the window, so a menu 100 high starts at 500 at the latest. On the right, -1000
  // + 1600 = 600 gives 600 - 228 = 372. If the overlap is too small, its top left corner is used;
  // if there is none, the window alone decides, giving 772 and 600 again.
  const struct {
    const char* name;
    element::Point at;
    element::Rect screen;  // in the window's coordinates
    element::Point placed;
  } cases[] = {
      {"window inside the area: as in the window", {990, 690}, {-300, -200, 1600, 1000}, {772, 600}},
      {"window past the screen's bottom", {500, 560}, {-200, -400, 1600, 1000}, {500, 500}},
      {"window past the screen's right edge", {590, 10}, {-1000, 0, 1600, 1000}, {372, 10}},
      {"bottom right corner over a panel", {990, 690}, {0, 0, 950, 660}, {722, 560}},
      {"panel above the window's top", {10, 5}, {0, 40, 1600, 960}, {10, 40}},
      {"window past the top left corner", {2, 3}, {120, 80, 1600, 1000}, {120, 80}},
      {"visible room smaller than the menu", {50, 50}, {0, 0, 150, 60}, {0, 0}},
      {"window wholly off the area: inside the window", {990, 690}, {2000, 0, 1600, 1000}, {772, 600}},
  };
  for (const auto& c : cases) EXPECT_EQ(menu_position(c.at, menu, window, c.screen), c.placed) << c.name;
}

// The window's reported place and its screen's free area decide where its menu opens.
TEST(PaneContextMenu, OpensInsideTheScreenTheWindowIsOn) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The screen ends 500 units below the window's top.
  f.send(workspace::WindowGeometryChanged{kWindow, element::Point{100, 500}, element::Size{1000, 700},
                                          element::Rect{0, 0, 1600, 1000}});
  // The click at y 650 lies below the visible part of the window, so the menu has to move up.
  // Sideways the window spans 100 to 1100 on a screen 1600 wide, so there its own right edge is
  // the limit.
  f.send(PaneTerminalEvent{te::ContextMenu{900, 650}, pane});
  ASSERT_TRUE(f.window().context_menu.has_value());
  // The height comes from the pane's actual items, so adding a row does not break this test unless
  // it moves "Paste" from third place.
  const float menu_top = 500 - menu_size(app::pane_menu_items(f.app, pane)).height;
  Probe<runtime::AppMessage> probe = f.probe();
  const std::uint32_t paste = probe.find_pressable("Paste").value();
  // The third row, below the card's padding and two rows with their spacing.
  EXPECT_EQ(probe.rect(paste).y, menu_top + 4 + 2 * 30);
  // The card is pushed left to 1000 - 228 = 772, and the row starts after 4 units of padding, at
  // 776.
  EXPECT_EQ(probe.rect(paste).x, 1000 - 228 + 4);
  EXPECT_EQ(probe.press(paste), Messages{(PaneTerminalEvent{te::Paste{}, pane})});
}

TEST(PaneContextMenu, MenuSizeCountsSeparatorsButNotTheLastOne) {
  std::vector<MenuItem> items(3);
  items[0].separator_after = true;
  items[2].separator_after = true;  // the last item's separator is not drawn
  // Three rows make 84, the padding at top and bottom 8, and the one drawn separator 1. That is
  // four stacked elements with three gaps of 2, so the height is 84 + 8 + 1 + 6 = 99.
  EXPECT_EQ(menu_size(items), (element::Size{228, 28 * 3 + 8 + 1 + 2 * 3}));
  // Without items only the padding is left, and the number of gaps must not go below zero.
  EXPECT_EQ(menu_size({}), (element::Size{228, 8}));
}

// The separators that are drawn are 1-unit lines in `border`, across the menu's content.
TEST(PaneContextMenu, SeparatorsAreLinesInTheBorderColour) {
  const theme::ThemeTokens palette = theme::default_theme_colors();
  std::vector<MenuItem> items(3);
  items[0].separator_after = true;
  items[2].separator_after = true;
  const runtime::AppElement menu = context_menu_view(items, palette);
  Probe<runtime::AppMessage> probe(menu, {400, 300});
  std::vector<element::RuleProps> rules;
  // Rules have no text to search for, so the whole tree is walked and nodes are picked by the type
  // of their properties.
  for (std::uint32_t i = 0; i < probe.tree().size(); ++i) {
    if (const auto* rule = std::get_if<element::RuleProps>(&probe.tree().node(i).props)) {
      rules.push_back(*rule);
      // The card's width of 228 less 4 units of padding on both sides.
      EXPECT_FLOAT_EQ(probe.rect(i).width, 220);
    }
  }
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].thickness, 1);
  EXPECT_EQ(rules[0].style.color, palette.color(theme::ThemeSlot::border));
  // Guards the colour check above: if both slots had the same colour, a separator drawn in the
  // wrong one would go unnoticed.
  EXPECT_NE(palette.color(theme::ThemeSlot::border), palette.color(theme::ThemeSlot::border_subtle));
}

// Enabled rows read in the primary text with their hint in the secondary one; a disabled row is
// dimmed throughout and sends nothing.
TEST(PaneContextMenu, RowsAreDrawnAsEnabledOrDimmed) {
  const theme::ThemeTokens palette = theme::default_theme_colors();
  // Both rows carry the same message and differ in the enabled flag, so the empty result for
  // "Copy" at the end must come from that flag and not from a missing message.
  const std::vector<MenuItem> items{{settings_dialog::OpenSettings{}, "Paste", "Ctrl+Shift+V", true, false},
                                    {settings_dialog::OpenSettings{}, "Copy", "Ctrl+Shift+C", false, false}};
  const runtime::AppElement menu = context_menu_view(items, palette);
  Probe<runtime::AppMessage> probe(menu, {400, 300});
  // Looks a text up and returns its colour and font size together. The text must occur exactly
  // once; if it is not found, `at` throws and the test fails there.
  const auto colour_of = [&](std::string_view text) {
    const std::vector<std::uint32_t> found = probe.find_text(text);
    EXPECT_EQ(found.size(), 1u) << text;
    const auto& props = std::get<element::TextProps>(probe.tree().node(found.at(0)).props);
    return std::pair(props.color, props.font.size);
  };
  using theme::ThemeSlot;
  EXPECT_EQ(colour_of("Paste"),
            std::pair(std::optional(palette.color(theme::ThemeSlot::text_primary)), 13.0f));
  EXPECT_EQ(colour_of("Ctrl+Shift+V"),
            std::pair(std::optional(palette.color(theme::ThemeSlot::text_secondary)), 11.0f));
  EXPECT_EQ(colour_of("Copy"),
            std::pair(std::optional(palette.color(theme::ThemeSlot::text_disabled)), 13.0f));
  EXPECT_EQ(colour_of("Ctrl+Shift+C"),
            std::pair(std::optional(palette.color(theme::ThemeSlot::text_disabled)), 11.0f));
  // Both rows are pressed through their text node, because a disabled row cannot be relied on to
  // turn up as pressable.
  EXPECT_EQ(probe.press(probe.find_text("Paste").at(0)), Messages{settings_dialog::OpenSettings{}});
  EXPECT_TRUE(probe.press(probe.find_text("Copy").at(0)).empty());
}

TEST(PaneContextMenu, ClosesOnThePanesNextActionOnEscapeAndOnItsOwnItems) {
  // The messages are written before any fixture exists, so they name pane 0 in advance; the
  // assertion in the loop confirms that the opened pane has that id.
  const struct {
    const char* name;
    runtime::AppMessage message;
    bool closes;
  } cases[] = {
      {"focus click", PaneTerminalEvent{te::Focus{}, dock::PaneId{0}}, true},
      {"copy", PaneTerminalEvent{te::Copy{}, dock::PaneId{0}}, true},
      {"zoom", PaneTerminalEvent{te::Zoom{0}, dock::PaneId{0}}, true},
      // Empty: the fixture's panes have no session to write to.
      {"typed input", PaneTerminalEvent{te::Input{""}, dock::PaneId{0}}, false},
      {"committed text", PaneTerminalEvent{te::CommitText{""}, dock::PaneId{0}}, false},
      {"escape", workspace::WindowEvent{runtime::KeyPressed{.key = runtime::NamedKey::Escape}}, true},
      {"insert selection item", PasteSelection{dock::PaneId{0}}, true},
      {"share item", live_share::OpenShareDialog{0}, true},
      {"unrelated", workspace::StatusNoticeTick{}, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    const dock::PaneId pane = f.open_tab();
    ASSERT_EQ(pane, dock::PaneId{0});
    f.send(PaneTerminalEvent{te::ContextMenu{5, 5}, pane});
    ASSERT_TRUE(f.window().context_menu.has_value());
    f.send(c.message);
    EXPECT_EQ(!f.window().context_menu.has_value(), c.closes) << c.name;
  }
}

// The menu sits in the key router before the application's shortcuts: while it is open a key opens
// no palette or settings, splits nothing and leaves the menu open; only Escape closes it.
TEST(PaneContextMenu, WhileOpenKeysFireNoShortcutAndOnlyEscapeClosesIt) {
  using runtime::NamedKey;
  // `text` is what the key would type. The Ctrl combinations leave it out, while the letter and
  // Enter supply it, so the test also covers keys that would normally reach the terminal.
  const auto key = [](runtime::LogicalKey logical, runtime::Modifiers modifiers,
                      std::optional<std::string> text = std::nullopt) {
    return runtime::KeyPressed{.key = std::move(logical), .modifiers = modifiers, .text = std::move(text)};
  };
  const struct {
    const char* name;
    runtime::KeyPressed press;
  } cases[] = {
      {"letter", key(std::string("z"), 0, "z")},
      {"arrow", key(NamedKey::ArrowDown, 0)},
      {"enter", key(NamedKey::Enter, 0, "\r")},
      {"split", key(std::string("\\"), runtime::kCtrl)},
      {"palette", key(std::string("P"), runtime::kCtrl | runtime::kShift)},
      {"settings", key(std::string(","), runtime::kCtrl)},
  };
  for (const auto& c : cases) {
    Fixture f;
    const dock::PaneId pane = f.open_tab();
    f.send(PaneTerminalEvent{te::ContextMenu{5, 5}, pane});
    ASSERT_TRUE(f.window().context_menu.has_value());
    // A full copy of the dock, taken after the menu opened, so a split caused by the key shows up
    // as a difference.
    const dock::DockTree before = f.window().dock;
    f.send(workspace::WindowEvent{c.press});
    EXPECT_TRUE(f.window().context_menu.has_value()) << c.name;
    EXPECT_EQ(f.window().dock, before) << c.name;
    EXPECT_FALSE(f.app.palette.has_value()) << c.name;
    EXPECT_FALSE(f.app.settings_editor.has_value()) << c.name;
    // Sent to the same fixture, after the other key, to show that swallowing keys has not stopped
    // Escape from working.
    f.send(workspace::WindowEvent{key(NamedKey::Escape, 0)});
    EXPECT_FALSE(f.window().context_menu.has_value()) << c.name;
  }
}

// A torn-off tab goes back without a drag: the detached window's menu docks it into the main
// window, and only there is the item offered.
TEST(PaneContextMenu, ADetachedWindowsMenuDocksItsTabBackIntoTheMainWindow) {
  Fixture f;
  const dock::PaneId stays = f.open_tab();
  constexpr runtime::WindowId kDetached{8};
  // Goes only into the pane table, not into the main dock. The window-opened message below names
  // it, and that puts it in the detached window.
  const dock::PaneId torn = f.app.panes.insert(
      {.label = "torn", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  f.send(runtime::WindowOpened{torn, kDetached, runtime::WindowKind::Detached});
  // This reference is read again after the tab has been docked back, so it relies on that update
  // leaving the window's state in place. The close is only requested there, through the returned
  // task.
  runtime::WindowState& detached = f.app.window_states.at(kDetached);
  detached.window_size = {800, 500};
  const std::string dock_back = "Dock back to main window";
  EXPECT_NE(labels_of(app::pane_menu_items(f.app, stays)).back(), dock_back) << "not in the main window";

  f.send(PaneTerminalEvent{te::ContextMenu{20, 40}, torn});
  ASSERT_TRUE(detached.context_menu.has_value());
  // `Fixture::probe` draws the main window only, so the detached one is built here, with its tree
  // kept in `roots` in the same way.
  f.roots.push_back(app::window_view(f.app, kDetached));
  Probe<runtime::AppMessage> probe(f.roots.back(), {800, 500});
  const std::optional<std::uint32_t> item = probe.find_pressable(dock_back);
  ASSERT_TRUE(item.has_value()) << "the detached window's menu offers the way back";
  const Messages pressed = probe.press(*item);
  ASSERT_EQ(pressed, Messages{panes::DockBackRequested{kDetached}});
  // The item sits below the menu's other rows, after a separator.
  const std::vector<MenuItem> items = app::pane_menu_items(f.app, torn);
  EXPECT_EQ(items.back().label, dock_back);
  EXPECT_TRUE(items[items.size() - 2].separator_after);
  // The right click was at y 40 and the menu fits below it, so its top is 40. The item's bottom
  // edge plus 4 of padding, less 40, must then equal the full height, which proves that this row
  // is the last one drawn.
  EXPECT_EQ(menu_size(items).height, probe.rect(*item).y + probe.rect(*item).height + 4 - 40);

  // Called directly instead of through `send`, because the returned task is examined below.
  const runtime::Task task = app::app_update(f.app, pressed.front(), {});
  EXPECT_FALSE(detached.context_menu.has_value()) << "the item closes the menu";
  const auto main_tabs = f.window().dock.tabs_of(*f.window().dock.focused);
  ASSERT_TRUE(main_tabs);
  // The returned tab goes behind the one that stayed.
  EXPECT_EQ(std::vector<dock::PaneId>(main_tabs->panes.begin(), main_tabs->panes.end()),
            (std::vector<dock::PaneId>{stays, torn}));
  EXPECT_TRUE(std::ranges::any_of(task.items, [](const runtime::TaskItem& step) {
    const auto* ready = std::get_if<runtime::ReadyMessage>(&step);
    return ready && ready->message == runtime::AppMessage(runtime::WindowCloseRequested{kDetached});
  })) << "the emptied window closes";
}

TEST(PaneContextMenu, APaneNoWindowShowsOpensNoMenu) {
  Fixture f;
  // In the pane table but docked in no window, so there is no window whose `context_menu` could be
  // set.
  const dock::PaneId loose =
      f.app.panes.insert({.label = "loose", .terminal = session::new_terminal(vt::make_locked_screen(8, 2))});
  f.send(PaneTerminalEvent{te::ContextMenu{5, 5}, loose});
  EXPECT_FALSE(f.window().context_menu.has_value());
}

TEST(DialogLayers, OpenDialogsStackInTheirOrderInTheirWindows) {
  Fixture f;
  const runtime::WindowId other{9};
  app::handle_window_opened(f.app, runtime::WindowOpened{std::nullopt, other, runtime::WindowKind::Detached});
  // The dialogs are set in a different order from the one expected below, so the result cannot
  // simply follow the order of opening.
  f.app.shortcut_help_visible = true;
  f.app.location_picker = catalog_state::LocationPicker{};
  f.app.scheduled_panel_window = other;
  f.app.scheduled_input_editor = schedule_state::ScheduledInputEditor{kWindow, dock::PaneId{0}};
  f.app.join_dialog = live_share::JoinDialog{};
  f.app.join_dialog->window = kWindow;
  f.app.session_history_palette = agent_state::SessionHistoryPalette{"project", true};
  f.app.pending_open_file = runtime::PendingOpenFile{.title = "a.dat", .window = kWindow};
  using L = app::DialogLayer;
  // Dialogs tied to a window appear only there: the file confirmation, join dialog and input
  // editor in the main window, the scheduled tasks panel in the other. Session history, location
  // picker and shortcuts name no window and appear in both.
  EXPECT_EQ(app::open_dialog_layers(f.app, kWindow),
            (std::vector<L>{L::SessionHistory, L::OpenFileConfirmation, L::JoinDialog,
                            L::ScheduledInputEditor, L::LocationPicker, L::KeyboardShortcuts}));
  EXPECT_EQ(app::open_dialog_layers(f.app, other), (std::vector<L>{L::SessionHistory, L::ScheduledTasksPanel,
                                                                   L::LocationPicker, L::KeyboardShortcuts}));
  // While sessions close only the shortcuts overlay stays, under the closing overlay.
  f.app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
  // The other dialogs are still set in the state; the pending shutdown alone keeps them out of the
  // list.
  EXPECT_EQ(app::open_dialog_layers(f.app, kWindow),
            (std::vector<L>{L::KeyboardShortcuts, L::ClosingSessions}));
  f.app.shortcut_help_visible = false;
  EXPECT_EQ(app::open_dialog_layers(f.app, other), (std::vector<L>{L::ClosingSessions}));
}

}  // namespace
}  // namespace velbrin::panes
