// A pane's frame built from its live screen with the program's own terminal font.

#include "app_qt/pane_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "cell_frame/cell_instances.h"
#include "fonts/font_settings.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "theme/builtin_themes.h"

namespace velbrin::app_qt {
namespace {

// Every call rasterizes its own font with an atlas and mutex of its own, so two panes share glyphs
// only where a test copies the pointer from one to the other. The boot font is used at its own
// size.
std::shared_ptr<raster::FontRaster> terminal_font() {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto raster = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  EXPECT_TRUE(raster.has_value());
  return raster::share_font_raster(std::move(*raster));
}

// Each instance starts with a blank screen of 20 columns by 4 rows and a separate raster. Both
// members are shared pointers left open to the tests, which replace the raster or hand either one
// to a PaneFrameSource.
struct Pane {
  std::shared_ptr<session::Terminal> terminal = session::new_terminal(vt::make_locked_screen(20, 4));
  std::shared_ptr<raster::FontRaster> raster = terminal_font();

  // Builds the frame whole: no view state, no memory of an earlier frame, widget id 9. A failed
  // build is recorded as a test failure and gives an empty primitive, so callers can go on
  // counting quads without checking an optional.
  gpu::TerminalPrimitive frame(bool focused) {
    const auto built =
        build_pane_frame({terminal->screen(), raster, theme::default_theme_colors(), 9, focused});
    EXPECT_TRUE(built.has_value());
    return built.value_or(gpu::TerminalPrimitive{});
  }
};

// Takes the screen's mutex itself, so call it outside any block that already holds that lock.
std::uint64_t change_counter(const Pane& pane) {
  std::lock_guard lock(pane.terminal->screen()->mutex);
  return pane.terminal->screen()->screen.change_counter;
}

// The second element of flags_kind is one shading kind and is compared whole. The first is a set
// of bits, which other tests here check with a mask instead.
std::size_t count_shading(const gpu::TerminalPrimitive& frame, std::uint32_t shading) {
  return static_cast<std::size_t>(
      std::count_if(frame.quads.begin(), frame.quads.end(),
                    [&](const cell::Quad& q) { return q.flags_kind[1] == shading; }));
}

TEST(PaneFrame, TheScreensTextBecomesGlyphsInTheFontsCells) {
  Pane pane;
  EXPECT_EQ(count_shading(pane.frame(true), cell::SHADING_GLYPH), 0u) << "a blank screen draws no glyph";
  session::process_terminal_output(*pane.terminal, std::string_view("hi there"));
  const gpu::TerminalPrimitive frame = pane.frame(true);
  // "hi there" is eight characters, and the space between the words draws no glyph quad, which
  // leaves seven.
  EXPECT_EQ(count_shading(frame, cell::SHADING_GLYPH), 7u);
  EXPECT_EQ(frame.widget_id, 9u);
  EXPECT_EQ(frame.row_count, 4u);
  {
    // Resolver and atlas are read under the raster's mutex, and after the frame was built:
    // building stores the new glyphs, so a version read earlier would not be the one the frame
    // reports.
    std::lock_guard lock(pane.raster->mutex);
    const auto& metrics = pane.raster->resolver->metrics();
    // The frame counts rows in whole pixels and rounds the font's height up, so a cell 16.2 high
    // gives rows of 17.
    EXPECT_EQ(frame.row_height, static_cast<std::uint32_t>(std::ceil(metrics.cell_height)));
    EXPECT_EQ(frame.atlas_version, pane.raster->atlas.version()) << "the glyphs just stored are in the atlas";
  }
  // A default-constructed vt::Color stands for a cell with no colour of its own. Resolving it
  // through the same theme ties the frame's background to what such a cell gets.
  const auto background =
      cell_frame::resolve_terminal_color(theme::default_theme_colors(), vt::Color{}, false);
  EXPECT_EQ(frame.background,
            (std::array<float, 4>{background[0], background[1], background[2], background[3]}));
}

TEST(PaneFrame, FramesOfTheSameScreenDrawTheSamePicture) {
  Pane pane;
  session::process_terminal_output(*pane.terminal, std::string_view("$ "));
  const gpu::TerminalPrimitive shown = pane.frame(true);
  EXPECT_TRUE(same_picture(pane.frame(true), shown)) << "built again from the same screen";
  // Focus is all that differs from the shown frame, so the cursor's quad alone has to be enough to
  // make the pictures unequal.
  EXPECT_FALSE(same_picture(pane.frame(false), shown)) << "the cursor went";
  session::process_terminal_output(*pane.terminal, std::string_view("x"));
  EXPECT_FALSE(same_picture(pane.frame(true), shown)) << "new output";
}

// The parser asks for one redraw of streaming output and waits for a frame built from the screen
// before it asks for the next: output parsed meanwhile is in that frame.
TEST(PaneFrame, ABuiltFrameLetsTheNextOutputAskForARedraw) {
  Pane pane;
  session::Terminal& terminal = *pane.terminal;
  // At one instant: no redraw here is overdue.
  const auto now = std::chrono::steady_clock::now();
  // Parses the bytes, then asks what redraw they call for. The same instant is passed on every
  // call, so elapsed time has no part in the answers.
  const auto output = [&](std::string_view bytes) {
    return session::decide_redraw_class(session::process_terminal_output(terminal, bytes),
                                        terminal.decision_state(), false, now);
  };
  // "one" asks for a redraw and leaves a frame awaited; "two" arrives before that frame is built
  // and asks for nothing.
  EXPECT_EQ(output("one"), session::RedrawClass::paced_content);
  EXPECT_EQ(output("two"), session::RedrawClass::none);
  PaneFrameSource source{terminal.screen(), pane.raster, theme::default_theme_colors(), 9, true};
  // The aliasing constructor points at a member of the terminal while sharing ownership of the
  // whole terminal, so the source keeps it alive for as long as it holds this pointer.
  source.awaited_frame = std::shared_ptr<session::AwaitedFrame>(pane.terminal, &terminal.awaited_frame);
  ASSERT_TRUE(build_pane_frame(source).has_value());
  EXPECT_EQ(output("three"), session::RedrawClass::paced_content);
  EXPECT_EQ(output("four"), session::RedrawClass::none);
  // Without a raster the build returns nothing, but it still has to mark the awaited frame as
  // answered. Otherwise the wait begun by "three" would go on, and neither "five" nor later output
  // would ask for a redraw.
  source.raster.reset();
  EXPECT_FALSE(build_pane_frame(source).has_value());
  EXPECT_EQ(output("five"), session::RedrawClass::paced_content)
      << "a pane with no font yet still hears of output";
}

// The panes of a window share one raster: glyphs another pane adds to its atlas leave this pane's
// picture as it was, while glyphs written over, or an atlas made anew, do not.
TEST(PaneFrame, OnlyGlyphsAddedElsewhereKeepThePicture) {
  // The change runs between two builds of the first pane, and `same` says whether the second must
  // draw the first one's picture. Plain function pointers are enough because the lambdas capture
  // nothing.
  struct Case {
    const char* what;
    void (*change)(Pane& pane, Pane& other);
    bool same;
  };
  const Case cases[] = {
      {"another pane shows new letters",
       [](Pane&, Pane& other) {
         // Parsing only changes the other pane's screen; it is building its frame that stores
         // glyphs. None of w, x, y and z occurs in "$ ls", so the shared atlas really gains
         // something.
         session::process_terminal_output(*other.terminal, std::string_view("wxyz"));
         (void)other.frame(true);
       },
       true},
      {"a glyph written over",
       [](Pane& pane, Pane&) {
         // One pixel of four bytes is replaced in place. No glyph moves, so comparing placements
         // alone would miss the change.
         std::lock_guard lock(pane.raster->mutex);
         pane.raster->atlas.write_atlas_pixels({0, 0, 1, 1}, std::vector<std::uint8_t>(4, 9));
       },
       false},
      {"the atlas made anew",
       [](Pane& pane, Pane&) {
         std::lock_guard lock(pane.raster->mutex);
         ASSERT_TRUE(atlas::grow_glyph_atlas(pane.raster->atlas));
       },
       false},
  };
  for (const Case& c : cases) {
    Pane pane;
    Pane other;
    // Sharing has to come before either pane builds a frame, so that both store their glyphs in
    // one atlas.
    other.raster = pane.raster;
    session::process_terminal_output(*pane.terminal, std::string_view("$ ls"));
    const gpu::TerminalPrimitive shown = pane.frame(true);
    c.change(pane, other);
    const gpu::TerminalPrimitive next = pane.frame(true);
    // The version moves in all three cases, so a differing version alone can't decide the answer:
    // same_picture has to tell added glyphs from pixels rewritten or moved. If a change left the
    // version as it was, the case would prove nothing.
    ASSERT_NE(next.atlas_version, shown.atlas_version) << c.what;
    EXPECT_EQ(same_picture(next, shown), c.same) << c.what;
  }
}

// A joined pane's screen keeps its host's size: the frame scales its cells to the pane instead.
TEST(PaneFrame, AJoinedScreenIsScaledToFitItsPane) {
  Pane pane;  // 20 x 4 cells
  float cell_width = 0, cell_height = 0;
  {
    // The cell size is copied into locals so that the raster's lock is released before any frame
    // is built.
    std::lock_guard lock(pane.raster->mutex);
    const auto cell = pane_cell_pixels(*pane.raster);
    ASSERT_TRUE(cell);
    cell_width = static_cast<float>(cell->width);
    cell_height = static_cast<float>(cell->height);
  }
  // With fit off, the pane's size must have no effect on the scale.
  struct Case {
    bool fit;
    float columns_across, rows_down;  // the pane's size in cells of the font
    float scale;
  };
  // The tighter axis decides. Over 20 x 4 cells, a pane of 40 x 8 gives min(2, 2) = 2, and one of
  // 10 x 4 gives min(0.5, 1) = 0.5. Both come out a hair under the plain ratio, while an exact fit
  // stays at 1. EXPECT_FLOAT_EQ allows four units in the last place and the factor lies about
  // eight below one, so that margin is really tested.
  for (const Case& c : {Case{true, 40, 8, 2 * 0.9999995f}, Case{true, 10, 4, 0.5f * 0.9999995f},
                        Case{true, 20, 4, 1}, Case{false, 10, 2, 1}}) {
    PaneFrameSource source{pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true};
    source.fit_to_pane = c.fit;
    source.fit_size = {c.columns_across * cell_width, c.rows_down * cell_height};
    const auto frame = build_pane_frame(source);
    ASSERT_TRUE(frame);
    // The second gamma parameter carries the scale, and the cell size must already be multiplied
    // by it; the two have to agree for glyphs to fill their cells.
    EXPECT_FLOAT_EQ(frame->uniforms.gamma_params[1], c.scale) << c.columns_across << "x" << c.rows_down;
    EXPECT_FLOAT_EQ(frame->uniforms.cell_size[0], cell_width * c.scale);
    EXPECT_FLOAT_EQ(frame->uniforms.cell_size[1], cell_height * c.scale);
  }
}

TEST(PaneFrame, APaneWithoutAFontHasNoFrame) {
  // The terminal is made directly because a Pane comes with a font. A null raster has to give no
  // frame at all rather than an empty one.
  const auto terminal = session::new_terminal(vt::make_locked_screen(20, 4));
  EXPECT_FALSE(
      build_pane_frame({terminal->screen(), nullptr, theme::default_theme_colors(), 9, true}).has_value());
}

TEST(PaneFrame, OnlyTheFocusedPaneDrawsTheCursor) {
  Pane pane;
  session::process_terminal_output(*pane.terminal, std::string_view("$ "));
  EXPECT_EQ(count_shading(pane.frame(true), cell::SHADING_CURSOR), 1u);
  EXPECT_EQ(count_shading(pane.frame(false), cell::SHADING_CURSOR), 0u);
}

TEST(PaneFrame, AFullGlyphAtlasGrowsInsteadOfDroppingGlyphs) {
  Pane pane;
  {
    std::lock_guard lock(pane.raster->mutex);
    // The small atlas is put in before the pane's first frame, so no glyph has a placement yet and
    // the growth has to happen inside the build below.
    pane.raster->atlas = *atlas::GlyphAtlas::create(32, 32);  // room for a handful of glyphs
  }
  // Twenty different letters fill the first row exactly, and each needs a place of its own in the
  // atlas.
  session::process_terminal_output(*pane.terminal, std::string_view("abcdefghijklmnopqrst"));
  const gpu::TerminalPrimitive frame = pane.frame(false);
  EXPECT_EQ(count_shading(frame, cell::SHADING_GLYPH), 20u) << "every character is drawn";
  std::lock_guard lock(pane.raster->mutex);
  // Without this the glyph count could pass with an atlas that never filled, and the growth would
  // go untested.
  EXPECT_GT(pane.raster->atlas.width(), 32u);
  EXPECT_EQ(frame.atlas_version, pane.raster->atlas.version()) << "placements refer to the grown atlas";
}

TEST(PaneFrame, TheViewStateAddsCompositionAndHidesTheCursorWhenScrolledBack) {
  Pane pane;
  // Six lines on four rows push "1" and "2" into the history and leave the prompt on row 3 with
  // the cursor in column 2. That is the cell the composition is anchored to below, and the history
  // is what makes a scroll offset of 1 possible.
  session::process_terminal_output(*pane.terminal, std::string_view("1\r\n2\r\n3\r\n4\r\n5\r\n$ "));
  auto view = std::make_shared<pane_state::PaneViewState>();
  // The source holds the same view object as the test, so changes made through `view` show in the
  // next build without touching the source.
  PaneFrameSource source{pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true, view};
  const auto preedit_quads = [](const gpu::TerminalPrimitive& frame) {
    return std::count_if(frame.quads.begin(), frame.quads.end(),
                         [](const cell::Quad& q) { return (q.flags_kind[0] & cell::FLAG_PREEDIT) != 0; });
  };
  auto frame = build_pane_frame(source);
  ASSERT_TRUE(frame);
  EXPECT_EQ(count_shading(*frame, cell::SHADING_CURSOR), 1u);
  EXPECT_EQ(preedit_quads(*frame), 0);

  {
    std::lock_guard lock(view->lock);
    // The caret stands after both letters of "ka". The count below stays at one because this caret
    // takes the place of the screen's own cursor instead of joining it.
    view->preedit = pane_state::ImePreedit{.text = "ka", .caret = 2, .anchor_row = 3, .anchor_column = 2};
  }
  frame = build_pane_frame(source);
  EXPECT_GT(preedit_quads(*frame), 0) << "the composition is drawn at its cell";
  EXPECT_EQ(count_shading(*frame, cell::SHADING_CURSOR), 1u) << "only the composition's caret";

  {
    std::lock_guard lock(view->lock);
    // The composition is cleared in the same step, so a missing cursor in the next frame can only
    // come from the scroll offset.
    view->preedit.reset();
    view->scroll_offset = 1;
  }
  frame = build_pane_frame(source);
  EXPECT_EQ(count_shading(*frame, cell::SHADING_CURSOR), 0u) << "the cursor is not in a scrolled-back view";

  // The dark phase counts only while the screen's change counter still equals blinked_out_at, so
  // the current count is recorded here. The view goes back to offset 0 below, leaving the blink as
  // the one reason to hide the cursor.
  source.cursor_blinked_out = true;
  source.blinked_out_at = change_counter(pane);
  {
    std::lock_guard lock(view->lock);
    view->scroll_offset = 0;
  }
  frame = build_pane_frame(source);
  EXPECT_EQ(count_shading(*frame, cell::SHADING_CURSOR), 0u) << "a blinking cursor in its dark phase";
}

// The echo of a key typed while the cursor is dark is the only frame: it shows the cursor lit,
// so the blink's next tick, which lights it, draws the same picture.
TEST(PaneFrame, AScreenChangedSinceTheCursorWentDarkShowsItLit) {
  Pane pane;
  session::process_terminal_output(*pane.terminal, std::string_view("$ "));
  PaneFrameSource dark{pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true};
  dark.cursor_blinked_out = true;
  dark.blinked_out_at = change_counter(pane);
  // Checks the starting point: with the counter unmoved since the cursor went dark, it is hidden.
  ASSERT_EQ(count_shading(*build_pane_frame(dark), cell::SHADING_CURSOR), 0u);

  // The echo moves the counter past blinked_out_at while the source still says blinked out. The
  // build has to take the mismatch as a sign to show the cursor.
  session::process_terminal_output(*pane.terminal, std::string_view("a"));
  const auto echo = build_pane_frame(dark);
  ASSERT_TRUE(echo);
  EXPECT_EQ(count_shading(*echo, cell::SHADING_CURSOR), 1u) << "the echo's frame shows the cursor";

  // Stands for the blink's next tick: the same source with only the dark flag cleared.
  PaneFrameSource lit = dark;
  lit.cursor_blinked_out = false;
  EXPECT_TRUE(same_picture(*echo, *build_pane_frame(lit))) << "lighting it after the echo changes nothing";
}

// Holds the view's lock while `change` runs, so `change` must not take it again, and the source
// must have a view. It accepts a plain function pointer, so only lambdas without captures fit.
void change_view(PaneFrameSource& source, void (*change)(pane_state::PaneViewState&)) {
  std::lock_guard lock(source.view->lock);
  change(*source.view);
}

// A joined pane that reconnects imports its host's screen into the same object.
void show_anew(Pane& pane, std::string_view output) {
  {
    // Only the screen inside the locked object is replaced; the object's address and its mutex
    // stay, so a comparison of pointers can't notice the exchange. The lock ends with this block,
    // before the new output is parsed.
    std::lock_guard lock(pane.terminal->screen()->mutex);
    pane.terminal->screen()->screen = vt::new_terminal_screen(20, 4);
  }
  session::process_terminal_output(*pane.terminal, output);
}

void find_two_matches(pane_state::PaneViewState& view) {
  // The shown rows' first two lines ("3" and "4"), the history holding two above them.
  view.find = pane_state::FindState{
      .current = 0,
      .query = "[34]",
      .matches = {{.start_line = 2, .start_column = 0, .end_line = 2, .end_column = 1, .match_id = 1},
                  {.start_line = 3, .start_column = 0, .end_line = 3, .end_column = 1, .match_id = 2}}};
}

void show_two_matches(Pane&, PaneFrameSource& source) { change_view(source, find_two_matches); }

void select_some(Pane&, PaneFrameSource& source) {
  change_view(source, [](pane_state::PaneViewState& view) {
    view.selection = pane_state::PaneSelection{.anchor = {5, 0}, .head = {5, 3}};
    view.selection_screen = 0;
  });
}

// A file name the links' context underlines.
void underline_a_file(Pane& pane, PaneFrameSource& source) {
  // A file name counts as a link only in the local context; with addresses only, the same text
  // gets no underline.
  source.link_kind = [] { return pathlink::LinkContextKind::local; };
  session::process_terminal_output(*pane.terminal, "notes.md");
}

// A pane refreshed after every step builds a frame only when what it draws from moved: the inputs
// read before a build are the ones the build reports, each thing a frame draws moves them, and
// inputs that draw as the first frame's give its picture. Of the shared atlas, only glyphs another
// pane added leave the picture as it was.
TEST(PaneFrame, TheInputsOfAFrameMoveWithEverythingItDraws) {
  using Step = std::function<void(Pane & pane, PaneFrameSource & source)>;
  // `before` prepares the pane ahead of the first frame, and `change` runs between the first frame
  // and the second. `moves` and `draws_same` are separate because a moved input may still draw the
  // old picture. Step is a std::function because the colour cases added later capture a variable.
  struct Case {
    const char* what;
    Step change;
    bool moves;
    bool draws_same;
    Step before = [](Pane&, PaneFrameSource&) {};
  };
  std::vector<Case> cases{
      {"nothing", [](Pane&, PaneFrameSource&) {}, false, true},
      {"a key's view write that leaves it as it was",
       [](Pane&, PaneFrameSource& source) {
         // There is no selection to clear and the offset is 0 already, so the write changes no
         // value. The inputs have to follow the view's contents, not the mere fact that it was
         // written to.
         change_view(source, [](pane_state::PaneViewState& view) {
           pane_state::clear_selection(view);
           view.scroll_offset = 0;
         });
       },
       false, true},
      {"an echo", [](Pane& pane, PaneFrameSource&) { session::process_terminal_output(*pane.terminal, "x"); },
       true, false},
      {"another screen in the same place, at the same count",
       [](Pane& pane, PaneFrameSource&) {
         // "ab" and "cd" each go to a fresh screen and bring its counter to the same number.
         // Pointer and count then both match the first frame's, so the inputs need something more
         // to tell the two screens apart.
         const std::uint64_t shown = change_counter(pane);
         show_anew(pane, "cd");
         ASSERT_EQ(change_counter(pane), shown);
       },
       true, false, [](Pane& pane, PaneFrameSource&) { show_anew(pane, "ab"); }},
      {"the anchored cursor's rest moved alone",
       [](Pane&, PaneFrameSource& source) {
         change_view(source, [](pane_state::PaneViewState& view) { view.stable_cursor = {2, 3}; });
       },
       true, false,
       [](Pane& pane, PaneFrameSource& source) {
         // The resting place is drawn only while the real cursor is parked in column 0 of the last
         // row. The escape sequence counts from one, so 4;1 is row 3, column 0, and the later
         // change to stable_cursor is then the only thing that moves the picture.
         source.anchored_cursor = true;
         change_view(source, [](pane_state::PaneViewState& view) { view.stable_cursor = {1, 1}; });
         session::process_terminal_output(*pane.terminal, "\x1b[4;1H");  // parked
       }},
      {"a selection", select_some, true, false},
      {"scrolled back",
       [](Pane&, PaneFrameSource& source) {
         // Possible because the two oldest of the six lines are in the history.
         change_view(source, [](pane_state::PaneViewState& view) { view.scroll_offset = 1; });
       },
       true, false},
      {"a composition",
       [](Pane&, PaneFrameSource& source) {
         change_view(source, [](pane_state::PaneViewState& view) {
           view.preedit =
               pane_state::ImePreedit{.text = "ka", .caret = 2, .anchor_row = 3, .anchor_column = 2};
         });
       },
       true, false},
      {"find matches", show_two_matches, true, false},
      {"the current match moved",
       [](Pane&, PaneFrameSource& source) {
         // Dereferences view.find, which show_two_matches fills in the step before the first
         // frame.
         change_view(source, [](pane_state::PaneViewState& view) { view.find->current = 1; });
       },
       true, false, show_two_matches},
      {"focus went", [](Pane&, PaneFrameSource& source) { source.focused = false; }, true, false},
      {"the links' context became addresses only",
       [](Pane&, PaneFrameSource& source) {
         source.link_kind = [] { return pathlink::LinkContextKind::urls_only; };
       },
       true, false, underline_a_file},
      {"the cursor's blink went dark",
       [](Pane&, PaneFrameSource& source) { source.cursor_blinked_out = true; }, true, false,
       [](Pane& pane, PaneFrameSource& source) { source.blinked_out_at = change_counter(pane); }},
      {"a dark phase begun before the echo shown now begins at it",
       [](Pane& pane, PaneFrameSource& source) { source.blinked_out_at = change_counter(pane); }, true, false,
       [](Pane& pane, PaneFrameSource& source) {
         // One below the current count means the screen changed after the cursor went dark, so the
         // first frame shows it lit. Moving blinked_out_at up to the current count then hides it,
         // with the flag untouched.
         source.cursor_blinked_out = true;
         source.blinked_out_at = change_counter(pane) - 1;
       }},
      {"another size", [](Pane&, PaneFrameSource& source) { source.fit_size[0] += 8; }, true, false,
       [](Pane&, PaneFrameSource& source) {
         // fit_size matters only while fit_to_pane is set, so both are set before the first frame
         // and the change alters the width alone.
         source.fit_to_pane = true;
         source.fit_size = {400, 200};
       }},
      {"a glyph added to the atlas",
       [](Pane& pane, PaneFrameSource&) {
         // The other pane builds a frame with a letter this screen does not show, so the shared
         // atlas gains a glyph. This is the one case where the inputs move and the picture stays,
         // which is what draws_as has to recognise.
         Pane other;
         other.raster = pane.raster;
         session::process_terminal_output(*other.terminal, "q");
         (void)other.frame(true);
       },
       true, true},
      {"a glyph written over",
       [](Pane& pane, PaneFrameSource&) {
         std::lock_guard lock(pane.raster->mutex);
         pane.raster->atlas.write_atlas_pixels({0, 0, 1, 1}, std::vector<std::uint8_t>(4, 9));
       },
       true, false},
      {"the atlas made anew",
       [](Pane& pane, PaneFrameSource&) {
         std::lock_guard lock(pane.raster->mutex);
         ASSERT_TRUE(atlas::grow_glyph_atlas(pane.raster->atlas));
       },
       true, false},
  };
  // Each colour of the theme a frame draws with, from its first to its last, each channel once.
  const struct {
    // `channel` points to a member of ThemeColor, so one lambda can alter whichever channel the
    // row names. `shows` puts something on the screen that uses the colour; it is left empty where
    // the prompt, its cursor and the background already do.
    const char* what;
    theme::ThemeSlot slot;
    float theme::ThemeColor::*channel;
    Step shows;
  } colours[] = {
      {"the background's colour", theme::ThemeSlot::bg_base, &theme::ThemeColor::b, {}},
      {"the text's colour", theme::ThemeSlot::text_primary, &theme::ThemeColor::r, {}},
      {"the links' underline colour", theme::ThemeSlot::text_muted, &theme::ThemeColor::g, underline_a_file},
      {"the cursor's colour", theme::ThemeSlot::accent, &theme::ThemeColor::a, {}},
      {"the selection's colour", theme::ThemeSlot::selection, &theme::ThemeColor::g, select_some},
      {"the selected text's colour", theme::ThemeSlot::text_on_selection, &theme::ThemeColor::b, select_some},
      {"a find match's colour", theme::ThemeSlot::search_match, &theme::ThemeColor::r, show_two_matches},
      {"the current match's colour", theme::ThemeSlot::search_match_current, &theme::ThemeColor::g,
       show_two_matches},
      {"the last colour, bright white", theme::ThemeSlot::bright_white, &theme::ThemeColor::b,
       [](Pane& pane, PaneFrameSource&) { session::process_terminal_output(*pane.terminal, "\x1b[97mW"); }},
  };
  for (const auto& colour : colours) {
    // The lambda refers to the array element itself, and the array outlives the loop that runs the
    // cases. An empty `shows` is swapped for a step that does nothing, because calling an empty
    // std::function throws std::bad_function_call.
    cases.push_back({colour.what,
                     [&colour](Pane&, PaneFrameSource& source) {
                       float& value = source.theme.color(colour.slot).*colour.channel;
                       // Moves the channel by a quarter towards the middle, so a value between 0
                       // and 1 stays in range and always changes: 1.0 becomes 0.75, and 0.5
                       // becomes 0.75 too.
                       value = value > 0.5f ? value - 0.25f : value + 0.25f;
                     },
                     true, false, colour.shows ? colour.shows : Step([](Pane&, PaneFrameSource&) {})});
  }
  for (const Case& c : cases) {
    Pane pane;
    // The steps depend on this text: "1" and "2" go into the history, rows 0 to 2 show "3" to "5",
    // and the prompt leaves the cursor on row 3, column 2.
    session::process_terminal_output(*pane.terminal, std::string_view("1\r\n2\r\n3\r\n4\r\n5\r\n$ "));
    PaneFrameSource source{pane.terminal->screen(),
                           pane.raster,
                           theme::default_theme_colors(),
                           9,
                           true,
                           std::make_shared<pane_state::PaneViewState>()};
    c.before(pane, source);
    std::optional<PaneFrameInputs> built;
    // With no memory passed the frame is built whole, and `built` receives the inputs it was drawn
    // from.
    const std::optional<gpu::TerminalPrimitive> first = build_pane_frame(source, nullptr, &built);
    ASSERT_TRUE(first && built) << c.what;
    // The first build itself adds glyphs to the atlas, so the inputs it reports must include that.
    // If they held the atlas as it was before, an unchanged pane would seem to have moved and
    // would be built again.
    ASSERT_EQ(pane_frame_inputs(source), built) << c.what << ": read as the build read them";
    c.change(pane, source);
    const std::optional<PaneFrameInputs> now = pane_frame_inputs(source);
    ASSERT_TRUE(now.has_value()) << c.what;
    EXPECT_EQ(*now != *built, c.moves) << c.what;
    // draws_as is the looser test: it may accept inputs that are not equal, as with a glyph added
    // by another pane.
    EXPECT_EQ(draws_as(*now, *built), c.draws_same) << c.what;
    const std::optional<gpu::TerminalPrimitive> rebuilt = build_pane_frame(source);
    ASSERT_TRUE(rebuilt) << c.what;
    // Checks the answer drawn from the inputs against two real frames. If they disagreed, a pane
    // relying on draws_as would keep a stale picture or redraw for nothing.
    EXPECT_EQ(same_picture(*rebuilt, *first), c.draws_same) << c.what << ": the picture agrees";
  }
}

// A frame underlines by the kind of the links' context alone: where they lead (the program's
// folder, read from /proc) is asked by a press or a hover, and a frame's source does not carry it.
TEST(PaneFrame, AFrameUnderlinesByTheLinksKindWithoutAskingWhereTheyLead) {
  struct Case {
    const char* what;
    pathlink::LinkContextKind kind;
    bool path_underlined;
  };
  for (const Case& c : {Case{"files and addresses", pathlink::LinkContextKind::local, true},
                        Case{"addresses only", pathlink::LinkContextKind::urls_only, false}}) {
    Pane pane;
    session::process_terminal_output(*pane.terminal, std::string_view("see notes.md"));
    PaneFrameSource source{pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true};
    source.link_kind = [&] { return c.kind; };
    std::optional<PaneFrameInputs> built;
    const std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source, nullptr, &built);
    ASSERT_TRUE(frame && built) << c.what;
    EXPECT_EQ(built->links, c.kind) << c.what;
    // The text holds a file name and no address, so with addresses only there must be no underline
    // at all. Just the presence is checked, not how many quads an underline takes.
    EXPECT_EQ(count_shading(*frame, cell::SHADING_LINK_UNDERLINE) > 0, c.path_underlined) << c.what;
  }
}

// The result points into the frame's own quads, so the frame must be kept in a variable while it
// is used. It is null when the frame draws no cursor.
const cell::Quad* cursor_quad(const gpu::TerminalPrimitive& frame) {
  const auto found = std::find_if(frame.quads.begin(), frame.quads.end(), [](const cell::Quad& q) {
    return q.flags_kind[1] == cell::SHADING_CURSOR;
  });
  return found == frame.quads.end() ? nullptr : &*found;
}

TEST(PaneFrame, AnAnchoredCursorStaysWhereItRestedWhileTheProgramParksItOnTheLastRow) {
  Pane pane;
  auto view = std::make_shared<pane_state::PaneViewState>();
  PaneFrameSource anchored{
      pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true, view};
  anchored.anchored_cursor = true;
  // The program asks for an underline cursor: a plain pane draws one, an anchored pane a bar.
  session::process_terminal_output(*pane.terminal, std::string_view("\x1b[4 qab"));
  // This build has to come before the program parks the cursor. The resting place is kept in the
  // shared view, which only the builds touch in this test.
  const auto rested = build_pane_frame(anchored);
  ASSERT_TRUE(rested && cursor_quad(*rested));
  const cell::Quad at_rest = *cursor_quad(*rested);
  EXPECT_NE(at_rest.flags_kind[0] & cell::FLAG_CURSOR_BAR, 0u);
  // Pane::frame passes neither a view nor the anchored flag, so it shows the same screen as a
  // plain pane would.
  const gpu::TerminalPrimitive underline = pane.frame(true);
  ASSERT_TRUE(cursor_quad(underline));
  EXPECT_NE(cursor_quad(underline)->flags_kind[0] & cell::FLAG_CURSOR_UNDER, 0u);

  // Column 0 of the last row: where the program parks the cursor while it repaints.
  session::process_terminal_output(*pane.terminal, std::string_view("\x1b[4;1Hrepaint\x1b[4;1H"));
  const auto parked = build_pane_frame(anchored);
  ASSERT_TRUE(parked && cursor_quad(*parked));
  EXPECT_EQ(cursor_quad(*parked)->position, at_rest.position);
  const gpu::TerminalPrimitive plain = pane.frame(true);
  ASSERT_TRUE(cursor_quad(plain));
  EXPECT_GT(cursor_quad(plain)->position[1], at_rest.position[1]) << "a plain pane shows it on the last row";

  // Anywhere else the cursor is shown where it is at once.
  session::process_terminal_output(*pane.terminal, std::string_view("\x1b[2;5H"));
  // The sequence counts from one: 2;5 is row 1, column 4. The cursor rested after "ab" on row 0,
  // column 2, so both coordinates must grow.
  const auto moved = build_pane_frame(anchored);
  ASSERT_TRUE(moved && cursor_quad(*moved));
  EXPECT_GT(cursor_quad(*moved)->position[0], at_rest.position[0]);
  EXPECT_GT(cursor_quad(*moved)->position[1], at_rest.position[1]);
}

TEST(PaneFrame, ScrolledOutputGivesTheScreensScrollsAndTheRowsItMoved) {
  Pane pane;
  // Four lines fill the screen without scrolling and leave the cursor on the last row, so each
  // line feed that follows scrolls by one.
  session::process_terminal_output(*pane.terminal, std::string_view("1\r\n2\r\n3\r\n4"));
  auto view = std::make_shared<pane_state::PaneViewState>();
  const PaneFrameSource source{
      pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9, true, view};
  // Carries rows from one build to the next. On the first build it is empty, so there are no
  // scrolls to report, yet scroll_valid is already 1.
  PaneFrameMemory memory;
  const auto before = build_pane_frame(source, &memory);
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->scrolls.empty());
  EXPECT_EQ(before->scroll_valid, 1);

  session::process_terminal_output(*pane.terminal, std::string_view("\r\n5\r\n6"));
  const auto scrolled = build_pane_frame(source, &memory);
  ASSERT_TRUE(scrolled);
  // Both line feeds scrolled the whole screen up by one row: one record of two steps.
  ASSERT_EQ(scrolled->scrolls.size(), 1u);
  // The sequence advances once for each row scrolled, not once for each record, so the two line
  // feeds move it by 2.
  EXPECT_EQ(scrolled->last_scroll_sequence, before->last_scroll_sequence + 2);
  const gpu::ScrollRecord& record = scrolled->scrolls.back();
  EXPECT_EQ(record.sequence, scrolled->last_scroll_sequence);
  EXPECT_EQ(record.steps, 2u);
  EXPECT_EQ(record.first_row, 0u);
  EXPECT_EQ(record.rows, 4u) << "the whole screen";
  EXPECT_EQ(record.delta, -1) << "up by one row";
  EXPECT_EQ(record.screen, 0);
  EXPECT_EQ(scrolled->scroll_valid, 1);
  EXPECT_EQ(scrolled->screen, 0);
  // "3" and "4" moved up two rows, taken from the last frame as they were drawn.
  for (std::size_t row : {0u, 1u}) {
    // Rows are matched by version: new row 0 names the version of old row 2, and row 1 that of old
    // row 3. The distance is two steps of -1, hence -2. A moved_from of 0 means the row was not
    // taken from the last frame.
    EXPECT_EQ(scrolled->rows[row]->moved_from, before->rows[row + 2]->version);
    EXPECT_EQ(scrolled->rows[row]->moved_rows, -2);
  }
  EXPECT_EQ(scrolled->rows[3]->moved_from, 0u) << "a new line was drawn";
  std::vector<cell::Quad> by_rows;
  // The scrolled frame is compared through its rows, flattened in order into one list of quads,
  // against the quads of a frame built without memory.
  cell::flatten_rows_into(scrolled->rows, by_rows);
  EXPECT_EQ(by_rows, build_pane_frame(source)->quads) << "the same as the frame built whole";

  {
    std::lock_guard lock(view->lock);
    // The screen itself has not changed here; the offset alone must make the scroll records
    // unusable.
    view->scroll_offset = 1;
  }
  const auto back = build_pane_frame(source, &memory);
  EXPECT_EQ(back->scroll_valid, 0) << "a view scrolled back does not move with the output";
  EXPECT_TRUE(back->scrolls.empty());
}

// A frame built over the last one from `memory` draws what a frame built whole draws.
void expect_built_over_the_last_as_whole(const PaneFrameSource& source, PaneFrameMemory& memory) {
  // The build over memory has to run first. Both use one atlas, so a whole build ahead of it would
  // already have stored the new glyphs, and grown the atlas if needed, hiding what the incremental
  // build must handle itself.
  const std::optional<gpu::TerminalPrimitive> over_last = build_pane_frame(source, &memory);
  const std::optional<gpu::TerminalPrimitive> whole = build_pane_frame(source);
  ASSERT_TRUE(over_last && whole);
  std::vector<cell::Quad> by_rows;
  cell::flatten_rows_into(over_last->rows, by_rows);
  EXPECT_EQ(by_rows, whole->quads);
}

// A key's echo builds only what it changed: each edit, built over the frame before, draws what a
// frame built whole draws, links included.
TEST(PaneFrame, EachEditBuiltOverTheFrameBeforeDrawsWhatAFrameBuiltWholeDraws) {
  // `before` is shown in a first frame that fills the memory, and `edit` is drawn over it.
  // Positions in the escape sequences count from one, so "\x1b[1;4HX" on "abcdefgh" replaces
  // column 3, the "d", and leaves glyphs on both sides to be kept.
  struct Case {
    const char* what;
    const char* before;
    const char* edit;
    // What the view shows over the screen in both frames.
    void (*view)(pane_state::PaneViewState& view) = [](pane_state::PaneViewState&) {};
  };
  const Case cases[] = {
      {"a letter typed", "$ ab", "c"},
      {"a backspace", "$ abc", "\b \b"},
      {"a wide character", "$ a", "\xe6\x97\xa5"},
      {"a letter next to a link", "see notes.md", "x"},
      {"a letter that turns a word into a path", "see notes.m", "d"},
      {"a space that ends a link", "see notes.md", "\b \b"},
      {"a letter in the last column", "\x1b[20Gx", "\by"},
      {"a letter over a coloured blank", "\x1b[41m   \x1b[m\r", "x"},
      {"a line feed that scrolls", "1\r\n2\r\n3\r\n4", "\r\n5"},
      {"a letter after glyphs reaching out of their cells", "\x1b[3m$ fjf", "f"},
      {"a letter in the middle of a row", "abcdefgh", "\x1b[1;4HX"},
      {"a letter between glyphs reaching out of their cells", "\x1b[3mfjfjfj", "\x1b[1;3Hf"},
      {"the right half of a wide character overwritten", "\xe6\x97\xa5\xe6\x9c\xac!", "\x1b[1;2Hx"},
      {"the left half of a wide character overwritten", "\xe6\x97\xa5\xe6\x9c\xac!", "\x1b[1;3Hx"},
      {"a link whose end the edit moves", "see a.md now", "\x1b[1;9Hd"},
      {"a letter inside a link", "see notes.md now", "\x1b[1;6HX"},
      {"a letter typed on an underlined word", "\x1b[4mab", "c"},
      {"a letter inside an underlined run", "\x1b[4mabcdef\x1b[m", "\x1b[1;3H\x1b[4mX"},
      {"a letter inside a coloured run", "\x1b[41mabcdef\x1b[m", "\x1b[1;3H\x1b[41mX"},
      {"an underlined letter inside a plain row", "abcdef", "\x1b[1;3H\x1b[4mX"},
      {"a letter on a coloured blank inside a plain row", "abcdef", "\x1b[1;3H\x1b[41mX"},
      {"a letter of another colour inside a coloured run", "\x1b[41mabcdef\x1b[m", "\x1b[1;3H\x1b[42mX"},
      {"the second half of a flag", "$ \xf0\x9f\x87\xba", "\xf0\x9f\x87\xb8"},
      {"a combining mark", "$ e", "\xcc\x81"},
      {"a letter in reverse video", "\x1b[?5h$ ab", "c"},
      {"a letter typed in a selection", "$ abcd", "\x1b[1;4HX",
       [](pane_state::PaneViewState& view) {
         view.selection = pane_state::PaneSelection{.anchor = {0, 1}, .head = {0, 5}};
         view.selection_screen = 0;
       }},
      {"a letter typed over a find match", "$ abcd", "\x1b[1;4HX",
       [](pane_state::PaneViewState& view) {
         // In "$ abcd" the "b" is in column 3 and the "c" in column 4, so the match ends at 5, one
         // past it. The edit replaces the "b" while the view still marks the match, and both
         // builds have to colour it alike.
         view.find = pane_state::FindState{
             .current = 0,
             .query = "bc",
             .matches = {
                 {.start_line = 0, .start_column = 3, .end_line = 0, .end_column = 5, .match_id = 1}}};
       }},
  };
  for (const Case& c : cases) {
    // The helper's assertions don't know which case is running; the trace adds its name to their
    // failures.
    SCOPED_TRACE(c.what);
    Pane pane;
    PaneFrameSource source{pane.terminal->screen(),
                           pane.raster,
                           theme::default_theme_colors(),
                           9,
                           true,
                           std::make_shared<pane_state::PaneViewState>()};
    source.link_kind = [] { return pathlink::LinkContextKind::local; };
    // The view is set before the first frame, so the edit is all that differs between the two and
    // the rows kept in memory were drawn with it.
    change_view(source, c.view);
    PaneFrameMemory memory;
    session::process_terminal_output(*pane.terminal, std::string_view(c.before));
    ASSERT_TRUE(build_pane_frame(source, &memory));
    session::process_terminal_output(*pane.terminal, std::string_view(c.edit));
    expect_built_over_the_last_as_whole(source, memory);
  }
}

// A pane's frames keep the letters they found: once the atlas holding them is made anew, before a
// frame or while one is built, the letters are found where the atlas now holds them.
TEST(PaneFrame, LettersKeptFromFramesBeforeAreFoundAgainInAnAtlasMadeAnew) {
  // The change takes the raster directly and runs with its mutex already held by the loop, so it
  // must not lock it again.
  struct Case {
    const char* what;
    void (*change)(raster::FontRaster& raster);
  };
  const Case cases[] = {
      {"the atlas grown between frames",
       [](raster::FontRaster& raster) { ASSERT_TRUE(atlas::grow_glyph_atlas(raster.atlas)); }},
      {"the atlas replaced by one that fills during the next frame",
       [](raster::FontRaster& raster) { raster.atlas = *atlas::GlyphAtlas::create(32, 32); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pane pane;
    const PaneFrameSource source{pane.terminal->screen(), pane.raster, theme::default_theme_colors(), 9,
                                 true};
    PaneFrameMemory memory;
    session::process_terminal_output(*pane.terminal, std::string_view("abcdefgh"));
    // Fills the memory with the places of "a" to "h" in the atlas as it is now; the change below
    // makes those places out of date.
    ASSERT_TRUE(build_pane_frame(source, &memory));
    {
      std::lock_guard lock(pane.raster->mutex);
      c.change(*pane.raster);
    }
    // The second row repeats the eight known letters in reverse and adds twelve new ones, twenty
    // in all. A build that trusted the kept places would draw the wrong glyphs, and in the small
    // atlas the new letters force it to grow midway, so letters placed earlier in the same build
    // have to be found again too.
    session::process_terminal_output(*pane.terminal, std::string_view("\r\nhgfedcbaijklmnopqrst"));
    expect_built_over_the_last_as_whole(source, memory);
  }
}

}  // namespace
}  // namespace velbrin::app_qt
