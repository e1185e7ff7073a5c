// The pane chrome's parts around a terminal: padding, the find bar, the status line of a
// stopped session, the tab drop marker and highlight, and the upload card.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <deque>

#include "../../support/message_printer.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "icons/icon_documents.h"
#include "pane_table/session_token.h"
#include "panes/find_bar.h"
#include "panes/pane_overlays.h"
#include "panes/terminal_pane.h"
#include "session/terminal.h"
#include "share_state/state.h"

namespace velbrin::panes {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
using namespace runtime::terminal_event;

constexpr runtime::WindowId kWindow{3};

// One focused main window of 1280 × 800 units, without a shell behind its tabs: the terminals get
// bare 80 × 24 screens. Tests change the app's state directly and then look at the view built from
// it.
struct Window {
  app::App app;
  std::deque<runtime::AppElement> roots;  // probes keep pointers into the trees they were given

  Window() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    state().window_size = {1280, 800};
  }
  runtime::WindowState& state() { return app.window_states.at(kWindow); }
  // Needs a focused group in the dock. It follows the focus, so its answer changes when a test
  // moves that.
  dock::NodeId group() { return *state().dock.focused; }
  dock::PaneId open_tab() {
    const dock::PaneId pane = app.panes.insert(pane_table::PaneSession{
        .label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    // 99 lies beyond the tabs a test opens, so a new tab goes last and tabs stand in the order
    // they were opened.
    state().dock.insert_tab(group(), 99, pane);
    return pane;
  }
  // The reference is good for as long as the pane stays in the table, so callers fetch it anew.
  pane_table::PaneSession& session(dock::PaneId pane) { return *app.panes.find(pane); }
  // Builds the whole window view from the state at this moment. A probe does not follow later
  // changes, so after changing the state a test has to ask for a new one.
  Probe<runtime::AppMessage> probe() {
    roots.push_back(app::window_view(app, kWindow));
    return Probe<runtime::AppMessage>(roots.back(), {1280, 800});
  }
};

// Unwraps a node index. A missing one is recorded as a failure and replaced by 0, so the test goes
// on with the first node instead of reading an empty optional.
std::uint32_t must(std::optional<std::uint32_t> found) {
  EXPECT_TRUE(found.has_value());
  return found.value_or(0);
}

TEST(PaneChromeParts, ASharedOrJoinedSessionSaysSoInItsTab) {
  Window w;
  w.open_tab();
  const dock::PaneId shared = w.open_tab();
  // Set on the second tab alone, so the first shows that the Live Share wording does not spill
  // over to its neighbour.
  w.session(shared).share_starting = true;
  auto probe = w.probe();
  EXPECT_EQ(probe.find_text("shell").size(), 1u) << "the plain tab keeps its title alone";
  // The second of two tabs titled alike carries its number before its Live Share state.
  EXPECT_EQ(probe.find_text("shell 2 [Sharing...]").size(), 1u);
}

TEST(PaneChromeParts, TerminalPaddingInsetsThePane) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  // The index comes from one probe and is used in another. That works because both views are built
  // from the same state and so have the same tree.
  const element::Rect plain = w.probe().rect(must(w.probe().find_id(terminal_pane_widget_id(pane))));
  w.app.terminal_padding = {10, 6};
  auto probe = w.probe();
  const element::Rect padded = probe.rect(must(probe.find_id(terminal_pane_widget_id(pane))));
  EXPECT_EQ(padded.x, plain.x + 10);
  EXPECT_EQ(padded.y, plain.y + 6);
  // The padding applies on both sides, so the size shrinks by twice its value: 2 × 10 in width and
  // 2 × 6 in height.
  EXPECT_EQ(padded.width, plain.width - 20);
  EXPECT_EQ(padded.height, plain.height - 12);
}

TEST(PaneChromeParts, TheFindBarShowsWhileFindIsOpenAndSendsThePanesMessages) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  EXPECT_FALSE(w.probe().find_id(std::string(kFindInputId)).has_value());

  {
    // The find state belongs to the view and is guarded by its lock. The scope ends before the
    // window view is built below.
    std::lock_guard lock(w.session(pane).view->lock);
    w.session(pane).view->find = pane_state::FindState{.query = "needle", .error = "missing )"};
  }
  auto probe = w.probe();
  const std::uint32_t input = must(probe.find_id(std::string(kFindInputId)));
  EXPECT_EQ(std::get<element::TextInputProps>(probe.tree().node(input).props).value, "needle");
  EXPECT_EQ(probe.input(input, "hay"), Messages{(PaneTerminalEvent{SetFindQuery{"hay"}, pane})});
  EXPECT_EQ(probe.submit(input), Messages{(PaneTerminalEvent{FindNext{}, pane})});
  // The second argument makes the submit step backwards through the matches.
  EXPECT_EQ(probe.submit(input, true), Messages{(PaneTerminalEvent{FindPrevious{}, pane})});
  EXPECT_EQ(probe.press(must(probe.find_id("find-close"))), Messages{(PaneTerminalEvent{CloseFind{}, pane})});
  // The query has an error and no matches; the counter and the error text are both expected to
  // show.
  EXPECT_EQ(probe.find_text("No results").size(), 1u);
  EXPECT_EQ(probe.find_text("regex: missing )").size(), 1u);
  // Below the tab bar at the right edge of the group.
  const element::Rect bar = probe.rect(must(probe.find_id("find-bar")));
  EXPECT_EQ(bar.width, 320);
  EXPECT_GE(bar.y, 35 + 4);
  const element::Rect group = probe.rect(must(probe.find_id("tab-group-" + std::to_string(w.group().value))));
  // The bar keeps 8 units clear of the group's right edge.
  EXPECT_EQ(bar.x + bar.width, group.x + group.width - 8);
}

TEST(PaneChromeParts, FindCounterCountsMatchesNotRowSpans) {
  // Match 0 spans two rows; match 1 one row.
  const std::vector<pane_state::MatchSpan> spans{{0, 5, 0, 80, 0}, {1, 0, 1, 3, 0}, {4, 2, 4, 6, 1}};
  // The last number of a span is the match it belongs to, so the three spans above make two
  // matches.
  struct Case {
    pane_state::FindState find;
    std::string text;
  };
  // The current value is an index into the spans, not the matches: 2 is the third span, which
  // belongs to match 1 and so reads "2 of 2". An empty query gives an empty text, unlike a query
  // that finds nothing.
  const Case cases[] = {
      {{.current = std::nullopt, .query = "x", .matches = spans}, "0 of 2"},
      {{.current = 0, .query = "x", .matches = spans}, "1 of 2"},
      {{.current = 2, .query = "x", .matches = spans}, "2 of 2"},
      {{.query = "x"}, "No results"},
      {{.query = ""}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(find_counter_text(c.find), c.text) << c.text;
}

TEST(PaneChromeParts, AStoppedSessionShowsItsStatusLineInItsColour) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  EXPECT_FALSE(w.probe().find_id("session-status-line").has_value());
  struct Case {
    vt::SessionEndState state;
    theme::ThemeSlot colour;
  };
  // An exit code of 0 and an unknown one share the quiet colour; a non-zero code and a lost
  // connection warn, and a failed restart is an error.
  const Case cases[] = {{vt::SessionExited{1}, theme::ThemeSlot::warning},
                        {vt::SessionExited{0}, theme::ThemeSlot::text_secondary},
                        {vt::SessionExited{std::nullopt}, theme::ThemeSlot::text_secondary},
                        {vt::SessionSshDisconnected{}, theme::ThemeSlot::warning},
                        {vt::SessionRestartFailed{"no shell"}, theme::ThemeSlot::error}};
  for (const Case& c : cases) {
    // The same session takes on one end state after another, so each round also replaces the line
    // of the round before.
    w.session(pane).end_state = c.state;
    auto probe = w.probe();
    const std::string text = vt::session_status_line(c.state);
    const auto found = probe.find_text(text);
    // Fatal, because found[0] is read next.
    ASSERT_EQ(found.size(), 1u) << text;
    EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(found[0]).props).color,
              w.app.theme.color(c.colour))
        << text;
    // Under the pane, above the window's status bar.
    const element::Rect line = probe.rect(must(probe.find_id("session-status-line")));
    const element::Rect terminal = probe.rect(must(probe.find_id(terminal_pane_widget_id(pane))));
    EXPECT_GE(line.y, terminal.y + terminal.height);
  }
}

TEST(PaneChromeParts, ATabDropPreviewPlacesTheMarkerAndHighlightsTheGroup) {
  Window w;
  const dock::PaneId first = w.open_tab();
  const dock::PaneId second = w.open_tab();
  EXPECT_FALSE(w.probe().find_id("tab-drop-marker").has_value());
  // Sets the preview and builds a new view for it, so each call measures the marker for its own
  // index.
  const auto marker_x = [&](std::size_t index) {
    w.state().drop_preview = runtime::DropPreview{w.group(), dock::DropIntoTabs{index}};
    auto probe = w.probe();
    EXPECT_TRUE(probe.find_id("drop-highlight").has_value());
    return probe.rect(must(probe.find_id("tab-drop-marker"))).x;
  };
  // Built while no preview is set, so the tabs are measured where they stand without a marker.
  auto probe = w.probe();
  const float first_x = probe.rect(must(probe.find_id("tab-" + std::to_string(first.value)))).x;
  const element::Rect second_tab = probe.rect(must(probe.find_id("tab-" + std::to_string(second.value))));
  EXPECT_LE(marker_x(0), first_x);
  const float middle = marker_x(1);
  EXPECT_GT(middle, first_x);
  // With index 1 the marker belongs between the two tabs; the 2 units allow it to overlap the
  // start of the second.
  EXPECT_LT(middle, second_tab.x + 2);
  EXPECT_GE(marker_x(7), second_tab.x + second_tab.width) << "an index beyond the tabs: after the last";
}

TEST(PaneChromeParts, ASplitDropHighlightsTheHalfItWouldTake) {
  Window w;
  w.open_tab();
  struct Case {
    dock::SplitDirection direction;
    bool left_or_top;
    bool horizontal;
  };
  using enum dock::SplitDirection;
  // Left and Right halve the width, Up and Down the height. Right, for example, has to start half
  // a width in, while Left starts at the group's own edge.
  for (const Case& c :
       {Case{Left, true, true}, Case{Right, false, true}, Case{Up, true, false}, Case{Down, false, false}}) {
    w.state().drop_preview = runtime::DropPreview{w.group(), dock::DropSplit{c.direction}};
    auto probe = w.probe();
    const element::Rect group =
        probe.rect(must(probe.find_id("tab-group-" + std::to_string(w.group().value))));
    const element::Rect lit = probe.rect(must(probe.find_id("drop-highlight")));
    const float half = c.horizontal ? group.width / 2 : group.height / 2;
    EXPECT_NEAR(c.horizontal ? lit.width : lit.height, half, 1) << static_cast<int>(c.direction);
    const float start = c.horizontal ? lit.x - group.x : lit.y - group.y;
    EXPECT_NEAR(start, c.left_or_top ? 0 : half, 1) << static_cast<int>(c.direction);
  }
  // An id 40 above the group's own stands for a group this window does not draw, so the preview
  // has nothing to light.
  w.state().drop_preview = runtime::DropPreview{dock::NodeId{w.group().value + 40}, dock::DropSplit{Left}};
  EXPECT_FALSE(w.probe().find_id("drop-highlight").has_value()) << "another group's preview";
}

TEST(PaneChromeParts, FilesHoveringOverTheWindowLightTheFocusedGroupWhereTheyWouldGo) {
  Window w;
  w.open_tab();
  const dock::NodeId left = w.group();
  // Put into the table without a tab; splitting the group below gives it one in a new group on the
  // right.
  const dock::PaneId other = w.app.panes.insert(pane_table::PaneSession{
      .label = "other", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  const dock::NodeId right = *w.state().dock.split_group(left, dock::SplitDirection::Right, other);
  EXPECT_FALSE(w.probe().find_id("drop-highlight").has_value());
  for (const dock::NodeId focused : {left, right}) {
    w.state().dock.focused = focused;
    w.state().file_drag_hover = true;
    auto probe = w.probe();
    const element::Rect group = probe.rect(must(probe.find_id("tab-group-" + std::to_string(focused.value))));
    // Counts the highlights over the whole tree, since looking one up by its id would not reveal a
    // second.
    std::size_t lit_groups = 0;
    for (std::uint32_t i = 0; i < probe.tree().size(); ++i)
      lit_groups += probe.tree().node(i).id == "drop-highlight";
    EXPECT_EQ(lit_groups, 1u) << "only the focused group lights";
    // The whole group, over its pane.
    const element::Rect lit = probe.rect(must(probe.find_id("drop-highlight")));
    EXPECT_NEAR(lit.x, group.x, 1);
    EXPECT_NEAR(lit.y, group.y, 1);
    EXPECT_NEAR(lit.width, group.width, 1);
    EXPECT_NEAR(lit.height, group.height, 1);
    // Cleared within the round, so the next one starts without a highlight and its count is its
    // own.
    w.state().file_drag_hover = false;
    EXPECT_FALSE(w.probe().find_id("drop-highlight").has_value()) << "the files left";
  }
}

// Builds an upload with its progress already set. The byte counter sits behind a pointer, so it is
// stored after the job has been built.
runtime::UploadJob job(std::string token, std::string name, std::uint64_t total, std::uint64_t sent,
                       bool known = true) {
  runtime::UploadJob upload{.session_token = std::move(token),
                            .file_name = std::move(name),
                            .total_bytes = total,
                            .size_known = known};
  upload.sent->store(sent);
  return upload;
}

TEST(PaneChromeParts, UploadsShowOneCardWithTheirSummedProgress) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  EXPECT_FALSE(w.probe().find_id("transfer-card").has_value());

  // The token ties an upload to this very session; the card leaves out jobs that carry another
  // one.
  const std::string token = pane_table::session_token(w.session(pane));
  // With its first and last letter the name has 62 characters. The card keeps 25 from the front
  // and 26 from the end around the ellipsis, so both "a" and "z" stay visible.
  const std::string long_name(60, 'n');
  w.app.upload_jobs[pane] = {job(token, "a" + long_name + "z", 1000, 250)};
  auto probe = w.probe();
  EXPECT_TRUE(probe.find_id("transfer-card").has_value());
  EXPECT_EQ(probe.find_text("25%").size(), 1u);
  EXPECT_EQ(probe.find_text("a" + std::string(24, 'n') + "…" + std::string(25, 'n') + "z").size(), 1u);

  w.app.upload_jobs[pane].push_back(job(token, "b", 3000, 3000));
  // The old probe still shows a single upload, so a new one takes its place.
  probe = w.probe();
  EXPECT_EQ(probe.find_text("2 files").size(), 1u);
  // 3250 / 4000 is 81.25%, cut to 81. An average of the two files' percentages would give 62, so
  // this tells a sum of bytes from a mean.
  EXPECT_EQ(probe.find_text("81%").size(), 1u) << "3250 of 4000 bytes";
}

TEST(PaneChromeParts, TransferPercentEdges) {
  struct Case {
    TransferProgress progress;
    // Hundredths of a percent: 10000 is the whole.
    std::uint32_t permyriad;
  };
  // More bytes done than the total is held at 10000, and fractions are cut off, so 1 / 3 gives
  // 3333. A total of 0 or an unknown size gives 0 without a division. The last case would overflow
  // 64 bits if the bytes were first multiplied by 10000; it must still come out just below the
  // whole.
  const Case cases[] = {
      {{.done_bytes = 5, .total_bytes = 4}, 10000},
      {{.done_bytes = 1, .total_bytes = 3}, 3333},
      {{.done_bytes = 5, .total_bytes = 0}, 0},
      {{.done_bytes = 2, .total_bytes = 4, .size_known = false}, 0},
      {{.done_bytes = ~0ull - 1, .total_bytes = ~0ull}, 9999},
  };
  for (const Case& c : cases) EXPECT_EQ(transfer_permyriad(c.progress), c.permyriad) << c.progress.done_bytes;

  Window w;
  const dock::PaneId pane = w.open_tab();
  const std::string token = pane_table::session_token(w.session(pane));
  // The first job has a size and the second has none; one such job is enough to make the sum's
  // size unknown.
  w.app.upload_jobs[pane] = {job(token, "a", 10, 1), job(token, "b", 0, 0, false)};
  const auto summed = pane_transfer_progress(w.app, pane);
  ASSERT_TRUE(summed);
  EXPECT_FALSE(summed->size_known) << "one job without a size";
  // The largest 64-bit value plus 5 would wrap round to 4. The sum is reported as having no known
  // size instead of that false total.
  w.app.upload_jobs[pane] = {job(token, "a", ~0ull, 1), job(token, "b", 5, 1)};
  EXPECT_FALSE(pane_transfer_progress(w.app, pane)->size_known) << "the total overflows";
}

// A slot reused by a new session shows only the uploads into that session.
TEST(PaneChromeParts, TheUploadCardCountsOnlyThePanesCurrentSession) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  const std::string earlier = pane_table::session_token(w.session(pane));
  // Filed under the pane's id, where it stays after the pane itself has been removed.
  w.app.upload_jobs[pane] = {job(earlier, "old.txt", 100, 10)};
  ASSERT_TRUE(w.probe().find_id("transfer-card").has_value());

  // Frees the slot so that the next insert gets the same id back. The test rests on that, which is
  // why the ids are compared with a fatal check.
  w.app.panes.remove(pane);
  const dock::PaneId reused = w.app.panes.insert(pane_table::PaneSession{
      .label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  ASSERT_EQ(reused, pane);
  const std::string current = pane_table::session_token(w.session(pane));
  EXPECT_NE(current, earlier);
  EXPECT_FALSE(w.probe().find_id("transfer-card").has_value()) << "only the earlier session's upload";

  // Both jobs now stand under one pane id. The new one alone gives 100 / 400 = 25%; with the
  // earlier bytes it would be 110 / 500 = 22%.
  w.app.upload_jobs[pane].push_back(job(current, "new.txt", 400, 100));
  auto probe = w.probe();
  EXPECT_TRUE(probe.find_id("transfer-card").has_value());
  EXPECT_EQ(probe.find_text("new.txt").size(), 1u);
  EXPECT_EQ(probe.find_text("25%").size(), 1u) << "the earlier session's bytes are not added";
  EXPECT_TRUE(probe.find_text("old.txt").empty());
}

// A joined pane's card shows its outgoing attachment, a shared pane's the incoming one, each
// worded as the live share upload row words it.
TEST(PaneChromeParts, RelayedAttachmentsShowTheirRowInTheTransferCard) {
  namespace stage = share_state::attachment_stage;
  using share_state::AttachmentProgress;
  // The joined flag picks which of the two records on the session carries the attachment: the
  // relay state for a joined pane, the sharing state for one that is shared.
  struct Case {
    bool joined;
    AttachmentProgress attachment;
    std::optional<std::string> previous_failure;
    std::optional<std::string> label;  // none: no card
    std::optional<std::string> percent;
  };
  const std::uint64_t mib = 1 << 20;
  // A sending row with no bytes yet says what it waits for; once bytes have moved it shows the
  // amounts. 1.5 of 20 MiB is 7.5%, cut to 7. The previous failure is added to the amounts, but
  // gives way when the current upload has itself failed. A finished attachment has no card,
  // whichever side it is on.
  const std::vector<Case> cases = {
      {true, {"notes.txt", stage::Queued{}, 0, 100}, std::nullopt, "Queued for relay…", "0%"},
      {true, {"notes.txt", stage::Sending{}, 0, 100}, std::nullopt, "Waiting for Host credit…", "0%"},
      {true,
       {"big.bin", stage::Sending{}, 3 * mib / 2, 20 * mib},
       "a.txt: timed out",
       "1.5 MiB / 20.0 MiB · previous failure: a.txt: timed out",
       "7%"},
      {true,
       {"big.bin", share_state::StageFailed{"host is gone"}, 0, 20 * mib},
       "a.txt: timed out",
       "Upload failed: host is gone",
       "0%"},
      {true, {"notes.txt", stage::Done{}, 100, 100}, std::nullopt, std::nullopt, std::nullopt},
      {false, {"in.png", stage::Verifying{}, 50, 200}, std::nullopt, "Verifying and staging on Host…", "25%"},
      {false, {"in.png", stage::Done{}, 100, 100}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.value_or("no card"));
    Window w;
    const dock::PaneId pane = w.open_tab();
    if (c.joined) {
      // The record exists just for panes that have joined, so it is made first and then filled in
      // through apply.
      w.session(pane).relay = share_state::make_relay_state({}, {});
      w.session(pane).relay->record.apply([&](share_state::RelayState& s) {
        s.attachment = c.attachment;
        s.transfer_error = c.previous_failure;
      });
    } else {
      w.session(pane).share = share_state::make_sharing_state(std::nullopt, {});
      w.session(pane).share->record.apply([&](share_state::SharingState& s) {
        s.attachment = c.attachment;
        s.transfer_error = c.previous_failure;
      });
    }
    auto probe = w.probe();
    // Fatal, so the text checks below run against a card that is there. Cases without one end at
    // the next line.
    ASSERT_EQ(probe.find_id("transfer-card").has_value(), c.label.has_value());
    if (!c.label) continue;
    EXPECT_EQ(probe.find_text(*c.label).size(), 1u);
    EXPECT_EQ(probe.find_text(c.attachment.name).size(), 1u);
    EXPECT_EQ(probe.find_text(*c.percent).size(), 1u);
  }
}

TEST(SessionToken, NamesTheProcessTheCreationAndTheScreen) {
  pane_table::PaneSession session{.terminal = session::new_terminal(vt::make_locked_screen(80, 24))};
  // The middle part of the token counts nanoseconds since the epoch, so 2 seconds become
  // 2000000000.
  session.created_at = std::chrono::system_clock::time_point(std::chrono::seconds(2));
  std::uint64_t identity = 0;
  {
    // The screen's identity is read under its mutex and copied out, so the expected token can be
    // put together after the lock is gone.
    std::lock_guard lock(session.terminal->screen()->mutex);
    identity = session.terminal->screen()->screen.render_identity;
  }
  EXPECT_EQ(pane_table::session_token(session),
            std::to_string(::getpid()) + ":2000000000:" + std::to_string(identity));
  // A time before the epoch would be negative; it is held at 0, while the process and the screen
  // still tell sessions apart.
  session.created_at = std::chrono::system_clock::time_point(-std::chrono::seconds(5));
  EXPECT_EQ(pane_table::session_token(session),
            std::to_string(::getpid()) + ":0:" + std::to_string(identity));
}

TEST(PaneChromeParts, TheScrollBarRunsDownThePanesRightEdge) {
  Window w;
  const dock::PaneId pane = w.open_tab();
  // Padding makes the pane's body larger than its terminal, so the checks can tell which of the
  // two the bar is aligned with.
  w.app.terminal_padding = {10, 6};
  auto probe = w.probe();
  const element::Rect bar = probe.rect(must(probe.find_id("pane-scrollbar-" + std::to_string(pane.value))));
  const element::Rect terminal = probe.rect(must(probe.find_id(terminal_pane_widget_id(pane))));
  EXPECT_EQ(bar.width, 12);
  // The bar is 12 wide and the padding 10, so it covers the padding and the last 2 units of the
  // terminal.
  EXPECT_EQ(bar.x + bar.width, terminal.x + terminal.width + 10) << "at the body's edge, outside the padding";
  // The full height of the body: the terminal plus 6 units of padding above and below.
  EXPECT_EQ(bar.height, terminal.height + 12);
}

// The icons drawn inside a tab, by document, in tree order.
std::vector<std::string_view> tab_icons(const Probe<runtime::AppMessage>& probe, dock::PaneId pane) {
  std::vector<std::string_view> documents;
  const std::uint32_t tab = *probe.find_id("tab-" + std::to_string(pane.value));
  // A node's descendants follow it directly in the tree and end at subtree_end, so this range is
  // the tab and what is inside it. The tab must exist, since its index is taken without a check.
  for (std::uint32_t i = tab; i < probe.tree()[tab].subtree_end; ++i) {
    if (const auto* svg = std::get_if<element::SvgProps>(&probe.tree().node(i).props))
      documents.push_back(svg->handle.document);
  }
  return documents;
}

TEST(PaneChromeParts, TabsShowTheProgramsMarkAndAnAgentsState) {
  Window w;
  const dock::PaneId shell = w.open_tab();
  const dock::PaneId agent = w.open_tab();
  // The agent is set besides the session's kind, which makes this tab differ from the plain shell
  // next to it.
  w.session(agent).agent = session::AgentKind::Codex;
  w.session(agent).kind = pane_table::SessionKind::Codex;
  auto probe = w.probe();
  EXPECT_EQ(tab_icons(probe, shell), std::vector<std::string_view>{icons::kShellPromptSvg});
  EXPECT_EQ(tab_icons(probe, agent), std::vector<std::string_view>{icons::kCodexMarkSvg})
      << "state not known yet";
  EXPECT_FALSE(probe.find_id("tab-status-" + std::to_string(agent.value)).has_value());

  namespace code = agent_state::attention_code;
  w.app.attention_states[agent] = {code::kWorking, 0, 0};
  // The plain terminal gets the same working state on purpose, to show that it is ignored where no
  // agent runs.
  w.app.attention_states[shell] = {code::kWorking, 0, 0};
  probe = w.probe();
  EXPECT_EQ(tab_icons(probe, agent),
            (std::vector<std::string_view>{icons::kCodexMarkSvg, icons::kBusyStarSvg}));
  EXPECT_FALSE(probe.find_id("tab-status-" + std::to_string(shell.value)).has_value()) << "a plain terminal";

  struct Case {
    std::uint16_t attention;
    theme::ThemeSlot tone;
  };
  for (const Case& c :
       {Case{code::kNeedsAttention, theme::ThemeSlot::warning},
        Case{code::kExitedClean, theme::ThemeSlot::success},
        Case{code::kExitedWithCode, theme::ThemeSlot::error}, Case{code::kIdle, theme::ThemeSlot::text_muted},
        Case{code::kReady, theme::ThemeSlot::info}}) {
    w.app.attention_states[agent] = {c.attention, 0, 0};
    probe = w.probe();
    const std::uint32_t mark = must(probe.find_id("tab-status-" + std::to_string(agent.value)));
    // The first child directly follows its parent in the tree, so this is the node inside the
    // status mark that carries the colour.
    const std::uint32_t dot = mark + 1;
    const auto& style = std::get<element::ContainerProps>(probe.tree().node(dot).props).style;
    // Both the style and its background are optional, and the next line dereferences them, so the
    // check is fatal.
    ASSERT_TRUE(style && style->background);
    EXPECT_EQ(*style->background, w.app.theme.color(c.tone)) << c.attention;
  }
}

}  // namespace
}  // namespace velbrin::panes
