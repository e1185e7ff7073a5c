/*
 * Checks the text form of dock layouts and of the workbench lines around it. Layout text is split
 * into tokens, read into layout nodes while a launcher starts a pane for each terminal tab, built
 * into a dock tree, and printed back through a lookup from pane to profile. A fake launcher stands
 * at both ends, so its pane ids show the order of launches and its map supplies the names for
 * printing. The remaining tests cover number syntax, size limits, dropping of empty groups and the
 * sidebar width.
 */
#include "dock/layout_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "dock/workbench_text.h"
#include "dock_printer.h"

namespace velbrin::dock {
namespace {

// Starts a pane per known profile (the pane id counts up from 10) and records every request.
struct FakeLauncher {
  std::vector<std::string> known;
  // Holds refused profiles too, since the name is recorded before it is looked up in known.
  std::vector<std::string> requested;
  // Lookups hand out views into these strings. Adding to a map doesn't move its existing entries,
  // so earlier views stay valid.
  std::map<std::uint64_t, std::string> started;
  // Advances only when a pane starts, so a refused profile uses up no id.
  std::uint64_t next = 10;

  // The returned function holds a pointer to this object, which must therefore outlive it and stay
  // in place.
  ProfileLauncher launcher() {
    return [this](std::string_view id) -> std::optional<PaneId> {
      requested.emplace_back(id);
      if (std::find(known.begin(), known.end(), id) == known.end()) return std::nullopt;
      started.emplace(next, std::string(id));
      return PaneId{next++};
    };
  }
  // An unknown pane gives an empty view, which the printer treats as a tab without a profile and
  // leaves out.
  PaneProfileLookup lookup() const {
    return [this](PaneId pane) -> std::string_view {
      const auto found = started.find(pane.value);
      return found == started.end() ? std::string_view() : std::string_view(found->second);
    };
  }
};

std::string printed(const DockTree& tree, const PaneProfileLookup& lookup) {
  std::string out;
  print_layout_tree(out, tree, tree.root, lookup);
  return out;
}

// The weights are written with four decimals in the input so that the printed tree can match it
// byte for byte. Launches follow the text, giving pane 10 to the first group and 11 and 12 to the
// second, and focus lands on the first group, node 1.
TEST(LayoutIo, ExampleLayoutRoundTripsWithPanesStartedInTextOrder) {
  const std::string text =
      R"((split row (1.0000 (tabs active=0 t:"pwsh")) (1.0000 (tabs active=1 t:"cmd" t:"pwsh"))))";
  FakeLauncher launch{{"pwsh", "cmd"}};
  auto layout = read_layout_text(text, launch.launcher());
  // ASSERT is needed because the next steps dereference the result, which holds only an error
  // message if reading failed.
  ASSERT_TRUE(layout) << layout.error();
  EXPECT_EQ(launch.requested, (std::vector<std::string>{"pwsh", "cmd", "pwsh"}));
  const DockTree tree = build_dock_tree(std::move(*layout));
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[10*], 1 2:[11 12*])");
  EXPECT_EQ(tree.focused, NodeId{1});
  EXPECT_EQ(printed(tree, launch.lookup()), text);
  EXPECT_EQ(workbench_text(false, 300.7f, text),
            "version 4\nside_panel_mode custom\nside_panel_px 300\ncenter " + text + "\n");
}

// Pane 1 has no profile and isn't printed, yet the index stays active=1 although a single tab
// remains in the text.
TEST(LayoutIo, PrinterLeavesOutTabsWithoutProfileAndKeepsTheStoredIndex) {
  const DockTree tree = tree_from("Col(0.5 [1 2*], 0.3333333 [3])");
  const PaneProfileLookup lookup = [](PaneId pane) -> std::string_view { return pane.value == 2 ? "a" : ""; };
  EXPECT_EQ(printed(tree, lookup), R"((split col (0.5000 (tabs active=1 t:"a")) (0.3333 (tabs active=0))))");
  EXPECT_EQ(printed(new_dock_tree(), lookup), "(tabs active=0)");
}

// A quoted id has to stay one token even with spaces or parentheses in it, so each text gives five
// tokens: open, tabs, active=0, the tab and close. The empty id is included because it still needs
// its pair of quotes.
TEST(LayoutIo, QuotingSurvivesQuotesBackslashesSpacesAndParentheses) {
  for (const std::string& id : {std::string("a\"b\\c"), std::string("my (build) shell"), std::string()}) {
    const std::string atom = "t:" + quote_layout_string(id);
    const auto tokens = tokenize_layout("(tabs active=0 " + atom + ")");
    ASSERT_EQ(tokens.size(), 5u) << atom;
    EXPECT_EQ(tokens[3], atom_token(atom));
    EXPECT_EQ(unquote_layout_string(quote_layout_string(id)), id);
  }
  EXPECT_EQ(quote_layout_string("a\"b\\c"), R"("a\"b\\c")");
  // Unquoting has no special escapes: a backslash is dropped and the next character kept, so \n
  // gives n. The last backslash has nothing after it and simply disappears.
  EXPECT_EQ(unquote_layout_string(R"("a\nb\")"), "anb");
  // A lone quote can't be both the opening and the closing one.
  EXPECT_EQ(unquote_layout_string("\""), std::nullopt);
  EXPECT_EQ(unquote_layout_string("x\"\""), std::nullopt);
}

TEST(LayoutIo, TokenizerSplitsOnUnicodeWhiteSpaceAndKeepsAnUnclosedQuote) {
  EXPECT_EQ(tokenize_layout("(a\u3000b\u00a0c)"),
            (std::vector<LayoutToken>{open_token(), atom_token("a"), atom_token("b"), atom_token("c"),
                                      close_token()}));
  // A quote opened in the middle of an atom takes everything to the end of the text, including the
  // space and the parenthesis.
  EXPECT_EQ(tokenize_layout("x\"y (z"), (std::vector<LayoutToken>{atom_token("x\"y (z")}));
}

// Error texts are compared word for word, and their token positions count from 0. In (tabs
// active=0 t:"a" the tokens are 0 to 3, so the missing close is reported at 4. A profile that
// doesn't launch is no error, and p: tokens for the two named views are read without adding a tab.
TEST(LayoutIo, ReadsAndRefusesAsTheTextSays) {
  struct Case {
    const char* text;
    const char* result;  // the tree's shape, or the error text
  };
  const Case cases[] = {
      {"(tabs active=0)", "0:[]"},
      {R"((tabs active=+2 t:"x" t:"x" t:"x"))", "0:[10 11 12*]"},
      {"(tabs active=-1)", "bad active index active=-1"},
      {"(tabs active=)", "bad active index active="},
      {"(tabs active=18446744073709551616)", "bad active index active=18446744073709551616"},
      {"(tabs act=0)", "expected active=, got act=0"},
      {"(split diag)", "bad axis diag"},
      {"(split row (abc (tabs active=0)))", "bad weight abc"},
      {"(split row (1e0 (tabs active=0)) (inf (tabs active=0)))", "0:Row(1 1:[], inf 2:[])"},
      {"(split row)", "0:[]"},
      {"(grid row)", "unknown node head grid"},
      {R"((tabs active=0 p:sessions t:"x" p:agentdock))", "0:[10*]"},
      {"(tabs active=0 q:x)", "unknown view token q:x"},
      {"(tabs active=0 t)", "unknown view token t"},
      {"(tabs active=0 t:x)", "bad terminal token t:x"},
      {"(tabs active=0 t:\"x)", "bad terminal token t:\"x)"},
      {R"((tabs active=0 t:"a")", "expected Close at token 4, found None"},
      {R"((tabs active=0 t:"x") x)", "trailing tokens after tree (consumed 5 of 6)"},
      {R"((tabs active=0 t:"a")) x)", "trailing tokens after tree (consumed 5 of 7)"},
      {"(split row (1 (tabs active=0) x)", R"(expected Close at token 9, found Some(Atom("x")))"},
      {"", "expected Open at token 0, found None"},
      {"tabs", R"(expected Open at token 0, found Some(Atom("tabs")))"},
      {"(", "expected atom at token 1, found None"},
      {"(()", "expected atom at token 1, found Some(Open)"},
      {"(tabs)", "expected atom at token 2, found Some(Close)"},
      {"(split row (1 (tabs active=0)) (2)", "expected Open at token 12, found Some(Close)"},
  };
  for (const Case& c : cases) {
    // A fresh launcher for each row restarts the pane ids at 10.
    FakeLauncher launch{{"x"}};
    auto layout = read_layout_text(c.text, launch.launcher());
    const std::string got = layout ? tree_text(build_dock_tree(std::move(*layout))) : layout.error();
    EXPECT_EQ(got, c.result) << c.text;
  }
}

// A split left with one child is replaced by that child. In the three-way row, the inner column
// loses its empty group and shrinks to pane 11 alone, while "gone" takes no id, so the last group
// holds pane 12.
TEST(LayoutIo, GroupsWithoutPanesAreDroppedAndTheirSplitsCollapse) {
  struct Case {
    const char* text;
    const char* shape;  // of the built tree, or "none" when no group holds a pane
  };
  const Case cases[] = {
      {"(tabs active=0)", "none"},
      {R"((tabs active=0 t:"gone"))", "none"},
      {"(split row (1 (tabs active=0)) (1 (split col (1 (tabs active=0)) (1 (tabs active=0)))))", "none"},
      {R"((split row (1 (tabs active=0 t:"x")) (1 (tabs active=0))))", "0:[10*]"},
      {R"((split col (1 (split row (1 (tabs active=0)) (1 (tabs active=0)))) (1 (tabs active=1 t:"x" t:"x"))))",
       "0:[10 11*]"},
      {R"((split row (2 (tabs active=0 t:"x")) (1 (split col (1 (tabs active=0)) (1 (tabs active=0 t:"x")))) )"
       R"((3 (tabs active=0 t:"gone" t:"x"))))",
       "0:Row(2 1:[10*], 1 2:[11*], 3 3:[12*])"},
      {R"((split row (1 (tabs active=0 t:"x")) (1 (tabs active=0 t:"x"))))", "0:Row(1 1:[10*], 1 2:[11*])"},
  };
  for (const Case& c : cases) {
    FakeLauncher launch{{"x"}};
    auto layout = read_layout_text(c.text, launch.launcher());
    ASSERT_TRUE(layout) << c.text << ": " << layout.error();
    std::optional<LayoutNode> kept = without_empty_groups(std::move(*layout));
    EXPECT_EQ(kept ? tree_text(build_dock_tree(std::move(*kept))) : "none", c.shape) << c.text;
  }
}

// The index is kept as written, so here active is 1 while panes has one entry: at this stage it
// can point past the end.
TEST(LayoutIo, MissingProfilesAreDroppedWithoutMovingTheActiveIndex) {
  FakeLauncher launch{{"b"}};
  auto layout = read_layout_text(R"((tabs active=1 t:"gone" t:"b"))", launch.launcher());
  ASSERT_TRUE(layout);
  const auto& tabs = std::get<LayoutNode::Tabs>(layout->node);
  EXPECT_EQ(tabs.active, 1u);
  EXPECT_EQ(tabs.panes, (std::vector<PaneId>{PaneId{10}}));
}

// The group itself counts as a node, so a limit of 1024 leaves room for 1023 tabs; the next one
// stops the reader before it is launched. The same launcher serves both texts, so its count also
// includes the deep one.
TEST(LayoutIo, DepthAndNodeBoundsStopTheReaderBeforeItLaunches) {
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "(split row (1 ";
  deep += "(tabs active=0)";
  for (int i = 0; i < 100; ++i) deep += "))";
  FakeLauncher launch{{"x"}};
  auto layout = read_layout_text(deep, launch.launcher());
  ASSERT_FALSE(layout);
  EXPECT_EQ(layout.error(), "layout nested deeper than 64 levels");

  std::string wide = "(tabs active=0";
  for (int i = 0; i < 2000; ++i) wide += R"( t:"x")";
  wide += ")";
  layout = read_layout_text(wide, launch.launcher());
  ASSERT_FALSE(layout);
  EXPECT_EQ(layout.error(), "layout has more than 1024 nodes");
  EXPECT_EQ(launch.requested.size(), 1023u);

  // A deep but allowed layout reads.
  std::string allowed;
  // 63 splits and the innermost group make 64 levels, exactly the limit.
  for (int i = 0; i < 63; ++i) allowed += "(split col (1 ";
  allowed += "(tabs active=0)";
  for (int i = 0; i < 63; ++i) allowed += "))";
  EXPECT_TRUE(read_layout_text(allowed, launch.launcher()));
}

// The whole string has to be a number, so blanks, hex and trailing characters are refused. Floats
// out of range still read, 1e999 as infinity and -1e-999 as zero, but an index one above
// UINT64_MAX is refused rather than wrapped.
TEST(LayoutIo, NumbersReadAndWriteInTheFileSyntax) {
  EXPECT_EQ(format_layout_weight(0.5f), "0.5000");
  EXPECT_EQ(format_layout_weight(1.0f / 3.0f), "0.3333");
  EXPECT_EQ(format_layout_weight(std::nanf("")), "NaN");
  EXPECT_EQ(format_layout_weight(INFINITY), "inf");
  for (const char* good :
       {"1", "+1.5", "-2", ".5", "1.", "1e3", "1E-2", "inf", "Infinity", "NaN", "-inf", "1e999"}) {
    EXPECT_TRUE(read_layout_float(good)) << good;
  }
  EXPECT_EQ(read_layout_float("1e999"), INFINITY);
  EXPECT_EQ(read_layout_float("-1e-999"), -0.0f);
  EXPECT_EQ(read_layout_float("300.5"), 300.5f);
  for (const char* bad : {"", "+", "++1", "+-1", "abc", "1e", "0x10", "nan(1)", "1 ", " 1", "1,5"}) {
    EXPECT_FALSE(read_layout_float(bad)) << bad;
  }
  EXPECT_EQ(read_layout_index("+7"), 7u);
  EXPECT_EQ(read_layout_index("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "+", "-1", " 1", "1a", "18446744073709551616"})
    EXPECT_FALSE(read_layout_index(bad));
}

// The keyword must be a whole word, so "trees" doesn't count. Indentation, the # comment and the
// blanks before it are cut off.
TEST(LayoutIo, FindTreeLineTakesTheFirstTreeLine) {
  EXPECT_EQ(find_tree_line("version 4\n  tree (tabs active=0)  # note\ntree x"), "(tabs active=0)");
  EXPECT_EQ(find_tree_line("version 4\ntrees x"), std::nullopt);
  EXPECT_EQ(region_layout_text("  (tabs active=0) "), "(tabs active=0)");
}

// Widths are held between 180 and 480, and an unusable one falls back to 250. left_px counts only
// when side_panel_px gives no number. A later mode line replaces an earlier one, so "auto"
// followed by "other" leaves the width line to ask for a custom sidebar.
TEST(WorkbenchText, LinesAndTheSidebarTheyAskFor) {
  struct Case {
    const char* text;
    std::optional<SidebarRequest> sidebar;
    std::size_t regions;
  };
  const std::optional<SidebarRequest> none;
  const auto custom = [](float width) { return std::optional<SidebarRequest>(SidebarRequest{false, width}); };
  const Case cases[] = {
      {"side_panel_mode custom\nside_panel_px 300\n", custom(300), 0},
      {"side_panel_mode auto\r\ncenter (tabs active=0)\r\n", SidebarRequest{true, 250}, 1},
      {"side_panel_mode custom\nside_panel_px 1000\n", custom(480), 0},
      {"side_panel_px 100\n", custom(180), 0},
      {"side_panel_mode custom\nside_panel_px nan\n", custom(250), 0},
      {"side_panel_mode custom\nside_panel_px abc\n", custom(250), 0},
      {"left_px 320\n", custom(320), 0},
      {"left_px 320\nside_panel_px 260\n", custom(260), 0},
      {"side_panel_px abc\nleft_px 320\n", custom(320), 0},
      {"side_panel_mode Auto\n", none, 0},
      {"side_panel_mode auto\nside_panel_mode other\nside_panel_px 300.5\n", custom(300.5f), 0},
      {"version 7\n# comment\n\nfoo bar\nleft x\nright y\nbottom z\ncenter(tabs)\n", none, 3},
  };
  for (const Case& c : cases) {
    const WorkbenchLines lines = read_workbench_lines(c.text);
    EXPECT_EQ(requested_sidebar(lines), c.sidebar) << c.text;
    EXPECT_EQ(lines.regions.size(), c.regions) << c.text;
  }
  const WorkbenchLines lines = read_workbench_lines("center   (tabs active=0)  # saved\ncenter x\n");
  ASSERT_EQ(lines.regions.size(), 2u);
  // Only one of the three blanks after the keyword is consumed, so two remain in the region text;
  // a repeated region is kept as a second entry.
  EXPECT_EQ(lines.regions[0], (WorkbenchRegion{"center", "  (tabs active=0)"}));
}

// Auto mode writes 250 whatever width is stored.
TEST(WorkbenchText, WidthLineFollowsTheMode) {
  EXPECT_EQ(workbench_text(true, 400, "(tabs active=0)"),
            "version 4\nside_panel_mode auto\nside_panel_px 250\ncenter (tabs active=0)\n");
  // Finite widths are clamped and cut to whole pixels, 300.7 to 300, but infinity becomes 250 like
  // NaN, not the upper limit of 480.
  for (const auto& [stored, written] : std::vector<std::pair<float, const char*>>{
           {620, "480"}, {150.9f, "180"}, {300.7f, "300"}, {NAN, "250"}, {INFINITY, "250"}}) {
    EXPECT_NE(workbench_text(false, stored, "x").find(std::string("side_panel_px ") + written + "\n"),
              std::string::npos)
        << stored;
  }
}

}  // namespace
}  // namespace velbrin::dock
