// Frames built from damage (a cache kept from frame to frame, rebuilding only changed rows) must
// equal frames built whole, whatever happened between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cell_frame/cell_instances.h"
#include "cell_frame/frame_cache.h"
#include "pane_pointer/pane_links.h"
#include "screen_fixture.h"
#include "testing/generated_vt_output.h"
#include "theme/builtin_themes.h"
#include "vt/reflow.h"

namespace velbrin::cell_frame {
namespace {

using testing_screen::ScreenFixture;

// Places every glyph from its character alone, the same for every build.
struct CountingLookup {
  int calls = 0;
  GlyphLookup function() {
    return [this](char32_t ch, std::uint8_t cells, std::uint8_t style) -> std::optional<GlyphPlacement> {
      ++calls;
      if (ch == U'q') return std::nullopt;
      return GlyphPlacement{static_cast<std::uint16_t>(ch & 0x3FF),
                            static_cast<std::uint16_t>(style * 20),
                            7,
                            static_cast<std::uint16_t>(14 + cells),
                            1,
                            ch % 5 == 0 ? -6 : 2};
    };
  }
};

// Places a cluster's glyphs from its code points, one a point.
std::vector<GlyphPlacement> place_cluster(std::u32string_view points, std::uint8_t cells,
                                          std::uint8_t style) {
  std::vector<GlyphPlacement> glyphs;
  for (const char32_t point : points) {
    glyphs.push_back(GlyphPlacement{
        static_cast<std::uint16_t>(point & 0x3FF), static_cast<std::uint16_t>(style * 20),
        static_cast<std::uint16_t>(7 + points.size()), static_cast<std::uint16_t>(14 + cells), 1, 2});
  }
  return glyphs;
}

// Output whose cells depend on the cells beside them or on their row, as parts that each come in
// a frame of their own: the halves of a flag, a skin tone after its emoji, people around a joiner
// and a combining mark, each joining the cell before them into one cluster; italics, underline
// colours and double-size lines.
std::vector<std::string> joining_output(std::mt19937& random) {
  static const std::vector<std::vector<std::string>> kPieces = {
      {"\xF0\x9F\x87\xA9", "\xF0\x9F\x87\xAA"},                  // D, E: a flag
      {"\xF0\x9F\x87\xA9"},                                      // half a flag
      {"\xF0\x9F\x91\x8B", "\xF0\x9F\x8F\xBD"},                  // waving hand, skin tone
      {"\xF0\x9F\x91\xA9", "\xE2\x80\x8D", "\xF0\x9F\x92\xBB"},  // woman, joiner, laptop
      {"\xE2\x80\x8D"},                                          // a joiner alone
      {"e", "\xCC\x81"},                                         // e, combining acute
      {"\x1b[3m"},
      {"\x1b[23m"},
      {"\x1b[4:3m\x1b[58;5;196m"},
      {"\x1b[4m\x1b[58;2;0;0;255m"},
      {"\x1b[59m"},
      {"\x1b[24m"},
      {"\x1b#6"},
      {"\x1b#3"},
      {"\x1b#4"},
      {"\x1b#5"},
      {"\x1b[4D"},
  };
  return kPieces[random() % kPieces.size()];
}

// What a pane view adds to the screen: everything the frame input takes besides the cells.
struct ViewState {
  theme::ThemeTokens theme = theme::builtin_theme(theme::BuiltinTheme::dark_plus);
  std::optional<pane_state::PaneSelection> selection;
  std::optional<pane_state::FindState> find;
  std::optional<pane_state::ImePreedit> preedit;
  std::vector<LinkSpan> links;
  std::uint32_t scroll_offset = 0;
  std::uint16_t rows_hidden_above = 0;
  bool cursor_shown = true;
  bool has_current_match = false;

  CellFrameInput input(const vt::TerminalScreen& screen) const {
    const vt::ScreenGrid& grid = screen.active_grid();
    const auto& history = screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
    return {
        .has_current_match = has_current_match,
        .current_match_id = 1,
        .screen = screen,
        .theme = theme,
        .link_spans = links,
        .selection = selection ? &*selection : nullptr,
        .find = find ? &*find : nullptr,
        .preedit = preedit ? &*preedit : nullptr,
        .scroll_offset = std::min<std::uint32_t>(scroll_offset, static_cast<std::uint32_t>(history.size())),
        .cell_width = 9,
        .cell_height = 18,
        .cursor_shown = cursor_shown,
        .cursor_row = grid.row,
        .cursor_column = grid.col,
        .rows_hidden_above = rows_hidden_above};
  }
};

// One random change to what is shown besides the output; selections and find matches only
// `with_marks` (without them, rows moved by scrolling are reused from the last frame).
void change_view(ViewState& view, const vt::TerminalScreen& screen, std::mt19937& random, bool with_marks) {
  const auto rows = std::max<std::uint16_t>(screen.rows, 1);
  const auto cols = std::max<std::uint16_t>(screen.cols, 1);
  const auto history = static_cast<std::uint32_t>(screen.primary_scrollback.size());
  const auto line = [&] { return static_cast<std::uint32_t>(random() % (history + rows)); };
  const auto column = [&] { return static_cast<std::uint16_t>(random() % cols); };
  const unsigned pick = random() % 10;
  if (!with_marks && (pick == 0 || pick == 1 || pick == 6)) return;
  switch (pick) {
    case 0:
      view.selection = pane_state::PaneSelection{
          random() % 2 ? pane_state::SelectionShape::linear : pane_state::SelectionShape::rectangular,
          pane_state::SelectionMode::cell,
          {line(), column()},
          {line(), column()}};
      break;
    case 1:
      if (view.selection) {
        view.selection->head = {line(), column()};
      } else {
        view.selection.reset();
      }
      break;
    case 2:
      view.theme = theme::builtin_theme(random() % 2 ? theme::BuiltinTheme::solarized_light
                                                     : theme::BuiltinTheme::dark_plus);
      view.theme.color(theme::ThemeSlot::red).r = static_cast<float>(random() % 7) / 7.0f;
      break;
    case 3:
      view.scroll_offset = random() % 3 == 0 ? 0 : static_cast<std::uint32_t>(random() % (history + 1));
      break;
    case 4:
      view.links.clear();
      for (int i = 0, n = static_cast<int>(random() % 3); i < n; ++i) {
        const std::uint16_t start = column();
        view.links.push_back({static_cast<std::uint16_t>(random() % rows), start,
                              static_cast<std::uint16_t>(start + 1 + random() % 6)});
      }
      break;
    case 5:
      view.cursor_shown = !view.cursor_shown;
      break;
    case 6:
      if (random() % 2) {
        view.find.reset();
      } else {
        view.find = pane_state::FindState{};
        const std::uint32_t at = line();
        view.find->matches.push_back({at, column(), at, static_cast<std::uint16_t>(cols), 1});
        view.find->current = 0;
        view.has_current_match = random() % 2 == 0;
      }
      break;
    case 7:
      if (view.preedit) {
        view.preedit.reset();
      } else {
        view.preedit = pane_state::ImePreedit{"ab\xE4\xB8\xAD", 2,
                                              static_cast<std::uint16_t>(random() % rows), column()};
      }
      break;
    case 8:
      view.rows_hidden_above = static_cast<std::uint16_t>(random() % 2);
      break;
    default:
      break;
  }
}

std::vector<Quad> flattened(const cell::FrameRows& rows) {
  std::vector<Quad> quads;
  cell::flatten_rows_into(rows, quads);
  return quads;
}

TEST(FrameDamage, FramesBuiltFromDamageEqualFramesBuiltWhole) {
  // `joining`: output that also joins cells into clusters and dresses them, drawn with a cluster
  // lookup.
  for (const auto& [cols, rows, with_marks, joining] :
       {std::tuple<std::uint16_t, std::uint16_t, bool, bool>{40, 12, true, false},
        {7, 3, true, false},
        {90, 30, true, false},
        {40, 12, false, false},
        {90, 30, false, false},
        {40, 12, true, true},
        {7, 3, true, true},
        {90, 30, false, true}}) {
    std::mt19937 random(cols * 7 + rows + (with_marks ? 0 : 1) + (joining ? 2 : 0));
    ScreenFixture fixture(cols, rows);
    ViewState view;
    CellFrameCache cache;
    CountingLookup lookup;
    const ClusterLookup clusters = joining ? ClusterLookup{place_cluster} : ClusterLookup{};
    std::vector<std::string> parts;  // the joining output's parts still to come, last first
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(::testing::Message() << cols << "x" << rows << (with_marks ? "" : " unmarked")
                                        << (joining ? " joining" : "") << " step " << step);
      if (joining && parts.empty() && random() % 2 == 0) {
        parts = joining_output(random);
        std::reverse(parts.begin(), parts.end());
      }
      if (!parts.empty()) {
        fixture.feed(parts.back());
        parts.pop_back();
      } else {
        switch (random() % 6) {
          case 0:
            change_view(view, fixture.screen(), random, with_marks);
            break;
          case 1:
            if (random() % 4 == 0) {
              vt::reflow_screen(fixture.screen(), static_cast<std::uint16_t>(1 + random() % 100),
                                static_cast<std::uint16_t>(1 + random() % 32));
            }
            break;
          default:
            fixture.feed(testing_support::generated_vt_output(random, 1 + static_cast<int>(random() % 4)));
            break;
        }
      }
      const CellFrameInput input = view.input(fixture.screen());
      const std::vector<Quad> from_damage =
          flattened(build_cell_rows(input, lookup.function(), cache, clusters));
      const std::vector<Quad> whole = build_cell_instances(input, lookup.function(), clusters);
      ASSERT_EQ(from_damage, whole);
    }
  }
}

TEST(FrameDamage, OneChangedRowIsTheOnlyRowRebuilt) {
  ScreenFixture fixture(60, 20);
  for (int r = 0; r < 20; ++r)
    fixture.feed("\x1b[" + std::to_string(r + 1) + ";1Hrow text " + std::to_string(r));
  ViewState view;
  view.cursor_shown = false;
  CellFrameCache cache;
  CountingLookup lookup;
  const cell::FrameRows first = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  fixture.feed("\x1b[6;3HXY");
  lookup.calls = 0;
  const cell::FrameRows second = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  ASSERT_EQ(first.size(), second.size());
  std::vector<std::size_t> rebuilt;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) rebuilt.push_back(i);
  }
  EXPECT_EQ(rebuilt, std::vector<std::size_t>{5});
  EXPECT_EQ(second[5]->layers[1].size(), 9u) << "\"roXYtext 5\" has nine glyphs";
  EXPECT_EQ(lookup.calls, 3)
      << "only the changed row's \"XY\", and the \"o\" before them, look their glyphs up";

  // Unchanged output, a new frame: every row kept, versions and all.
  const cell::FrameRows third = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  EXPECT_EQ(third, second);
  // A selection over rows 2-3 rebuilds those rows only, and clearing it rebuilds them again.
  view.selection = pane_state::PaneSelection{
      pane_state::SelectionShape::linear, pane_state::SelectionMode::cell, {2, 0}, {3, 4}};
  const cell::FrameRows selected = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  for (std::size_t i = 0; i < selected.size(); ++i) EXPECT_EQ(selected[i] != third[i], i == 2 || i == 3) << i;
  // Scrolling by a line moves every row.
  fixture.feed("\x1b[20;1H\n");
  const cell::FrameRows scrolled = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  EXPECT_NE(scrolled[0], selected[0]);
  EXPECT_EQ(flattened(scrolled), build_cell_instances(view.input(fixture.screen()), lookup.function()));
}

TEST(FrameDamage, RowsMovedByAScrollAreTakenFromTheLastFrame) {
  ScreenFixture fixture(30, 6);
  for (int r = 0; r < 6; ++r) fixture.feed("\x1b[" + std::to_string(r + 1) + ";1Hline " + std::to_string(r));
  ViewState view;
  view.cursor_shown = false;
  view.links = {{2, 0, 4}};
  CellFrameCache cache;
  CountingLookup lookup;
  build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  fixture.feed("\x1b[6;1H\nnew");
  view.links = {{1, 0, 4}};  // the link moved up with its row
  lookup.calls = 0;
  const cell::FrameRows scrolled = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  EXPECT_EQ(lookup.calls, 3) << "only the new bottom row's glyphs are looked up";
  EXPECT_EQ(flattened(scrolled), build_cell_instances(view.input(fixture.screen()), lookup.function()));
}

// A row built again from its first changed cell keeps what the cells before it gave. A cell that
// names its cluster or its underline colour by a slot of the screen's tables is never taken as
// unchanged: once the tables freed the slot, the same number may name another one.
TEST(FrameDamage, ACellWhoseSlotNowNamesAnotherClusterOrColourIsBuiltAgain) {
  struct Case {
    const char* what;
    const char* before;
    // Frees the slot the first cell names and takes it again for something else.
    void (*reuse)(vt::TerminalScreen& screen);
  };
  const Case cases[] = {
      {"a cluster", "e\xcc\x81x",
       [](vt::TerminalScreen& screen) {
         const std::uint32_t ch = screen.active_grid().at(0, 0).ch;
         screen.clusters.keep_only({});
         ASSERT_EQ(screen.clusters.intern(U"a\u0300"), ch) << "the freed slot is taken again";
       }},
      // Plain cells after the underlined one: the row is built again from after it.
      {"an underline colour", "\x1b[4;58;2;255;0;0ma\x1b[24mbc",
       [](vt::TerminalScreen& screen) {
         const std::uint8_t slot = screen.active_grid().at(0, 0).underline;
         screen.underline_colors.keep_only({});
         ASSERT_EQ(screen.underline_colors.slot(vt::Color::rgb(0, 0, 255)), slot);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture fixture(20, 3);
    fixture.feed(c.before);
    ViewState view;
    view.cursor_shown = false;
    CellFrameCache cache;
    CountingLookup lookup;
    build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
    c.reuse(fixture.screen());
    // A cell after it changes, so the row is built again.
    fixture.feed("\x1b[1;10Hz");
    const CellFrameInput input = view.input(fixture.screen());
    EXPECT_EQ(flattened(build_cell_rows(input, lookup.function(), cache)),
              build_cell_instances(input, lookup.function()));
  }
}

TEST(FrameDamage, ForgettingRebuildsEveryRowWithNewVersionsOnlyWhereQuadsDiffer) {
  ScreenFixture fixture(20, 4);
  fixture.feed("one\r\ntwo");
  ViewState view;
  CellFrameCache cache;
  CountingLookup lookup;
  const cell::FrameRows first = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  cache.forget();
  lookup.calls = 0;
  const cell::FrameRows again = build_cell_rows(view.input(fixture.screen()), lookup.function(), cache);
  EXPECT_EQ(lookup.calls, 6) << "every glyph looked up again";
  EXPECT_EQ(again, first) << "rows whose quads came out the same keep their versions";
}

// A row built again goes into storage of the cache's own that no frame holds any more: the rows of
// a frame still held (the one on screen, one handed to another thread) stay as they were built,
// while those of frames let go are written over.
TEST(FrameDamage, RowsOfAFrameStillHeldStayAsBuilt) {
  for (const std::size_t held_frames : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
    std::mt19937 random(static_cast<unsigned>(held_frames) + 11);
    ScreenFixture fixture(30, 8);
    ViewState view;
    CellFrameCache cache;
    CountingLookup lookup;
    struct Held {
      cell::FrameRows rows;
      std::vector<cell::RowQuads> as_built;
    };
    std::vector<Held> held;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(::testing::Message() << held_frames << " held, step " << step);
      if (random() % 5 == 0)
        change_view(view, fixture.screen(), random, false);
      else
        fixture.feed(testing_support::generated_vt_output(random, 1 + static_cast<int>(random() % 3)));
      const CellFrameInput input = view.input(fixture.screen());
      cell::FrameRows rows = build_cell_rows(input, lookup.function(), cache);
      ASSERT_EQ(flattened(rows), build_cell_instances(input, lookup.function()));
      for (const Held& frame : held) {
        for (std::size_t r = 0; r < frame.rows.size(); ++r) {
          ASSERT_EQ(frame.rows[r]->version, frame.as_built[r].version) << "row " << r;
          ASSERT_EQ(frame.rows[r]->layers, frame.as_built[r].layers) << "row " << r;
        }
      }
      if (held_frames == 0) continue;
      Held frame{std::move(rows), {}};
      for (const auto& row : frame.rows) frame.as_built.push_back(*row);
      held.push_back(std::move(frame));
      if (held.size() > held_frames) held.erase(held.begin());
    }
  }
}

// One renderer may draw a pane's rows from one cache and then from another (the pane's own draw,
// then a native frame worker's): it keeps what it drew of each row by version.
TEST(FrameDamage, ACacheNeverGivesARowOfOtherQuadsTheVersionOfAnotherCachesRow) {
  ScreenFixture fixture(20, 6);
  fixture.feed("1\r\n");
  ViewState view;
  CountingLookup lookup;
  CellFrameCache drawn_first;
  const cell::FrameRows before =
      build_cell_rows(view.input(fixture.screen()), lookup.function(), drawn_first);
  fixture.feed("2\r\n3\r\n4\r\n5\r\n$ ");
  CellFrameCache drawn_next;
  const cell::FrameRows after = build_cell_rows(view.input(fixture.screen()), lookup.function(), drawn_next);
  ASSERT_EQ(before.size(), after.size());
  int differing = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_TRUE(before[i] && after[i]) << "row " << i;
    if (before[i]->layers == after[i]->layers) continue;
    ++differing;
    EXPECT_NE(before[i]->version, after[i]->version) << "row " << i;
  }
  EXPECT_GE(differing, 5) << "the rows of \"2\" to \"5\" and the prompt differ";
}

TEST(FrameDamage, LinkUnderlinesFromDamageEqualAFullScan) {
  const std::vector<std::string> lines = {"see src/main.cpp:12 and https://example.com/a?b=1 ",
                                          "\x1b[31m./build/run.sh\x1b[0m --flag ~/notes/todo.md ",
                                          "\x1b]8;;https://x.test/y\x07linked\x1b]8;;\x07 (docs/README.md) "};
  for (const auto& [cols, rows] : {std::pair<std::uint16_t, std::uint16_t>{50, 10}, {13, 4}}) {
    std::mt19937 random(cols + rows);
    ScreenFixture fixture(cols, rows);
    pane_pointer::VisibleLinkCache cache;
    pathlink::LinkContext context = pathlink::LocalContext{"/home/u/project"};
    std::uint32_t scroll_offset = 0;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(::testing::Message() << cols << "x" << rows << " step " << step);
      switch (random() % 8) {
        case 0:
          scroll_offset =
              static_cast<std::uint32_t>(random() % (fixture.screen().primary_scrollback.size() + 1));
          break;
        case 1:
          context = random() % 2 ? pathlink::LinkContext{pathlink::UrlsOnlyContext{}}
                                 : pathlink::LinkContext{pathlink::LocalContext{"/srv"}};
          break;
        case 2:
          vt::reflow_screen(fixture.screen(), static_cast<std::uint16_t>(5 + random() % 60),
                            static_cast<std::uint16_t>(2 + random() % 12));
          break;
        case 3:
        case 4:
          fixture.feed(lines[random() % lines.size()] + (random() % 2 ? "\r\n" : ""));
          break;
        default:
          fixture.feed(testing_support::generated_vt_output(random, 1 + static_cast<int>(random() % 3)));
          break;
      }
      const vt::TerminalScreen& screen = fixture.screen();
      const auto& history = screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
      const auto offset = std::min<std::uint32_t>(scroll_offset, static_cast<std::uint32_t>(history.size()));
      const pathlink::LinkContextKind kind = pathlink::link_context_kind(context);
      ASSERT_EQ(cache.visible_links(screen, offset, kind), pane_pointer::visible_links(screen, offset, kind));
    }
  }
}

}  // namespace
}  // namespace velbrin::cell_frame
