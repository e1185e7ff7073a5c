/*
 * Builds the element tree of an application window from hand-set state, lays it out without a real
 * window, and checks what it shows and which messages it gives back. A Fixture holds the
 * application state; its probe() runs window_view over that state and wraps the tree in a Probe,
 * which finds nodes by id or text, measures them and presses them. A press returns messages and
 * the tests compare them without handing them to the application, so state changes only where a
 * test sets it. A probe shows the state at the moment it was built, which is why tests change the
 * state first and then ask for a new probe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "panes/pane_chords.h"
#include "panes/terminal_pane.h"
#include "runtime/window_keyboard.h"
#include "session/terminal.h"
#include "theme/builtin_themes.h"
#include "vt/shared_screen.h"
#include "widget_style/button_styles.h"
#include "workspace/dock_area.h"
#include "workspace/dock_view.h"
#include "workspace/side_panel.h"
#include "workspace/side_panel_strip.h"
#include "workspace/status_bar.h"
#include "workspace/title_bar.h"
#include "workspace/view_icons.h"

namespace velbrin::workspace {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// The 7 also appears literally in the root id that RootCarriesTheWindowId expects, so the two have
// to change together.
constexpr runtime::WindowId kWindow{7};

// A hand-made application: one window of 1280 × 800 and panes without children behind them.
struct Fixture {
  app::App app;

  Fixture() {
    // Opening the window is what creates its entry in window_states. window() reads that entry
    // with at(), which throws when it is missing, so this call has to come first.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    // Set directly rather than through a geometry event. It is the same size that probe() lays the
    // tree out in, so positions worked out from the window state and positions measured by a probe
    // can be compared.
    window().window_size = {1280, 800};
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  dock::DockTree& tree() { return window().dock; }

  // The pane goes into the pane table only and gets no tab, so the caller docks the returned id
  // itself. An empty title leaves the screen's title as it was made.
  dock::PaneId add_pane(std::string cwd = "/home/user/projects/velbrin", std::string title = "") {
    pane_table::PaneSession session{.label = "shell",
                                    .cwd = std::move(cwd),
                                    .terminal = session::new_terminal(vt::make_locked_screen(80, 24))};
    if (!title.empty()) session.terminal->screen()->screen.display_title = title;
    return app.panes.insert(std::move(session));
  }
  // A pane docked as a new tab of the focused group.
  dock::PaneId open_tab(std::string title = "") {
    const dock::PaneId pane = add_pane("/home/user/projects/velbrin", std::move(title));
    // 99 lies far past the last tab and stands for the end of the row: TabsSelectAndClose inserts
    // two panes this way and finds the second at index 1. Dereferencing focused needs a focused
    // group, which a newly opened window already has, even with no tab in it.
    tree().insert_tab(*tree().focused, 99, pane);
    return pane;
  }
  // Probes read the tree they were given, so every built tree lives as long as the fixture.
  Probe<runtime::AppMessage> probe() {
    // A deque does not move its elements when one is added at the back, so probes made earlier
    // keep reading valid trees. Tests that hold two probes at once, such as the one for the
    // restore glyph, would read freed memory if this were a vector that grew.
    roots.push_back(app::window_view(app, kWindow));
    return Probe<runtime::AppMessage>(roots.back(), {1280, 800});
  }
  std::deque<runtime::AppElement> roots;
};

// EXPECT is used because ASSERT only compiles in functions that return void. After a failure the
// caller goes on with node 0, the root, so later failures in the same test may merely follow from
// this one.
std::uint32_t must(std::optional<std::uint32_t> found) {
  EXPECT_TRUE(found.has_value());
  return found.value_or(0);
}

// For texts that must occur exactly once. With none or several the failure is recorded and the
// test goes on, with the root or with the first match.
std::uint32_t only(const std::vector<std::uint32_t>& found) {
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? 0 : found.front();
}

TEST(WindowView, AWindowWithoutStateShowsOnlyLoading) {
  // No window was ever opened here, so the view finds no state under kWindow and has to manage
  // without it.
  app::App app;
  const runtime::AppElement root = app::window_view(app, kWindow);
  Probe<runtime::AppMessage> probe(root);
  EXPECT_EQ(probe.find_text("loading…").size(), 1u);
  // Two nodes are the loading text and one around it, so no title bar, dock or status bar can have
  // been built.
  EXPECT_EQ(probe.tree().size(), 2u);
}

// The width limit is pinned between 199, hidden, and 200, shown. A size that was never reported is
// not taken for a small one, so a new window is drawn before its first geometry event.
TEST(WindowView, AMinimizedWindowAndOneTooSmallToShowShowNothing) {
  const struct {
    const char* name;
    std::optional<element::Size> reported;
    bool minimized_by_the_window_system;
    bool shown;
  } cases[] = {
      {"1280 x 800", element::Size{1280, 800}, false, true},
      {"minimized", element::Size{1280, 800}, true, false},
      {"199 wide", element::Size{199, 800}, false, false},
      {"150 high", element::Size{800, 150}, false, false},
      {"200 x 200", element::Size{200, 200}, false, true},
      {"size not reported yet", std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    // Clears the size the fixture set, so that the case without a report really starts with none.
    f.window().window_size = {};
    if (c.reported)
      app::handle_window_geometry(f.app, WindowGeometryChanged{kWindow, std::nullopt, *c.reported});
    // Set after the geometry event, so nothing that handler does to the flag can undo it.
    if (c.minimized_by_the_window_system) f.window().minimized = true;
    // The probe is 1280 × 800 in every case. The reported size therefore acts only through the
    // window state, and the presence of the root id tells whether the window was drawn.
    EXPECT_EQ(f.probe().find_id(runtime::window_root_id(kWindow)).has_value(), c.shown) << c.name;
  }
}

// A press on the drag area starts a move while a double click toggles maximize, so one node has to
// tell the two apart. The maximize control sends the same message as the double click.
TEST(WindowView, TitleBarDragAreaControlsAndSearch) {
  Fixture f;
  auto probe = f.probe();
  const std::uint32_t drag = must(probe.find_id("title-bar-drag"));
  EXPECT_EQ(probe.press(drag), Messages{TitleBarDragStarted{kWindow}});
  EXPECT_EQ(probe.double_click(drag), Messages{ToggleMaximizeWindow{kWindow}});
  EXPECT_EQ(probe.press(must(probe.find_id("caption-minimize"))), Messages{MinimizeWindow{kWindow}});
  EXPECT_EQ(probe.press(must(probe.find_id("caption-maximize"))), Messages{ToggleMaximizeWindow{kWindow}});
  EXPECT_EQ(probe.press(must(probe.find_id("caption-close"))), Messages{CloseWindowClicked{kWindow}});
  EXPECT_EQ(probe.press(must(probe.find_pressable("Search…"))), Messages{palette::TogglePalette{}});
  EXPECT_EQ(probe.find_text("Velbrin").size(), 1u);
  // The controls sit at the right end of the strip.
  const element::Rect close = probe.rect(must(probe.find_id("caption-close")));
  EXPECT_FLOAT_EQ(close.x + close.width, 1280);
}

TEST(WindowView, TitleShowsTheFocusedPanesFolder) {
  Fixture f;
  // find_text compares the whole text and its case: the title bar does show \"Velbrin\" here, and
  // that does not count as \"velbrin\". In the same way \"velbrin 2\" is not a match for
  // \"velbrin\" further down.
  EXPECT_TRUE(f.probe().find_text("velbrin").empty()) << "no pane: only the name";
  f.open_tab();
  EXPECT_EQ(f.probe().find_text("velbrin").size(), 2u) << "the title bar and the pane's tab";
  // A second tab of the folder is numbered in the title bar as in its tab.
  f.open_tab();
  EXPECT_EQ(f.probe().find_text("velbrin 2").size(), 2u);
  EXPECT_EQ(f.probe().find_text("velbrin").size(), 1u) << "the first tab only";
  // A slash at the end does not produce an empty name; the last folder before it is used.
  EXPECT_EQ(title_folder_name("/srv/data/"), "data");
  const std::string long_name(60, 'a');
  // Sixty letters are cut to 47 plus the ellipsis, which makes 48 characters in all.
  EXPECT_EQ(title_folder_name("/x/" + long_name), std::string(47, 'a') + "…");
}

// A pane on an SSH host works in the remote folder it was started in; its ssh client runs in the
// local home folder, which the title must not name.
TEST(WindowView, TitleShowsTheRemoteFolderOfAPaneOnAnSshHost) {
  Fixture f;
  const dock::PaneId pane = f.add_pane("/home/user");
  // The pane's own cwd stays /home/user, so a title taken from it would read \"user\". With the
  // launch target set, the name comes from /srv/app and reads \"app\".
  f.app.panes.find(pane)->launch_target = pane_table::launch_target::Ssh{"me@build-box", "/srv/app", 2222};
  f.tree().insert_tab(*f.tree().focused, 99, pane);
  auto probe = f.probe();
  EXPECT_EQ(probe.find_text("app").size(), 2u) << "the title bar and the pane's tab";
  EXPECT_TRUE(probe.find_text("user").empty()) << "the local folder of the ssh client";
}

TEST(WindowView, MinimizeAndMaximizeFillSquareUnderThePointerWithTheirGlyphInTheTextColour) {
  Fixture f;
  auto probe = f.probe();
  const element::Color hover = runtime::token(f.app, theme::ThemeSlot::hover);
  const element::Color glyph = runtime::token(f.app, theme::ThemeSlot::text_primary);
  for (const char* id : {"caption-minimize", "caption-maximize"}) {
    SCOPED_TRACE(id);
    const std::uint32_t button = must(probe.find_id(id));
    // Read before hover(), because the probe remembers the pointer and later answers depend on it.
    // At rest there is no background at all, rather than one filled with some colour.
    EXPECT_EQ(probe.button_style(button).background, std::nullopt);
    probe.hover(button);
    EXPECT_EQ(probe.button_style(button).background, hover);
    // Both ways of asking must give the same fill for these two controls; the close control
    // answers with two different reds.
    EXPECT_EQ(probe.button_style(button, true).background, hover);
    EXPECT_EQ(probe.button_style(button).border.radius, element::Radius::all(0));
    // The node after a button in the flat tree is its glyph. An element placed between the two
    // would make std::get throw, as would a glyph that is no longer an SVG.
    const auto& face = std::get<element::SvgProps>(probe.tree().node(button + 1).props);
    EXPECT_EQ(face.style(element::SvgStatus::idle).tint, glyph);
  }
}

TEST(WindowView, TheCloseControlTakesTheFlaggedHoverLookWithItsRedFills) {
  Fixture f;
  auto probe = f.probe();
  const std::uint32_t close = must(probe.find_id("caption-close"));
  // The channels are fractions of 255: 196, 43, 28 for the first red and 156, 34, 23 for the
  // darker one. They are fixed colours and not theme slots, so they stay the same in every theme.
  const element::Color red{0.7686f, 0.1686f, 0.1098f, 1.0f};
  const element::Color dark_red{0.6118f, 0.1333f, 0.0902f, 1.0f};
  // Compares the whole look with the shared style; the checks after it then pin the fills one by
  // one, so a change inside the shared style itself is noticed too.
  EXPECT_TRUE(test_support::drawn_as(
      probe, close,
      widget_style::flagged_hover_button_style(red, dark_red, runtime::token(f.app, theme::ThemeSlot::hover),
                                               runtime::token(f.app, theme::ThemeSlot::text_primary), true)));
  EXPECT_EQ(probe.button_style(close).background, std::nullopt);
  probe.hover(close);
  EXPECT_EQ(probe.button_style(close).background, red);
  EXPECT_EQ(probe.button_style(close, true).background, dark_red);
}

TEST(WindowView, TheCloseGlyphTurnsWhiteOnItsRedFillInEveryTheme) {
  for (const bool dark : {true, false}) {
    Fixture f;
    // The theme is replaced before the probe is built, since the glyph's idle tint is taken from
    // the theme while its hovered tint must be plain white in both.
    f.app.theme =
        dark ? theme::default_theme_colors() : theme::builtin_theme(theme::BuiltinTheme::light_plus);
    auto probe = f.probe();
    const std::uint32_t button = must(probe.find_id("caption-close"));
    const auto& face = std::get<element::SvgProps>(probe.tree().node(button + 1).props);
    EXPECT_EQ(face.style(element::SvgStatus::idle).tint,
              runtime::token(f.app, theme::ThemeSlot::text_primary));
    EXPECT_EQ(face.style(element::SvgStatus::hovered).tint, element::kWhite) << (dark ? "dark" : "light");
  }
}

TEST(WindowView, MaximizedWindowsShowTheRestoreGlyphAndNoResizeBorder) {
  Fixture f;
  // Returns the SVG source of the glyph, the node right after the button, so the two states are
  // told apart by the drawing itself.
  const auto glyph_of = [](Probe<runtime::AppMessage>& probe) {
    const std::uint32_t button = must(probe.find_id("caption-maximize"));
    return std::get<element::SvgProps>(probe.tree().node(button + 1).props).handle.document;
  };
  auto normal = f.probe();
  EXPECT_EQ(glyph_of(normal), kMaximizeGlyphSvg);
  // The extra parentheses are needed: braces do not protect a comma from the preprocessor, so
  // EXPECT_EQ would otherwise see three arguments. The number in the id is the edge number that
  // the message carries.
  EXPECT_EQ(normal.press(must(normal.find_id("resize-4"))), Messages{(StartWindowEdgeResize{kWindow, 4})});
  f.window().maximized = true;
  // A second probe is needed to see the change. The first one still shows the window as it was
  // before it was maximized.
  auto maximized = f.probe();
  EXPECT_EQ(glyph_of(maximized), kRestoreGlyphSvg);
  // The glyph changes but the message does not: the same toggle serves both directions, and the
  // control keeps its id.
  EXPECT_EQ(maximized.press(must(maximized.find_id("caption-maximize"))),
            Messages{ToggleMaximizeWindow{kWindow}});
  EXPECT_FALSE(maximized.find_id("resize-0").has_value());
}

TEST(WindowView, CompactCaptionDotsComeFirst) {
  Fixture f;
  f.app.windows_caption_layout = false;
  auto probe = f.probe();
  EXPECT_FALSE(probe.find_id("caption-close").has_value());
  // In this layout the controls are plain text labels without the caption ids, so they are looked
  // up by their sign.
  EXPECT_EQ(probe.press(must(probe.find_pressable("×"))), Messages{CloseWindowClicked{kWindow}});
  // The status bar's scale buttons bear the same − and + signs, so the expected messages also show
  // that the caption dots are met first. at(0) looks at the first message and throws when the
  // press gave none.
  EXPECT_EQ(probe.press(must(probe.find_pressable("−"))).at(0), runtime::AppMessage{MinimizeWindow{kWindow}});
  // The plus dot asks for fullscreen, unlike the maximize control of the other layout.
  EXPECT_EQ(probe.press(must(probe.find_pressable("+"))).at(0),
            runtime::AppMessage{ToggleFullscreenWindow{kWindow}});
}

// The button needs a collapsed panel, a main window and the title bar setting. The panel stays
// collapsed from the middle on, and the window kind is put back before the setting is changed, so
// each absence has a single cause.
TEST(WindowView, PanelToggleOnlyWhileTheSidePanelIsCollapsed) {
  Fixture f;
  EXPECT_FALSE(f.probe().find_id("side-panel-toggle").has_value());
  EXPECT_TRUE(f.probe().find_id("side-panel-handle").has_value());
  f.window().side_panel_collapsed = true;
  auto probe = f.probe();
  EXPECT_FALSE(probe.find_id("side-panel-handle").has_value());
  EXPECT_EQ(probe.press(must(probe.find_id("side-panel-toggle"))),
            Messages{(ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Projects})});
  f.window().kind = runtime::WindowKind::Detached;
  EXPECT_FALSE(f.probe().find_id("side-panel-toggle").has_value());
  f.window().kind = runtime::WindowKind::Main;
  f.app.title_bar_panel_toggle = false;
  EXPECT_FALSE(f.probe().find_id("side-panel-toggle").has_value());
}

TEST(StatusBar, AProblemFoundAtStartShowsOnceTheMainWindowOpens) {
  // Made by hand because Fixture opens its main window in its constructor, before a start notice
  // could be set.
  app::App app;
  app.start_notice = "config.toml not loaded (not valid UTF-8); default settings in use";
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{3}, runtime::WindowKind::Detached});
  EXPECT_FALSE(app.status_notice) << "a detached window has no status bar of the program's own";
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
  // ASSERT stops the test here when there is no notice, since the next check dereferences it.
  ASSERT_TRUE(app.status_notice);
  EXPECT_EQ(app.status_notice->text, "config.toml not loaded (not valid UTF-8); default settings in use");
  // Opening the main window moves the text from one field to the other. Emptying this one is what
  // keeps the next main window from showing it again.
  EXPECT_FALSE(app.start_notice);
  app.window_states.at(kWindow).window_size = {1280, 800};
  const runtime::AppElement root = app::window_view(app, kWindow);
  EXPECT_EQ(Probe<runtime::AppMessage>(root, {1280, 800})
                .find_text("config.toml not loaded (not valid UTF-8); default settings in use")
                .size(),
            2u)
      << "the notice and its tooltip";
  // Once shown it is an ordinary notice: another window does not bring it back.
  app.status_notice.reset();
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{9}, runtime::WindowKind::Main});
  EXPECT_FALSE(app.status_notice);
}

TEST(StatusBar, CountsTabsAndShowsTheNotice) {
  Fixture f;
  EXPECT_EQ(f.probe().find_text("0 tabs").size(), 1u);
  f.open_tab();
  // One tab takes the singular, while zero takes the plural like two.
  EXPECT_EQ(f.probe().find_text("1 tab").size(), 1u);
  f.open_tab();
  f.app.status_notice = runtime::StatusNotice{"opened notes.txt", {}};
  auto probe = f.probe();
  EXPECT_EQ(probe.find_text("2 tabs").size(), 1u);
  EXPECT_EQ(probe.find_text("opened notes.txt").size(), 2u) << "the notice and its tooltip";
  EXPECT_EQ(probe.find_text(version_text()).size(), 1u);
  EXPECT_EQ(probe.press(must(probe.find_id("keyboard-shortcuts"))), Messages{ToggleShortcutOverlay{}});
}

TEST(StatusBar, ANoticeTakesOneLineInTheRoomLeftAndTheScaleControlFollowsIt) {
  struct Case {
    std::string notice;
    bool cut;
  };
  std::string long_notice = "config.toml";
  // Eleven characters and forty times eleven more make 451, which is 2255 units at 5 each and well
  // beyond the 1280 of the window.
  for (int i = 0; i < 40; ++i) long_notice += " not loaded";
  // 5 units per character: a notice of many words wider than the whole bar, and a short one.
  for (const Case& c : {Case{long_notice, true}, Case{"opened notes.txt", false}}) {
    SCOPED_TRACE(c.notice.size());
    Fixture f;
    f.app.status_notice = runtime::StatusNotice{c.notice, {}};
    auto probe = f.probe();
    // The notice in the bar comes before its tooltip in the tree, so the first match is the one to
    // measure.
    const std::vector<std::uint32_t> texts = probe.find_text(c.notice);
    ASSERT_EQ(texts.size(), 2u) << "the notice and its tooltip";
    const element::Rect notice = probe.rect(texts.front());
    // The counts before a notice too long for the bar give way to it.
    EXPECT_EQ(probe.rect(only(probe.find_text("0 tabs"))).width < 30, c.cut);
    const element::Rect group = probe.rect(must(probe.find_id("interface-scale-group")));
    const element::Rect version = probe.rect(only(probe.find_text(version_text())));
    EXPECT_FLOAT_EQ(notice.height, 13) << "one line";
    // The short notice has 16 characters and must get its full 80 units; the long one must get
    // less than its 2255.
    EXPECT_EQ(notice.width < static_cast<float>(c.notice.size()) * 5, c.cut);
    EXPECT_LT(notice.x + notice.width, group.x);
    EXPECT_LT(group.x - (notice.x + notice.width), 30) << "the control stands right after the notice";
    EXPECT_LT(group.x + group.width, version.x);
    // The version keeps its full width even beside the longest notice, and the next check leaves
    // at least 8 units free to its right.
    EXPECT_FLOAT_EQ(version.width, static_cast<float>(version_text().size()) * 5);
    EXPECT_LE(version.x + version.width, 1280 - 8);
  }
}

// What of a node its clip leaves showing.
float shown_width(const Probe<runtime::AppMessage>& probe, std::uint32_t node) {
  return probe.rect(node).intersect(probe.layout()[node].clip).width;
}

// The status bar beside notices from short to wider than the whole bar, so that the counts are
// cut at every point.
void for_each_notice_length(
    const std::function<void(const Probe<runtime::AppMessage>&, const std::string&)>& check) {
  // Each step adds 11 characters, 55 units, so the notice grows from 55 to 2255 units and the
  // counts lose their room bit by bit.
  for (int words = 0; words <= 40; ++words) {
    SCOPED_TRACE(words);
    std::string notice = "config.toml";
    for (int i = 0; i < words; ++i) notice += " not loaded";
    Fixture f;
    f.app.status_notice = runtime::StatusNotice{notice, {}};
    // An ASSERT that fails inside check leaves only check, so the remaining lengths are still
    // tried. The tree belongs to the fixture of this round, so check must not keep the probe.
    check(f.probe(), notice);
  }
}

TEST(StatusBar, ASeparatorShowsOnlyWithTheCountItParts) {
  // Every separator with the text before it: the count it parts from the next segment.
  const auto separators = [](const Probe<runtime::AppMessage>& probe) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    const element::FlatTree& tree = probe.tree();
    std::uint32_t last_text = element::kNoNode;
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
      const auto* text = std::get_if<element::TextProps>(&tree.node(i).props);
      if (!text) continue;
      // The pair is stored before last_text moves on; the other way round each dot would be paired
      // with itself.
      if (text->content == "·") found.emplace_back(i, last_text);
      last_text = i;
    }
    return found;
  };
  bool cut_to_nothing = false;
  for_each_notice_length([&](const Probe<runtime::AppMessage>& probe, const std::string&) {
    const auto found = separators(probe);
    // The search covers the whole window, so a dot used as a text anywhere else would change this
    // number as well.
    ASSERT_EQ(found.size(), 4u) << "between tabs, running, idle, error and the notice";
    for (const auto& [dot, count] : found) {
      ASSERT_NE(count, element::kNoNode) << "a separator leads the bar";
      // Records that some length really squeezed a count out. Without that, the check below could
      // pass simply because nothing was ever cut.
      cut_to_nothing |= shown_width(probe, count) <= 0;
      if (shown_width(probe, dot) > 0) {
        EXPECT_GT(shown_width(probe, count), 0) << "a dot on its own";
      }
    }
  });
  EXPECT_TRUE(cut_to_nothing) << "the longest notice leaves no room for some count";
}

// However long the notice, each count beside it shows whole or not at all: never "0 er…".
TEST(StatusBar, EachCountBesideANoticeIsShownWholeOrNotAtAll) {
  bool left_out = false;
  for_each_notice_length([&](const Probe<runtime::AppMessage>& probe, const std::string& notice) {
    for (const std::string count : {"0 tabs", "0 running", "0 idle", "0 error"}) {
      // A count without room stays in the tree, so it is still found exactly once and only its
      // shown width drops to nothing.
      const float shown = shown_width(probe, only(probe.find_text(count)));
      left_out |= shown <= 0;
      if (shown > 0) {
        // Whole means 5 units per character: 30 for \"0 tabs\" and \"0 idle\", 45 for \"0
        // running\" and 35 for \"0 error\".
        EXPECT_FLOAT_EQ(shown, static_cast<float>(count.size()) * 5) << count << " is cut";
      }
    }
    // The notice is cut only once no count is left beside it.
    if (shown_width(probe, probe.find_text(notice).front()) < static_cast<float>(notice.size()) * 5) {
      EXPECT_LE(shown_width(probe, only(probe.find_text("0 tabs"))), 0) << "a count beside a cut notice";
    }
  });
  EXPECT_TRUE(left_out) << "the longest notice leaves room for every count";
}

// Agent panes count by what the status polls last saw of them; a shell counts only as a tab.
TEST(StatusBar, TheInterfaceScaleGroupIsFramedByTheThemesWindowBorderOrBorder) {
  for (const char* name : {"dark_plus", "light_plus"}) {
    SCOPED_TRACE(name);
    Fixture f;
    f.app.theme = theme::resolve_theme(name, std::nullopt);
    auto probe = f.probe();
    const std::uint32_t group = must(probe.find_id("interface-scale-group"));
    // value() throws when the container has no style, which ends the test before the border is
    // read.
    const element::ContainerStyle style =
        std::get<element::ContainerProps>(probe.tree().node(group).props).style.value();
    const theme::ThemeSlot slot =
        runtime::theme_is_dark(f.app) ? theme::ThemeSlot::window_border : theme::ThemeSlot::border;
    EXPECT_EQ(style.border.color, runtime::token(f.app, slot));
    EXPECT_FLOAT_EQ(style.border.width, 1);
    EXPECT_EQ(style.border.radius, element::Radius::all(4));
    // No background and a fully transparent one both count as not filled.
    EXPECT_FALSE(style.background && style.background->a > 0) << "the group is not filled";
  }
}

// Every pane counts as a tab, but the other three counts look at agent panes by their last known
// attention code. The shell has no agent and so adds to the tabs alone.
TEST(StatusBar, CountsAgentPanesByTheirStatus) {
  using agent_state::attention_code::kExitedClean;
  using agent_state::attention_code::kExitedWithCode;
  using agent_state::attention_code::kNeedsAttention;
  using agent_state::attention_code::kReady;
  using agent_state::attention_code::kWorking;
  Fixture f;
  f.open_tab();  // a shell
  const auto agent_tab = [&](std::optional<std::uint16_t> code) {
    const dock::PaneId pane = f.open_tab();
    f.app.panes.find(pane)->agent = session::AgentKind::ClaudeCode;
    // Without a code the pane gets no entry in attention_states, which is how an agent looks
    // before its first poll.
    if (code) f.app.attention_states[pane] = agent_state::AttentionState{*code};
  };
  agent_tab(kWorking);
  agent_tab(kWorking);
  agent_tab(kReady);
  agent_tab(std::nullopt);  // not polled yet
  agent_tab(kExitedWithCode);
  agent_tab(kNeedsAttention);
  agent_tab(kExitedClean);
  auto probe = f.probe();
  // One shell and seven agents make 8 tabs. The three status counts add up to 2 + 2 + 1 = 5, so
  // two of the agents appear in none of them.
  EXPECT_EQ(probe.find_text("8 tabs").size(), 1u);
  EXPECT_EQ(probe.find_text("2 running").size(), 1u);
  EXPECT_EQ(probe.find_text("2 idle").size(), 1u);
  EXPECT_EQ(probe.find_text("1 error").size(), 1u);
}

// Each state is checked twice, through update_pill and through the drawn bar, so that the two
// cannot drift apart. Installing is the one state with a pill that takes no press.
TEST(StatusBar, TheUpdatePillShowsTheKnownUpdateAndOpensItsDetails) {
  using S = self_update::UpdateState;
  const struct {
    S state;
    const char* text;  // empty: no pill
    const char* tooltip;
    bool pressable;
  } cases[] = {
      {S::Unavailable, "", "", false},
      {S::StoreManaged, "", "", false},
      {S::Idle, "", "", false},
      {S::Checking, "", "", false},
      {S::UpToDate, "", "", false},
      {S::Available, "Update 0.2.0 available", "Open update details", true},
      {S::Downloading, "Downloading update 0.2.0", "Open update details", true},
      {S::Ready, "Restart to update 0.2.0", "Open update details", true},
      {S::Confirming, "Verifying update 0.2.0", "Open update details", true},
      {S::Installing, "Installing update 0.2.0", "Update installation in progress", false},
      {S::Failed, "Update failed", "Open update details", true},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.app.update_state = c.state;
    // The version is set in every case, so a missing pill is due to the state and not to a missing
    // version.
    f.app.update_version = "0.2.0";
    const std::optional<UpdatePill> pill = update_pill(c.state, "0.2.0");
    auto probe = f.probe();
    const std::optional<std::uint32_t> button = probe.find_id("update-pill");
    if (std::string(c.text).empty()) {
      EXPECT_FALSE(pill.has_value()) << static_cast<int>(c.state);
      EXPECT_FALSE(button.has_value()) << static_cast<int>(c.state);
      continue;
    }
    ASSERT_TRUE(pill.has_value()) << static_cast<int>(c.state);
    EXPECT_EQ(pill->text, c.text);
    EXPECT_EQ(pill->tooltip, c.tooltip);
    EXPECT_EQ(probe.find_text(c.text).size(), 1u);
    // A pill that cannot be pressed returns an empty list of messages, while the others open the
    // About settings.
    EXPECT_EQ(probe.press(must(button)),
              c.pressable ? Messages{settings_dialog::OpenSettingsAbout{}} : Messages{})
        << c.text;
  }
}

// Each level multiplies the scale by 1.2: level 1 gives 120 %, -1 gives 83 %, 8 gives 430 % and -8
// gives 23 %. At 8 the plus button is off, at -8 the minus button, and at 0 there is nothing to
// reset.
TEST(StatusBar, ScaleButtonsFollowTheLevel) {
  const struct {
    float level;
    const char* percent;
    bool down, reset, up;
  } cases[] = {
      {0, "100%", true, false, true}, {1, "120%", true, true, true},  {-1, "83%", true, true, true},
      {8, "430%", true, true, false}, {-8, "23%", false, true, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.app.zoom_level = c.level;
    EXPECT_EQ(interface_scale_percent(c.level), c.percent);
    auto probe = f.probe();
    // Disabled buttons are found through their label, since they take no press.
    const auto pressed = [&](const char* text) {
      // Climbs from the label to the button around it. at(0) throws when the label is missing, and
      // the climb relies on a button standing above it.
      std::uint32_t node = probe.find_text(text).at(0);
      while (probe.tree().node(node).role != element::Role::button) node = probe.tree()[node].parent;
      return !probe.press(node).empty();
    };
    EXPECT_EQ(pressed("−"), c.down) << c.level;
    EXPECT_EQ(pressed(c.percent), c.reset) << c.level;
    EXPECT_EQ(pressed("+"), c.up) << c.level;
  }
  // The table only tells whether a press gives something; this part checks which message it is.
  // The caption controls of the default layout are glyphs, so the − and + texts belong to the
  // scale control.
  Fixture f;
  auto probe = f.probe();
  EXPECT_EQ(probe.press(must(probe.find_pressable("−"))), Messages{InterfaceScaleDown{}});
  EXPECT_EQ(probe.press(must(probe.find_pressable("+"))), Messages{InterfaceScaleUp{}});
}

// The id ends in the enumerator's number, so reordering the views changes the ids of their tabs.
std::string view_tab_id(runtime::SidePanelView view) {
  return "side-panel-view-" + std::to_string(static_cast<int>(view));
}

TEST(SidePanel, ViewStripSettingsAndHandle) {
  Fixture f;
  // AgentDock is the open view, yet its tab sends the same toggle message as the other two. The
  // strip does not decide whether a press switches the view or folds the panel.
  f.window().side_panel_view = runtime::SidePanelView::AgentDock;
  auto probe = f.probe();
  float below = 0;
  for (const runtime::SidePanelView view :
       {runtime::SidePanelView::AgentDock, runtime::SidePanelView::Projects,
        runtime::SidePanelView::Managers}) {
    const std::uint32_t tab = must(probe.find_id(view_tab_id(view)));
    EXPECT_EQ(probe.press(tab), Messages{(ToggleWindowSidePanelView{kWindow, view})});
    // Stacked in the strip at the window's left edge, each as wide as the strip and 32 high.
    const element::Rect r = probe.rect(tab);
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.width, runtime::kSidePanelStripWidth);
    EXPECT_FLOAT_EQ(r.height, 32);
    // Strictly greater, so the first tab starts below the window's top edge and a gap separates
    // each tab from the one before.
    EXPECT_GT(r.y, below);
    below = r.y + r.height;
  }
  const std::uint32_t handle = must(probe.find_id("side-panel-handle"));
  EXPECT_EQ(probe.press(handle), Messages{SidePanelSplitterPressed{}});
  EXPECT_EQ(probe.double_click(handle), Messages{SidePanelWidthAuto{}});
  EXPECT_FLOAT_EQ(probe.rect(handle).width, runtime::kSidePanelHandleWidth);
  // Strip, panel and handle come first; the dock area starts after them.
  EXPECT_FLOAT_EQ(probe.rect(handle).x,
                  runtime::kSidePanelStripWidth + runtime::side_panel_width(f.window()));
  // dock_area_rect holds whole numbers while the inset is a float, so the inset is rounded before
  // the two are compared.
  EXPECT_FLOAT_EQ(static_cast<float>(dock_area_rect(f.window()).left),
                  std::round(runtime::side_panel_inset(f.window())));
}

TEST(SidePanel, TheStripStaysWhileCollapsedAndADetachedWindowHasNone) {
  Fixture f;
  f.window().side_panel_collapsed = true;
  auto probe = f.probe();
  const std::uint32_t tab = must(probe.find_id(view_tab_id(runtime::SidePanelView::Managers)));
  EXPECT_EQ(probe.press(tab),
            Messages{(ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers})});
  EXPECT_FALSE(probe.find_id("side-panel-handle").has_value());
  // Collapsing takes away the panel and its handle, so the inset shrinks to the 44 units of the
  // strip and the dock area starts there.
  EXPECT_FLOAT_EQ(runtime::side_panel_inset(f.window()), runtime::kSidePanelStripWidth);
  EXPECT_EQ(dock_area_rect(f.window()).left, 44);

  // The panel is still marked as collapsed, but a detached window has no strip either, so its dock
  // area starts at 0.
  f.window().kind = runtime::WindowKind::Detached;
  EXPECT_FALSE(f.probe().find_id(view_tab_id(runtime::SidePanelView::Managers)).has_value());
  EXPECT_FLOAT_EQ(runtime::side_panel_inset(f.window()), 0);
  EXPECT_EQ(dock_area_rect(f.window()).left, 0);
}

TEST(DockView, OneGroupHasNoDividerAndShowsItsPane) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  auto probe = f.probe();
  EXPECT_TRUE(probe.find_role(element::Role::mouse_area).size() > 0);
  EXPECT_FALSE(probe.find_id("divider-0-0").has_value());
  const std::uint32_t leaf = must(probe.find_id(panes::terminal_pane_widget_id(pane)));
  EXPECT_EQ(probe.tree().node(leaf).role, element::Role::terminal_pane);
}

TEST(DockView, SplitsAlternateChildrenAndDividersInProportion) {
  Fixture f;
  // Leaves only the strip beside the dock area, so the widths below follow from fixed numbers and
  // not from the width of the panel.
  f.window().side_panel_collapsed = true;
  const dock::PaneId a = f.add_pane();
  const dock::PaneId b = f.add_pane();
  const dock::PaneId c = f.add_pane();
  f.tree().insert_tab(*f.tree().focused, 0, a);
  f.tree().split_group(*f.tree().focused, dock::SplitDirection::Right, b);
  // A split moves the focus to the new group, so this one divides the group of b and puts c at its
  // right. Being in the same direction, it joins the existing split as a third child instead of
  // nesting a new one.
  f.tree().split_group(*f.tree().focused, dock::SplitDirection::Right, c);
  const dock::NodeId split = f.tree().root;
  auto weights = f.tree().split_weights(split);
  // Guards the three writes that follow. They go through the returned view into the tree itself,
  // which is how the new parts reach the layout.
  ASSERT_EQ(weights.size(), 3u);
  weights[0] = 1;
  weights[1] = 1;
  weights[2] = 2;

  auto probe = f.probe();
  const std::uint32_t first = must(probe.find_id("divider-" + std::to_string(split.value) + "-0"));
  const std::uint32_t second = must(probe.find_id("divider-" + std::to_string(split.value) + "-1"));
  // A divider is numbered by the child before it, so number 1 lies between the second and the
  // third pane.
  EXPECT_EQ(probe.press(second), Messages{(SplitDividerPressed{kWindow, split, 1})});
  EXPECT_FLOAT_EQ(probe.rect(first).width, kDividerThickness);
  // 1280 - 44 of view strip - 8 of dividers in parts 1:1:2.
  const float pane_a = probe.rect(must(probe.find_id(panes::terminal_pane_widget_id(a)))).width;
  const float pane_c = probe.rect(must(probe.find_id(panes::terminal_pane_widget_id(c)))).width;
  // 1280 - 44 - 8 leaves 1228 units in 4 parts: 307 for one part and 614 for the two parts of the
  // last pane.
  EXPECT_NEAR(pane_a, 307, 1.5);
  EXPECT_NEAR(pane_c, 614, 1.5);
}

TEST(DockView, ColumnDividersAreFourHigh) {
  Fixture f;
  f.open_tab();
  // A split downwards stacks the groups, so its divider lies flat and its thickness is measured as
  // height.
  f.tree().split_group(*f.tree().focused, dock::SplitDirection::Down, f.add_pane());
  auto probe = f.probe();
  const std::uint32_t divider = must(probe.find_id("divider-" + std::to_string(f.tree().root.value) + "-0"));
  EXPECT_FLOAT_EQ(probe.rect(divider).height, kDividerThickness);
}

TEST(PaneChrome, EmptyGroupShowsTheShortcutHints) {
  // The fixture docks nothing, so the window has its one focused group without a tab.
  Fixture f;
  auto probe = f.probe();
  EXPECT_TRUE(probe.find_id("empty-group-hints").has_value());
  for (const char* text : {"Ctrl+Shift+T", "New tab", "Ctrl+\\", "Split pane", "Ctrl+Shift+W", "Close pane",
                           "Ctrl+Shift+B", "Toggle sidebar"}) {
    EXPECT_EQ(probe.find_text(text).size(), 1u) << text;
  }
}

TEST(PaneChrome, TabsSelectAndClose) {
  Fixture f;
  // A tab is named by its pane's folder, not by the title its program sets.
  const dock::PaneId first = f.add_pane("/home/user/first", "vim notes.txt");
  const dock::PaneId second = f.add_pane("/home/user/a very long window title here");
  f.tree().insert_tab(*f.tree().focused, 99, first);
  f.tree().insert_tab(*f.tree().focused, 99, second);
  const dock::NodeId group = *f.tree().focused;
  auto probe = f.probe();
  EXPECT_EQ(probe.press(must(probe.find_pressable("first"))),
            Messages{(panes::TabPressed{kWindow, group, 0})});
  // The name is cut to 17 characters plus the ellipsis, 18 in all, much shorter than the limit in
  // the title bar.
  EXPECT_EQ(probe.find_text("a very long windo…").size(), 1u);
  // The id of the close button is made from the pane, while the message names the group and the
  // tab's index. The index is the place in the row at the time the view was built.
  EXPECT_EQ(probe.press(must(probe.find_id("tab-close-" + std::to_string(second.value)))),
            Messages{(panes::CloseTab{kWindow, group, 1})});
  // The active tab's pane is the body.
  EXPECT_TRUE(probe.find_id(panes::terminal_pane_widget_id(second)).has_value());
  EXPECT_FALSE(probe.find_id(panes::terminal_pane_widget_id(first)).has_value());
}

TEST(PaneChrome, APaneWhoseSessionIsGoneShowsClosed) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The dock tree holds only pane ids, so the tab stays behind when the session is removed. The
  // view has to cope with an id that no longer leads to a pane.
  f.app.panes.remove(pane);
  auto probe = f.probe();
  EXPECT_EQ(probe.find_text("(closed)").size(), 2u) << "the tab title and the body";
  EXPECT_FALSE(probe.find_id(panes::terminal_pane_widget_id(pane)).has_value());
}

TEST(PaneChrome, FocusMarksNeedTheFocusAndTheFrameNeedsTwoGroups) {
  Fixture f;
  f.open_tab();
  const dock::NodeId left = *f.tree().focused;
  // Builds a new probe on each call, because the split below changes the tree between the checks.
  const auto frame_border = [&](dock::NodeId group) {
    auto probe = f.probe();
    const std::uint32_t node = must(probe.find_id("tab-group-" + std::to_string(group.value)));
    return std::get<element::ContainerProps>(probe.tree().node(node).props).style->border.width;
  };
  EXPECT_EQ(frame_border(left), 0) << "a single group draws no frame, focused or not";
  const dock::NodeId right = *f.tree().split_group(left, dock::SplitDirection::Right, f.add_pane());
  // The split gave the focus to the new group, so the frame is on the right one and the left one
  // has none.
  EXPECT_EQ(frame_border(right), 1);
  EXPECT_EQ(frame_border(left), 0);
}

TEST(PaneChrome, APressBesideTheTabsTakesTheWholeGroup) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  const dock::NodeId group = *f.tree().focused;
  auto probe = f.probe();
  const element::Rect bar = probe.rect(must(probe.find_id("tab-bar-" + std::to_string(group.value))));
  // The point lies 20 units from the right end of the bar at half its height, well past the single
  // tab. The same bar thus gives a group message here and a tab message on the tab.
  EXPECT_EQ(probe.press_at({bar.x + bar.width - 20, bar.y + bar.height / 2}),
            Messages{(panes::TabGroupPressed{kWindow, group})});
  EXPECT_EQ(probe.press(must(probe.find_id("tab-" + std::to_string(pane.value)))),
            Messages{(panes::TabPressed{kWindow, group, 0})});
}

TEST(PaneChrome, TheDropHighlightIsTheOnlyMarkOfADraggedTab) {
  Fixture f;
  f.open_tab();
  const dock::NodeId left = *f.tree().focused;
  const dock::NodeId right = *f.tree().split_group(left, dock::SplitDirection::Right, f.add_pane());
  const auto bar_fill = [&](dock::NodeId group) {
    auto probe = f.probe();
    const std::uint32_t node = must(probe.find_id("tab-bar-" + std::to_string(group.value)));
    return std::get<element::ContainerProps>(probe.tree().node(node).props).style->background;
  };
  // Taken before the drop preview is set, as the colour to compare with.
  const auto plain = bar_fill(right);
  f.window().drop_preview = runtime::DropPreview{right, dock::DropSplit{dock::SplitDirection::Down}};
  EXPECT_EQ(bar_fill(right), plain) << "the tab bar keeps its colour under the highlight";
  auto probe = f.probe();
  const std::uint32_t lit = must(probe.find_id("drop-highlight"));
  const element::Rect group = probe.rect(must(probe.find_id("tab-group-" + std::to_string(right.value))));
  // For a drop at the lower side the highlight covers the bottom half, so its top edge lies at the
  // middle of the group.
  EXPECT_NEAR(probe.rect(lit).y, group.y + group.height / 2, 1);
  const auto& style = std::get<element::ContainerProps>(probe.tree().node(lit).props).style;
  const element::Color accent = runtime::token(f.app, theme::ThemeSlot::accent);
  EXPECT_EQ(style->background, element::with_alpha(accent, 0.2f));
  EXPECT_EQ(style->border.color, accent);
  EXPECT_EQ(style->border.width, 1);
}

TEST(PaneChrome, AnEmptyGroupUnderADraggedTabShowsTheSameHighlight) {
  Fixture f;
  const dock::NodeId group = *f.tree().focused;
  EXPECT_FALSE(f.probe().find_id("drop-highlight").has_value());
  f.window().drop_preview = runtime::DropPreview{group, dock::DropIntoTabs{0}};
  auto probe = f.probe();
  const element::Rect lit = probe.rect(must(probe.find_id("drop-highlight")));
  EXPECT_GT(lit.width, 600);
  // A window 800 high has no half of more than 400, so this shows that a drop into the tabs lights
  // the whole group and not one side of it.
  EXPECT_GT(lit.height, 400);
  EXPECT_FALSE(probe.find_text("New tab").empty()) << "over the hints";
}

// A size in pixels is divided by the scaled cell and rounded down: 800 / 9.6 is 83.3 and gives 83
// columns, 490 / 19.2 is 25.5 and gives 25 rows.
TEST(TerminalPaneLeaf, ResizeReportsBecomeGridSizes) {
  Fixture f;
  f.app.cell_size = {8, 16};
  f.app.scale_factor = 1;
  const dock::PaneId pane = f.open_tab();
  auto probe = f.probe();
  const std::uint32_t leaf = must(probe.find_id(panes::terminal_pane_widget_id(pane)));
  // Cells of 8 × 16 at the interface scale 1.2: 9.6 × 19.2 pixels.
  EXPECT_EQ(probe.pane_event(leaf, element::PaneResized{{800, 490}}),
            Messages{(panes::PaneResized{pane, 83, 25})});
  // A pane without any room still reports one column and one row, so a grid size of zero is never
  // sent for it.
  EXPECT_EQ(probe.pane_event(leaf, element::PaneResized{{0, 0}}), Messages{(panes::PaneResized{pane, 1, 1})});
  // Text still being composed gives an Ignored message rather than an empty list.
  EXPECT_EQ(probe.pane_event(leaf, element::PanePreedit{"に", std::nullopt}), Messages{runtime::Ignored{}});
}

TEST(TerminalPaneLeaf, PointerOutputsBecomeThePanesMessages) {
  Fixture f;
  // With a factor of 1 only the interface scale of 1.2 is left to divide by: 12 and 6 become 10
  // and 5, 24 and 36 become 20 and 30.
  f.app.scale_factor = 1;
  const dock::PaneId pane = f.open_tab();
  auto probe = f.probe();
  const std::uint32_t leaf = must(probe.find_id(panes::terminal_pane_widget_id(pane)));
  namespace out = pane_pointer::pane_output;
  namespace te = runtime::terminal_event;
  // The second column holds the expected event in a PaneTerminalEvent; the loop unpacks it and
  // adds the window and the epoch. In the last row the link has no position, and the event then
  // carries 0, 0.
  const struct {
    pane_pointer::PaneOutput output;
    runtime::AppMessage message;
  } cases[] = {
      {out::Focus{}, panes::PaneTerminalEvent{te::Focus{}, pane}},
      {out::MouseReport{"\x1b[<0;3;4M"}, panes::PaneTerminalEvent{te::Input{"\x1b[<0;3;4M"}, pane}},
      // A finished selection becomes the primary selection, not the clipboard's text.
      {out::SelectionText{"two\nlines"}, panes::PaneTerminalEvent{te::SelectionFinished{"two\nlines"}, pane}},
      {out::PastePrimary{}, panes::PaneTerminalEvent{te::PastePrimary{}, pane}},
      {out::Zoom{-2}, panes::PaneTerminalEvent{te::Zoom{-2}, pane}},
      // Physical pixels of the window become layout units (interface scale 1.2).
      {out::ContextMenu{12, 6}, panes::PaneTerminalEvent{te::ContextMenu{10, 5}, pane}},
      // A link carries the pointer in units, and the search its text gave when it has one.
      {out::OpenLink{{pathlink::Url{"https://example.com/a"}, {}, false}, 24, 36},
       panes::PaneTerminalEvent{te::OpenLink{pathlink::Url{"https://example.com/a"}, std::nullopt, 20, 30},
                                pane}},
      // With Shift held the file is shared.
      {out::OpenLinkWithShift{{pathlink::LocalPath{"/tmp/doc/notes.txt", true},
                               {},
                               false,
                               std::pair<std::string, std::string>{"notes.txt", "doc/notes.txt"}},
                              12,
                              6},
       panes::PaneTerminalEvent{
           te::ShareFiles{pathlink::LocalPath{"/tmp/doc/notes.txt", true},
                          std::pair<std::string, std::string>{"notes.txt", "doc/notes.txt"}, 10, 5},
           pane}},
      {out::OpenLink{{pathlink::LocalPath{"/tmp/notes.txt", true}, {}, false}},
       panes::PaneTerminalEvent{te::OpenLink{pathlink::LocalPath{"/tmp/notes.txt", true}, std::nullopt, 0, 0},
                                pane}},
  };
  for (const auto& c : cases) {
    // Made in the window under its epoch (none yet: 0).
    const auto& event = *c.message.get_if<panes::PaneTerminalEvent>();
    EXPECT_EQ(probe.pane_event(leaf, element::PanePointer{c.output}),
              Messages{(panes::WindowTerminalEvent{event.event, kWindow, pane, 0})})
        << c.output.index();
  }
}

TEST(TerminalPaneLeaf, EventsCarryTheWindowsCurrentInputEpoch) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // Epochs are kept per window. 41 differs from the 0 that a window without an entry gets, so a
  // default cannot pass for the real value.
  f.app.input_epochs[kWindow] = 41;
  auto probe = f.probe();
  const std::uint32_t leaf = must(probe.find_id(panes::terminal_pane_widget_id(pane)));
  EXPECT_EQ(probe.pane_event(leaf, element::PanePointer{pane_pointer::pane_output::Focus{}}),
            Messages{(panes::WindowTerminalEvent{runtime::terminal_event::Focus{}, kWindow, pane, 41})});
}

TEST(WindowView, RootCarriesTheWindowId) {
  Fixture f;
  auto probe = f.probe();
  // The id is spelled out here, while the test for minimized windows builds it with
  // window_root_id, so a change of its format shows up in this test. A missing id also comes back
  // as 0, but then must() has already failed the test.
  EXPECT_EQ(must(probe.find_id("manager-setup-window-7")), 0u);
  EXPECT_EQ(probe.rect(0).width, 1280);
}

}  // namespace
namespace {

TEST(ShortcutsOverlay, ListsEveryBoundChordAsTheKeysMatchThemAndThePanesOwnChords) {
  using shortcuts::KeyAction;
  Fixture f;
  f.app.shortcut_help_visible = true;
  // Rebinding one action shows that the overlay reads the current bindings and not the defaults.
  // The rest of the test needs the new chord, hence ASSERT.
  ASSERT_EQ(shortcuts::assign_shortcut(f.app.keybindings, KeyAction::command_palette,
                                       shortcuts::KeyChord{.key = "K", .ctrl = true, .alt = true}),
            std::nullopt);
  // The action keeps its entry with no chord in it, which is what being disabled means; at() would
  // throw if the entry were gone.
  f.app.keybindings.at(KeyAction::font_reset).reset();
  auto probe = f.probe();
  for (const KeyAction action : shortcuts::kKeyActionDisplayOrder) {
    const std::string label(shortcuts::key_action_label(action));
    if (action == KeyAction::font_reset) {
      EXPECT_TRUE(probe.find_text(label).empty()) << "a disabled action is not listed";
      continue;
    }
    EXPECT_FALSE(probe.find_text(label).empty()) << label;
    // The binding is dereferenced, so every action except the skipped one must have a chord. The
    // expected text comes from the same function that names chords elsewhere, so it follows a
    // change of the bindings.
    EXPECT_FALSE(probe.find_text(shortcuts::shortcut_display_text(*f.app.keybindings.at(action))).empty())
        << label;
  }
  // Spelled out to pin the form of the text: modifiers first, joined by plus signs, then the key.
  // It occurs once, for the action that was just rebound.
  EXPECT_EQ(probe.find_text("Ctrl+Alt+K").size(), 1u);
  for (const char* keys : {"Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Shift+A", "Ctrl+F", "Shift+PageUp",
                           "Shift+PageDown", "Shift+Home", "Shift+End"})
    EXPECT_FALSE(probe.find_text(keys).empty()) << keys;
  // These labels come from the table of the panes' own chords, so a new row there is covered
  // without a change here.
  for (const panes::PaneChordRow& row : panes::kPaneChords) {
    EXPECT_FALSE(probe.find_text(std::string(row.label)).empty()) << row.label;
  }
}

}  // namespace
}  // namespace velbrin::workspace
