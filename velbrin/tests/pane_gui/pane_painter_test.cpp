// A terminal pane painted with the cell renderer into an OpenGL framebuffer on a private X
// server (Mesa's software GL): the typed text in the theme's foreground colour, the selection,
// the history scrolled back to, link underlines, and a pane's picture drawn a band of rows at a
// time.

#include "app_qt/pane_painter.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app_qt/pane_picture.h"
#include "cell_frame/cell_instances.h"
#include "fonts/font_settings.h"
#include "gl_on_private_server.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "theme/builtin_themes.h"

namespace velbrin::app_qt {
namespace {

// The framebuffer, the pictures compared with it and the flat pixel vectors share these
// dimensions, so the pixel at column x of row y from the top is at index y * kWidth + x
// throughout.
constexpr int kWidth = 320;
constexpr int kHeight = 96;

// The X server, the application and a current GL 3.3 core context with a colour framebuffer.
class PanePainterTest : public ::testing::Test {
 protected:
  // The server has to start first, because it supplies the context that the GL functions come
  // from. If it fails, the assertion returns from here with gl_ still null, which TearDown checks.
  void SetUp() override {
    ASSERT_TRUE(gl_server_.start());
    gl_ = gl_server_.gl->context->extraFunctions();
    gl_->glGenFramebuffers(1, &framebuffer_);
    gl_->glGenRenderbuffers(1, &colour_);
    gl_->glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl_->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    // An incomplete framebuffer would make painting and reading fail with GL errors, so the test
    // stops here instead of comparing meaningless pixels.
    ASSERT_EQ(gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }

  // The GL objects are deleted while the server and its context still exist, so stop() comes last.
  // A null gl_ means setup never reached the context and there is nothing to delete.
  void TearDown() override {
    if (gl_) {
      gl_->glDeleteFramebuffers(1, &framebuffer_);
      gl_->glDeleteRenderbuffers(1, &colour_);
    }
    gl_server_.stop();
  }

 public:
  // These two are public because PaneCells is not derived from the fixture and has to reach the
  // framebuffer and its pixels from outside.
  GLuint framebuffer() const { return framebuffer_; }
  std::vector<std::array<int, 3>> pixels() { return read(); }

 protected:
  // RGB bytes, top row first.
  std::vector<std::array<int, 3>> read() {
    // Four bytes a pixel make each row 1280 bytes, a multiple of GL's default pack alignment of 4,
    // so the rows arrive without padding between them.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
    // Binding again makes the read independent of whichever framebuffer the painting left bound.
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<std::array<int, 3>> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // GL returns the bottom row first, so the rows are flipped here: the top left pixel (y 0,
        // x 0) comes from byte 95 * 320 * 4 = 121600. The fourth byte, alpha, is dropped.
        const std::size_t from = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        pixels[static_cast<std::size_t>(y) * kWidth + x] = {bytes[from], bytes[from + 1], bytes[from + 2]};
      }
    }
    return pixels;
  }

  GlOnPrivateServer gl_server_;
  // Owned by the context, so it is not deleted here. It stays null until the server has started.
  QOpenGLExtraFunctions* gl_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
};

// Scales channels from 0..1 to 0..255 and rounds to the nearest, so 0.5 becomes 128. Alpha is
// ignored, to match what read() returns.
std::array<int, 3> bytes_of(const cell_frame::Rgba& colour) {
  return {static_cast<int>(std::lround(colour[0] * 255)), static_cast<int>(std::lround(colour[1] * 255)),
          static_cast<int>(std::lround(colour[2] * 255))};
}

// The largest difference in a single channel, not a sum: {10, 20, 30} and {12, 15, 30} are 5
// apart. The tolerances in these tests are therefore steps of one channel.
int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST_F(PanePainterTest, TypedTextShowsInTheForegroundOverTheBackground) {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  // Checked before the result is dereferenced and moved into the shared raster.
  ASSERT_TRUE(built.has_value());
  const std::shared_ptr<raster::FontRaster> raster = raster::share_font_raster(std::move(*built));
  const auto terminal = session::new_terminal(vt::make_locked_screen(30, 4));
  // The escape sequence counts from 1, so the text starts at the second row's first column and the
  // first row stays blank for the check below.
  session::process_terminal_output(*terminal, std::string_view("\x1b[2;1HMMMM ok"));
  const theme::ThemeTokens theme = theme::default_theme_colors();

  PanePainter painter;
  ASSERT_TRUE(painter.paint({terminal->screen(), raster, theme, 1, false},
                            gpu::RenderTarget{framebuffer_, kWidth, kHeight}));
  const auto pixels = read();
  // Both calls pass the default colour. The flag alone selects whether it resolves to the theme's
  // foreground or its background.
  const auto foreground = bytes_of(cell_frame::resolve_terminal_color(theme, vt::Color{}, true));
  const auto background = bytes_of(cell_frame::resolve_terminal_color(theme, vt::Color{}, false));
  std::uint32_t cell_height = 0;
  {
    // The resolver is read under the raster's mutex, in a scope of its own so that the lock is
    // dropped before the pixels are counted. Rounding up keeps a fractional last pixel line with
    // the first row.
    std::lock_guard lock(raster->mutex);
    cell_height = static_cast<std::uint32_t>(std::ceil(raster->resolver->metrics().cell_height));
  }
  int ink_first_row = 0;
  int ink_second_row = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The tolerance of 40 takes in nearly solid glyph pixels and leaves out the paler blends at
      // their edges. Everything below the first row goes to the second counter, which is enough
      // because the later rows have no text.
      const bool ink = distance(pixels[static_cast<std::size_t>(y) * kWidth + x], foreground) < 40;
      (static_cast<std::uint32_t>(y) < cell_height ? ink_first_row : ink_second_row) += ink;
    }
  }
  EXPECT_EQ(ink_first_row, 0) << "the first row is blank";
  EXPECT_GT(ink_second_row, 20) << "the glyphs of the second row";
  // The blank corner is the terminal's background.
  EXPECT_LT(distance(pixels[static_cast<std::size_t>(kHeight - 1) * kWidth + kWidth - 1], background), 3);
}

// A pane with the built-in font: paints its sources and counts pixels of a colour in cells.
class PaneCells {
 public:
  // Builds the raster and stores the cell size in whole pixels, which count() uses to turn cells
  // into pixel rectangles. The lock lasts to the end of the constructor, covering the read of the
  // cell size.
  explicit PaneCells(PanePainterTest& test) : test_(test) {
    const fonts::TerminalFontSettings font = fonts::boot_font_base();
    auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
    EXPECT_TRUE(built.has_value());
    raster_ = raster::share_font_raster(std::move(*built));
    std::lock_guard lock(raster_->mutex);
    cell_ = *pane_cell_pixels(*raster_);
  }

  // Built afresh from the public members at each call, so a test changes the terminal, theme or
  // view and then asks for a new source. Unlike the sources written out in the other tests, it
  // also passes the view.
  PaneFrameSource source() { return {terminal->screen(), raster_, theme, 1, false, view}; }

  // A failed assertion returns from this helper only: the calling test goes on, and pixels_ keeps
  // what the previous paint left.
  void paint(const PaneFrameSource& source) {
    ASSERT_TRUE(painter_.paint(source, gpu::RenderTarget{test_.framebuffer(), kWidth, kHeight}));
    pixels_ = test_.pixels();
  }

  // Pixels within `tolerance` of the colour in the cells [first, end) of a row.
  int count(std::uint32_t row, std::uint32_t first, std::uint32_t end, const std::array<int, 3>& colour,
            int tolerance) const {
    // With cells of 9 by 18 pixels, for example, row 1 and cells 0 to 4 cover x 0 to 35 and y 18
    // to 35. Rows are not clamped, so the row asked for must lie within kHeight.
    int found = 0;
    // The grid may be wider than the framebuffer. Without the clamp, x would run past the right
    // edge and into the next pixel row of the flat vector.
    const std::uint32_t right = std::min<std::uint32_t>(end * cell_.width, kWidth);
    for (std::uint32_t y = row * cell_.height; y < (row + 1) * cell_.height; ++y) {
      for (std::uint32_t x = first * cell_.width; x < right; ++x) {
        found += distance(pixels_[static_cast<std::size_t>(y) * kWidth + x], colour) <= tolerance;
      }
    }
    return found;
  }
  int cell_area() const { return static_cast<int>(cell_.width * cell_.height); }

  theme::ThemeTokens theme = theme::default_theme_colors();
  std::shared_ptr<session::Terminal> terminal = session::new_terminal(vt::make_locked_screen(24, 3));
  std::shared_ptr<pane_state::PaneViewState> view = std::make_shared<pane_state::PaneViewState>();

 private:
  // The pane borrows the fixture, so it must be a local of the test body. That also destroys
  // painter_ before TearDown stops the server.
  PanePainterTest& test_;
  std::shared_ptr<raster::FontRaster> raster_;
  CellPixels cell_;
  // One painter serves every paint of the pane, so a second paint also shows whether anything of
  // the first frame lingers.
  PanePainter painter_;
  std::vector<std::array<int, 3>> pixels_;
};

std::array<int, 3> token_bytes(const theme::ThemeTokens& theme, theme::ThemeSlot slot) {
  const theme::ThemeColor colour = theme.color(slot);
  return bytes_of({colour.r, colour.g, colour.b, colour.a});
}

TEST_F(PanePainterTest, TheSelectionIsHighlightedOnTheGridItWasMadeOn) {
  PaneCells pane(*this);
  session::process_terminal_output(*pane.terminal, std::string_view("\x1b[2;1HMMMM ok"));
  const auto selection = token_bytes(pane.theme, theme::ThemeSlot::selection);
  pane.paint(pane.source());
  // The baseline: the selection colour does not occur in these cells by itself, so pixels counted
  // later come from the highlight.
  EXPECT_EQ(pane.count(1, 0, 4, selection, 2), 0);

  struct Case {
    std::uint8_t grid;  // 0 primary (shown), 1 alternate
    bool drawn;
  };
  // Both cases set the same cells and differ only in the grid. As the drawn case runs first, the
  // second also shows that the earlier highlight goes away.
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    {
      // The view is changed under its lock, in a scope that ends before the paint, so the paint
      // does not run with the lock held.
      std::lock_guard lock(pane.view->lock);
      // The head is exclusive: from column 0 to 4 of row 1 selects columns 0 to 3, the four
      // letters M.
      pane.view->selection = pane_state::PaneSelection{.anchor = {1, 0}, .head = {1, 4}};
      pane.view->selection_screen = c.grid;
    }
    pane.paint(pane.source());
    const int highlighted = pane.count(1, 0, 4, selection, 2);
    if (c.drawn) {
      // The glyphs cover part of the highlight, so only a third of the area is required: with 9 by
      // 18 cells, more than 216 of 648 pixels.
      EXPECT_GT(highlighted, 4 * pane.cell_area() / 3) << "the four selected cells' backgrounds";
      EXPECT_EQ(pane.count(1, 4, 24, selection, 2), 0) << "the selection ends at its head";
      EXPECT_EQ(pane.count(0, 0, 24, selection, 2), 0);
    } else {
      EXPECT_EQ(highlighted, 0);
    }
  }
}

TEST_F(PanePainterTest, AViewScrolledBackDrawsTheHistoryRows) {
  PaneCells pane(*this);
  // "XXXX" leaves the three-row screen into the history, three lines back.
  session::process_terminal_output(*pane.terminal, std::string_view("XXXX\r\n\n\n\n\n"));
  const auto foreground = bytes_of(cell_frame::resolve_terminal_color(pane.theme, vt::Color{}, true));
  pane.paint(pane.source());
  EXPECT_EQ(pane.count(0, 0, 24, foreground, 40), 0) << "the live screen is blank";

  std::size_t history = 0;
  {
    const auto& screen = pane.terminal->screen();
    std::lock_guard lock(screen->mutex);
    history = screen->screen.primary_scrollback.size();
  }
  // Five line feeds follow the text. Two take the cursor to the last of the three rows, and the
  // other three each push a line into the history: "XXXX" and two blank ones.
  ASSERT_EQ(history, 3u);
  {
    std::lock_guard lock(pane.view->lock);
    // An offset equal to the history's length puts its oldest line at the top. With three rows on
    // the screen, the view then holds history lines only.
    pane.view->scroll_offset = 3;
  }
  pane.paint(pane.source());
  EXPECT_GT(pane.count(0, 0, 4, foreground, 40), 20) << "the oldest history line at the top";
  EXPECT_EQ(pane.count(0, 4, 24, foreground, 40), 0);
  EXPECT_EQ(pane.count(1, 0, 24, foreground, 40), 0);
}

TEST_F(PanePainterTest, LinksAreUnderlinedOnlyWithALinkKind) {
  PaneCells pane(*this);
  session::process_terminal_output(*pane.terminal, std::string_view("go https://ex.com/a now"));
  const auto underline = token_bytes(pane.theme, theme::ThemeSlot::text_muted);
  PaneFrameSource plain = pane.source();
  pane.paint(plain);
  // Blended glyph edges can happen to match the muted colour, so the counts without a link kind
  // serve as the baseline. The URL has 16 characters, starting at column 3, hence cells 3 to 19.
  const int link_without = pane.count(0, 3, 19, underline, 2);
  const int words_without = pane.count(0, 0, 2, underline, 2);

  PaneFrameSource linked = pane.source();
  // The callback is the only difference from the plain source, so any additional muted pixels come
  // from the link.
  linked.link_kind = [] { return pathlink::LinkContextKind::urls_only; };
  pane.paint(linked);
  // The margin asks for more than two additional pixels per URL cell on average, which leaves room
  // for the gaps between dashes.
  EXPECT_GT(pane.count(0, 3, 19, underline, 2), link_without + 16 * 2) << "a dashed line under the URL";
  EXPECT_EQ(pane.count(0, 0, 2, underline, 2), words_without) << "plain words are not underlined";
}

// Whatever the height of the band the picture is drawn in, it is the pane painted whole, and
// after more output the rows drawn again leave it the new frame painted whole: drawn through GL,
// or (on this software GL) painted straight into memory.
TEST_F(PanePainterTest, APictureDrawnBandByBandIsThePanePaintedWhole) {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  ASSERT_TRUE(built.has_value());
  const std::shared_ptr<raster::FontRaster> raster = raster::share_font_raster(std::move(*built));
  const theme::ThemeTokens theme = theme::default_theme_colors();
  // The first output sets background, bold, underline and inverse attributes. The second writes
  // over the second row and fills the fourth, leaving the first and third as they were, so that
  // only part of the picture has to be drawn again.
  const std::vector<std::string_view> outputs = {
      "\x1b[41mred\x1b[0m plain \x1b[1;4mbold underlined\x1b[0m\r\nline two gy|\r\n\x1b[7minverse\x1b[0m",
      "\x1b[2;6H\x1b[32mgreen over two\x1b[0m\x1b[4;1Hlast row"};
  // The heights cover a single row, bands that do not divide the picture evenly, and the whole
  // picture. Seven rows give 13 full bands and a last one of 5; forty give 40, 40 and 16.
  for (const auto& [band_rows, in_memory] :
       std::vector<std::pair<std::uint32_t, bool>>{{1u, false},
                                                   {7u, false},
                                                   {40u, false},
                                                   {std::uint32_t{kHeight}, false},
                                                   {1u, true},
                                                   {std::uint32_t{kHeight}, true}}) {
    SCOPED_TRACE(testing::Message() << "band of " << band_rows << " rows"
                                    << (in_memory ? ", in memory" : ""));
    // Each case begins with a new terminal, frame memory, painters and picture, so its first step
    // really is a first frame.
    const auto terminal = session::new_terminal(vt::make_locked_screen(30, 4));
    PaneFrameMemory memory;
    PanePainter whole;
    // In memory as the window's pictures are drawn: over a target that keeps its frames.
    PanePainter banded(gpu::PipelineOptions{.target_keeps_frames = in_memory});
    // The band is given as a number of bytes, four to a pixel: 7 rows are 7 * 320 * 4 = 8960
    // bytes.
    PanePicture picture(std::size_t{band_rows} * kWidth * sizeof(std::uint32_t));
    ASSERT_TRUE(picture.resize(QSize(kWidth, kHeight)));
    for (std::size_t step = 0; step < outputs.size(); ++step) {
      session::process_terminal_output(*terminal, outputs[step]);
      // Both painters get this same frame, so a difference in the pixels can come only from the
      // way it was painted.
      const std::optional<gpu::TerminalPrimitive> frame =
          build_pane_frame({terminal->screen(), raster, theme, 1, false}, &memory);
      ASSERT_TRUE(frame.has_value());
      ASSERT_TRUE(whole.paint(*frame, gpu::RenderTarget{framebuffer_, kWidth, kHeight}));
      const auto expected = read();

      // Called once per frame, before any of its bands is drawn or painted. The last argument is
      // false at the first step, when the picture holds no earlier frame to build on.
      const PanePainter::Repainted drawn = banded.prepare(*frame, kWidth, kHeight, step > 0);
      ASSERT_TRUE(drawn.drawn);
      // No rows in the result stands for the whole picture.
      const gpu::ChangedRows rows = drawn.rows.value_or(gpu::ChangedRows{0, kHeight});
      if (step > 0) {
        EXPECT_LT(rows.end - rows.first, static_cast<std::uint32_t>(kHeight)) << "only changed rows";
      }
      int painted_bands = 0;
      std::vector<gpu::ChangedRows> drawn_bands;
      // Left empty, this makes the picture draw its bands through the GL callback.
      PaintRows paint;
      if (in_memory) {
        paint = [&](const gpu::CpuRows& band) {
          // The result goes back to the picture, which learns from it whether the band was
          // painted. Adding the bool counts only the bands that were.
          const bool painted = banded.paint_rows(*frame, band);
          painted_bands += painted;
          return painted;
        };
      }
      picture.draw(
          rows.first, rows.end,
          [&](const gpu::RenderTarget& band, gpu::ChangedRows band_rows_drawn) {
            drawn_bands.push_back(band_rows_drawn);
            banded.draw_rows(*frame, band, band_rows_drawn);
          },
          paint);
      // This pane's whole picture fits one band of the memory it is painted into.
      if (in_memory) {
        // This holds in the case of a one-row band too: that height limits what GL draws, not what
        // is painted in memory.
        EXPECT_EQ(painted_bands, 1);
        EXPECT_TRUE(drawn_bands.empty());
      } else {
        // Drawn instead: the rows asked for (the whole picture at first), a band at a time, in
        // order, each no taller than the band.
        const gpu::ChangedRows asked = step == 0 ? gpu::ChangedRows{0, kHeight} : rows;
        ASSERT_FALSE(drawn_bands.empty());
        // Each band must begin where the one before it ended, and the last must end at the last
        // row asked for. Together that rules out gaps, overlaps and rows outside the range.
        std::uint32_t next = asked.first;
        for (const gpu::ChangedRows& band : drawn_bands) {
          EXPECT_EQ(band.first, next);
          EXPECT_GT(band.end, band.first);
          EXPECT_LE(band.end - band.first, band_rows);
          next = band.end;
        }
        EXPECT_EQ(next, asked.end);
      }
      // Painted in memory, the subpixel maths may round the other way from the driver's, which
      // orders its float operations its own way: one step in a channel, in a rare pixel.
      int differing = 0, off_by_one = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          // The image counts rows from the top, as read() does, so the two share the same index.
          const QRgb shown = picture.image().pixel(x, y);
          const int d = distance({qRed(shown), qGreen(shown), qBlue(shown)},
                                 expected[static_cast<std::size_t>(y) * kWidth + x]);
          // Drawn through GL, the picture must match exactly. In memory, a difference of 1 is let
          // through here and limited below to 30 of the 30720 pixels.
          differing += d > (in_memory ? 1 : 0);
          off_by_one += d == 1;
        }
      }
      EXPECT_EQ(differing, 0) << "after output " << step;
      EXPECT_LE(off_by_one, kWidth * kHeight / 1000) << "after output " << step;
    }
  }
}

// A change taller than the memory rows are read back into, as a flood of output makes on a large
// pane, is still painted in memory, one band of that memory at a time, and shows what GL draws.
TEST_F(PanePainterTest, AWholeTallPaneIsPaintedInMemoryBandByBand) {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  ASSERT_TRUE(built.has_value());
  const std::shared_ptr<raster::FontRaster> raster = raster::share_font_raster(std::move(*built));
  const theme::ThemeTokens theme = theme::default_theme_colors();
  const auto terminal = session::new_terminal(vt::make_locked_screen(30, 60));
  std::string output;
  for (int line = 0; line < 60; ++line)
    output += "\x1b[3" + std::to_string(line % 8) + "mline " + std::to_string(line) + " gy|@#%&*!?\r\n";
  session::process_terminal_output(*terminal, output);
  PaneFrameMemory memory;
  const std::optional<gpu::TerminalPrimitive> frame =
      build_pane_frame({terminal->screen(), raster, theme, 1, false}, &memory);
  ASSERT_TRUE(frame.has_value());
  // A megabyte of picture: several bands of the memory rows are read back into.
  const QSize pixels(kWidth, 1024 * 1024 / (4 * kWidth));

  // Paints the frame into a new picture of 320 by 819 pixels with a new painter. The two calls
  // differ only in whether rows may be painted in memory, so their images can be compared
  // directly.
  const auto picture_of = [&](bool in_memory, int& painted_bands, int& drawn_bands) {
    PanePainter painter(gpu::PipelineOptions{.target_keeps_frames = true});
    auto picture = std::make_unique<PanePicture>();
    EXPECT_TRUE(picture->resize(pixels));
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    // Nothing has been painted yet, so no earlier frame is claimed and the draw below covers the
    // full height.
    EXPECT_TRUE(painter.prepare(*frame, width, height, false).drawn);
    PaintRows paint;
    if (in_memory) {
      paint = [&](const gpu::CpuRows& band) {
        const bool painted = painter.paint_rows(*frame, band);
        painted_bands += painted;
        return painted;
      };
    }
    picture->draw(
        0, height,
        [&](const gpu::RenderTarget& band, gpu::ChangedRows rows) {
          ++drawn_bands;
          painter.draw_rows(*frame, band, rows);
        },
        paint);
    // A deep copy, because the picture and its pixels are gone once the lambda returns.
    QImage image = picture->image().copy();
    // The picture and the painter give up their GL objects explicitly while the context is still
    // current.
    picture->release_gl();
    painter.release();
    return image;
  };
  int gl_painted = 0, gl_drawn = 0, painted = 0, drawn = 0;
  const QImage through_gl = picture_of(false, gl_painted, gl_drawn);
  const QImage in_memory = picture_of(true, painted, drawn);
  EXPECT_GT(gl_drawn, 0);
  // More than one band shows that the picture really exceeds the memory for a single band;
  // otherwise the test would not exercise the split.
  EXPECT_GT(painted, 1) << "band by band";
  EXPECT_EQ(drawn, 0) << "nothing left to GL";
  int differing = 0, off_by_one = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb a = through_gl.pixel(x, y), b = in_memory.pixel(x, y);
      const int d = distance({qRed(a), qGreen(a), qBlue(a)}, {qRed(b), qGreen(b), qBlue(b)});
      differing += d > 1;
      off_by_one += d == 1;
    }
  }
  EXPECT_EQ(differing, 0);
  // One in a thousand of 320 * 819 pixels allows 262 that are off by one.
  EXPECT_LE(off_by_one, pixels.width() * pixels.height() / 1000);
}

// Typed keys change a cell or two of a row: only their columns are painted, straight into the
// picture, and after every key the picture is still the pane painted whole.
TEST_F(PanePainterTest, APicturePaintedOnlyInTheColumnsEachKeyChangedIsThePanePaintedWhole) {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  ASSERT_TRUE(built.has_value());
  const std::shared_ptr<raster::FontRaster> raster = raster::share_font_raster(std::move(*built));
  const theme::ThemeTokens theme = theme::default_theme_colors();
  struct Key {
    std::string_view output;
    const char* what;
    bool near = true;  // the change lies in a few neighbouring cells (a far cursor jump spans more)
  };
  // The order matters, since each output acts on the text and cursor left by those before it. The
  // last one, for example, erases cells 2 to 7 of the first row, where the letters and the
  // two-cell wide character were typed, so its change is still a near one.
  const std::vector<Key> keys = {
      {"$ ", "a prompt"},
      {"e", "a letter"},
      {"c", "the next letter"},
      {"\x1b[31mh\x1b[0m", "a coloured letter"},
      {"\x1b[4mo\x1b[0m", "an underlined letter"},
      {"\b \b", "a rub-out"},
      {"\x1b[7mW\x1b[0m", "an inverse letter"},
      {"\xe6\x97\xa5", "a wide character"},
      {"\x1b[1;1H", "the cursor moved to the start", false},
      {"\x1b[3;20Hfar", "text in another row", false},
      {"\x1b[2;5H\x1b[44m \x1b[0m", "a coloured background", false},
      {"\x1b[1;3H\x1b[K", "the row erased from the cursor"},
  };
  const auto terminal = session::new_terminal(vt::make_locked_screen(30, 4));
  PaneFrameMemory memory;
  PanePainter whole;
  // This painter and the picture live through all the keys, so a cell left stale by one key also
  // shows up in the comparisons after later ones. The other painter repaints the full framebuffer
  // each time as the reference.
  PanePainter banded(gpu::PipelineOptions{.target_keeps_frames = true});
  PanePicture picture;
  ASSERT_TRUE(picture.resize(QSize(kWidth, kHeight)));
  // The first picture, drawn whole, then one key at a time over it.
  for (std::size_t step = 0; step <= keys.size(); ++step) {
    if (step > 0) session::process_terminal_output(*terminal, keys[step - 1].output);
    SCOPED_TRACE(step > 0 ? keys[step - 1].what : "the first picture");
    const std::optional<gpu::TerminalPrimitive> frame =
        build_pane_frame({terminal->screen(), raster, theme, 1, true}, &memory);
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(whole.paint(*frame, gpu::RenderTarget{framebuffer_, kWidth, kHeight}));
    const auto expected = read();

    const PanePainter::Repainted drawn = banded.prepare(*frame, kWidth, kHeight, step > 0);
    ASSERT_TRUE(drawn.drawn);
    const gpu::ChangedRows rows = drawn.rows.value_or(gpu::ChangedRows{0, kHeight});
    int drawn_bands = 0;
    // The changed columns are passed along with the rows, so the picture keeps its earlier pixels
    // outside them. A column range that is too narrow would therefore show up as a difference
    // below.
    picture.draw(
        rows.first, rows.end,
        [&](const gpu::RenderTarget& band, gpu::ChangedRows band_rows) {
          ++drawn_bands;
          banded.draw_rows(*frame, band, band_rows);
        },
        [&](const gpu::CpuRows& band) { return banded.paint_rows(*frame, band); }, drawn.columns);
    if (step > 0) {
      // Asserted before the columns are dereferenced. The first picture is exempt because it has
      // no earlier frame to compare with.
      ASSERT_TRUE(drawn.columns.has_value()) << "the changed columns are known";
      if (keys[step - 1].near) {
        // The limit is a quarter of the width, 80 pixels. Keys marked as not near skip it, because
        // the cursor's old and new places can lie far apart.
        EXPECT_LT(drawn.columns->end - drawn.columns->first, static_cast<std::uint32_t>(kWidth / 4))
            << "only the changed cells' columns";
      }
      EXPECT_EQ(drawn_bands, 0) << "painted in memory, not drawn";
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const QRgb shown = picture.image().pixel(x, y);
        differing += distance({qRed(shown), qGreen(shown), qBlue(shown)},
                              expected[static_cast<std::size_t>(y) * kWidth + x]) > 1;
        // Alpha needs a check of its own because read() drops it: a pixel with the right colour
        // that is not opaque would otherwise pass.
        differing += qAlpha(shown) != 255;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace velbrin::app_qt
