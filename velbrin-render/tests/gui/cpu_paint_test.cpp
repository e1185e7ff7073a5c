// Rows of a pane painted in memory against the same rows drawn through GL on Mesa llvmpipe, pixel
// by pixel: a table of changes over a shell prompt, from a key to every row, in both blend variants.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gl_test_context.h"
#include "test_colours.h"
#include "test_frame.h"

namespace velbrin::testing_gl {
namespace {

constexpr Color kGreen = rgb(80, 220, 100);
constexpr Color kBlue = rgb(90, 140, 255);
constexpr uint32_t kRows = 3, kCols = 16;
constexpr uint64_t kPane = 7;
constexpr std::u32string_view kPrompt = U"me@box:~$ ";

// A shell's prompt in colour with a block cursor after it.
TestScreen prompt_screen() {
  TestScreen s(kRows, kCols);
  for (auto& c : s.cells) c.fg = kFg, c.bg = kBg;
  s.background = kBg;
  s.write(0, 0, kPrompt.substr(0, 6), kGreen, kBg);
  s.write(0, 6, kPrompt.substr(6), kBlue, kBg);
  s.write(1, 0, U"ok", kFg, kBg);
  s.cursor = TestCursor{0, static_cast<uint32_t>(kPrompt.size()), cell::FLAG_CURSOR_BLOCK, kOrange};
  return s;
}

// Every channel of a picture word (blue in the low byte, alpha in the high one).
Rgba channels(uint32_t word) {
  return {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word),
          static_cast<uint8_t>(word >> 24)};
}

int largest_difference(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

struct Change {
  std::string name;
  std::function<void(TestScreen&)> screen;                                 // the screen after it
  std::function<void(gpu::TerminalPrimitive&, uint32_t, uint32_t)> quads;  // quads added (cell w, h)
};

cell::Quad decoration(uint32_t col, uint32_t row, uint32_t w, uint32_t h, cell::DecorationStyle style) {
  cell::Quad q;
  q.position = {static_cast<int32_t>(col * w), static_cast<int32_t>(row * h + h - 3)};
  q.size = {3 * w, 3};
  q.color = kRed;
  q.flags_kind = {cell::decoration_flags(style), cell::SHADING_DECORATION};
  return q;
}

std::vector<Change> changes() {
  const auto col = static_cast<uint32_t>(kPrompt.size());
  auto typed = [col](TestScreen& s, std::u32string_view text) {
    s.write(0, col, text, kFg, kBg);
    s.cursor->col = col + static_cast<uint32_t>(text.size());
  };
  return {
      {"an echoed key moves the block cursor", [=](TestScreen& s) { typed(s, U"l"); }, {}},
      {"two keys", [=](TestScreen& s) { typed(s, U"ls"); }, {}},
      {"a coloured key on its own background",
       [=](TestScreen& s) {
         typed(s, U"x");
         s.at(0, col).fg = kRed;
         s.at(0, col).bg = kBlue;
       },
       {}},
      {"an inverse cell", [=](TestScreen& s) { s.at(1, 0).inverse = true; }, {}},
      {"a wide character",
       [=](TestScreen& s) {
         s.at(0, col) = TestCell{U'中', kFg, kBg, false, false, false, true};
         s.cursor->col = col + 2;
       },
       {}},
      {"block elements",
       [=](TestScreen& s) {
         s.at(1, 3) = TestCell{U'█', kGreen, kBg};
         s.at(1, 4) = TestCell{U'▀', kRed, kBlue};
       },
       {}},
      {"underline and link",
       [=](TestScreen& s) {
         s.write(1, 3, U"link", kBlue, kBg);
         for (uint32_t c = 3; c < 7; ++c) s.at(1, c).underline = s.at(1, c).link = true;
       },
       {}},
      {"every row rewritten, as a flood of output leaves the pane",
       [](TestScreen& s) {
         s.write(0, 0, U"int main(void) {", kFg, kBg);
         s.write(1, 0, U"  return {1, 2};", kGreen, kBg);
         s.write(2, 0, U"} // gyp|@#%&*!?", kBlue, kBg);
         s.cursor = TestCursor{2, kCols - 1, cell::FLAG_CURSOR_BLOCK, kOrange};
       },
       {}},
      {"letters in more colours than the painter keeps blends of, each met again",
       [](TestScreen& s) {
         for (uint32_t row = 0; row < kRows; ++row) {
           for (uint32_t c = 0; c < kCols; ++c) {
             const float hue = static_cast<float>((c + row * 5) % 11) / 11.0f;
             s.at(row, c) = TestCell{U"gyp|@#%&*!?Wm" [c % 13], { hue, 1.0f - hue, 0.5f, 1.0f }, kBg};
           }
         }
       },
       {}},
      {"underline cursor", [=](TestScreen& s) { s.cursor->shape = cell::FLAG_CURSOR_UNDER; }, {}},
      {"no cursor", [=](TestScreen& s) { s.cursor.reset(); }, {}},
      {"a translucent cursor",
       [=](TestScreen& s) {
         s.cursor->color = {1.0f, 0.5f, 0.0f, 0.5f};
       },
       {}},
      {"double, dotted, dashed and solid lines",
       {},
       [](gpu::TerminalPrimitive& f, uint32_t w, uint32_t h) {
         f.quads.push_back(decoration(0, 1, w, h, cell::DECORATION_DOUBLE));
         f.quads.push_back(decoration(3, 1, w, h, cell::DECORATION_DOTTED));
         f.quads.push_back(decoration(6, 1, w, h, cell::DECORATION_DASHED));
         f.quads.push_back(decoration(9, 1, w, h, cell::DECORATION_SOLID));
       }},
  };
}

class CpuPaintTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    context_ = GlTestContext::get();
    ASSERT_NE(context_, nullptr) << "no GL 3.3 core context";
    gpu::PipelineOptions options;
    options.force_grayscale = !GetParam();
    options.target_keeps_frames = true;
    pipeline_ = gpu::TerminalPipeline::create(options);
    ASSERT_TRUE(pipeline_);
    ASSERT_TRUE(pipeline_->software_rasterizer()) << "the tests' context is Mesa's software renderer";
    raster_ = make_font_raster(12.0f,
                               GetParam() ? raster::CoverageMode::Subpixel : raster::CoverageMode::Grayscale);
    ASSERT_TRUE(raster_->resolver);
    geometry_ = cell_geometry(*raster_);
    width_ = kCols * geometry_.width;
    height_ = kRows * geometry_.height;
  }

  gpu::TerminalPrimitive frame_after(const Change& change) {
    TestScreen s = prompt_screen();
    if (change.screen) change.screen(s);
    gpu::TerminalPrimitive frame = build_frame(s, *raster_, kPane);
    if (change.quads) change.quads(frame, geometry_.width, geometry_.height);
    return frame;
  }

  void prepare(const gpu::TerminalPrimitive& frame, gpu::Bounds bounds = {}) {
    if (bounds.width == 0) bounds = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    pipeline_->prepare(frame, bounds, {width_, height_, 1.0f});
  }

  // Rows [first, end) of the prepared frame drawn through GL as a pane's painter draws them
  // (cleared to the background first), read back top row first.
  std::vector<Rgba> draw_through_gl(const gpu::TerminalPrimitive& frame, OffscreenTarget& target,
                                    uint32_t first, uint32_t end, gpu::TerminalPipeline* through = nullptr) {
    gpu::TerminalPipeline& pipeline = through != nullptr ? *through : *pipeline_;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, static_cast<GLint>(height_ - end), static_cast<GLsizei>(width_),
              static_cast<GLsizei>(end - first));
    glClearColor(frame.background[0], frame.background[1], frame.background[2], frame.background[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const gpu::RenderTarget into{target.framebuffer(), width_, height_};
    const gpu::ClipRect clip{0, first, width_, end - first};
    if (!pipeline.draw(frame, into, clip)) pipeline.render(frame, into, clip);
    std::vector<Rgba> all = target.read();
    return {all.begin() + std::ptrdiff_t{first} * width_, all.begin() + std::ptrdiff_t{end} * width_};
  }

  // Pixels of the prepared frame that `late` draws otherwise than the fixture's renderer, each
  // through GL into a target of its own.
  std::size_t pixels_drawn_unlike(const gpu::TerminalPrimitive& frame, gpu::TerminalPipeline& late) {
    OffscreenTarget early_target(width_, height_), late_target(width_, height_);
    const std::vector<Rgba> drawn = draw_through_gl(frame, early_target, 0, height_);
    const std::vector<Rgba> drawn_late = draw_through_gl(frame, late_target, 0, height_, &late);
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) unlike += largest_difference(drawn[i], drawn_late[i]) != 0;
    return unlike;
  }

  // The same rows painted in memory (top row first), over words that hold something else.
  std::optional<std::vector<uint32_t>> paint(const gpu::TerminalPrimitive& frame, uint32_t first,
                                             uint32_t end) {
    std::vector<uint32_t> words(std::size_t{end - first} * width_, 0xdeadbeef);
    if (!pipeline_->paint_rows_in_memory(frame, {words.data(), width_, width_, first, end}))
      return std::nullopt;
    return words;
  }

  // Paints rows [first, end) both ways over the prompt's picture and compares them.
  void expect_same_rows(const Change& change, uint32_t first, uint32_t end) {
    SCOPED_TRACE(change.name + ", rows " + std::to_string(first) + " to " + std::to_string(end));
    OffscreenTarget target(width_, height_);
    const gpu::TerminalPrimitive before = build_frame(prompt_screen(), *raster_, kPane);
    prepare(before);
    draw_through_gl(before, target, 0, height_);
    const gpu::TerminalPrimitive after = frame_after(change);
    prepare(after);
    const std::vector<Rgba> drawn = draw_through_gl(after, target, first, end);
    const std::optional<std::vector<uint32_t>> painted = paint(after, first, end);
    ASSERT_TRUE(painted) << "the change is painted in memory";
    int worst = 0;
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const int d = largest_difference(drawn[i], channels((*painted)[i]));
      worst = std::max(worst, d);
      unlike += d != 0;
    }
    // The subpixel maths may round the other way from the driver's, which orders its float
    // operations its own way: one step in a channel, in a rare pixel.
    EXPECT_LE(worst, 1) << unlike << " of " << drawn.size() << " pixels differ";
    EXPECT_LE(unlike, drawn.size() / 1000) << "pixels that differ by one step";
    // Ink: the rows are not all background (a painter that draws nothing would pass above only
    // if GL drew nothing too).
    const Rgba background = to_rgba(kBg);
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Rgba& p) {
      return largest_difference({p.r, p.g, p.b, 255}, {background.r, background.g, background.b, 255}) > 8;
    }));
  }

  // A renderer that starts without GL, in the fixture's blend variant; the option alone keeps its
  // panes from surfaces of their own.
  std::unique_ptr<gpu::TerminalPipeline> late_renderer() const {
    gpu::PipelineOptions options;
    options.force_grayscale = !GetParam();
    options.gl_when_needed = true;
    return gpu::TerminalPipeline::create(options);
  }

  gpu::Bounds whole() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }
  gpu::Viewport viewport() const { return {width_, height_, 1.0f}; }

  // An empty atlas of the same size, as a full one at its largest is renewed: frames built
  // before it are stale.
  void reset_atlas() {
    std::lock_guard lock(raster_->mutex);
    auto renewed = atlas::GlyphAtlas::create(raster_->atlas.width(), raster_->atlas.height());
    ASSERT_TRUE(renewed);
    raster_->atlas = std::move(*renewed);
  }

  void TearDown() override {
    if (context_ != nullptr) context_->set_current(true);
  }

  GlTestContext* context_ = nullptr;
  std::unique_ptr<gpu::TerminalPipeline> pipeline_;
  std::shared_ptr<raster::FontRaster> raster_;
  CellGeometry geometry_;
  uint32_t width_ = 0, height_ = 0;
};

TEST_P(CpuPaintTest, ChangesPaintTheSamePixelsAsGl) {
  for (const Change& change : changes()) {
    expect_same_rows(change, 0, height_);
    // Rows that begin and end inside cells: glyphs and lines cut at the band's edges.
    expect_same_rows(change, geometry_.height / 2, geometry_.height * 2 - 1);
  }
}

TEST_P(CpuPaintTest, RowsKeptBottomUpGetTheSamePixels) {
  const gpu::TerminalPrimitive frame = frame_after(changes().front());
  prepare(frame);
  const std::optional<std::vector<uint32_t>> top_down = paint(frame, 0, height_);
  ASSERT_TRUE(top_down);
  std::vector<uint32_t> bottom_up(std::size_t{width_} * height_, 0);
  const gpu::CpuRows rows{bottom_up.data() + std::size_t{height_ - 1} * width_, -std::ptrdiff_t{width_},
                          width_, 0, height_};
  ASSERT_TRUE(pipeline_->paint_rows_in_memory(frame, rows));
  for (uint32_t y = 0; y < height_; ++y) {
    const auto* from = top_down->data() + std::size_t{y} * width_;
    const auto* to = bottom_up.data() + std::size_t{height_ - 1 - y} * width_;
    ASSERT_TRUE(std::equal(from, from + width_, to)) << "row " << y;
  }
}

// Painted opaque, as the pane's picture is, each word is the same paint with its alpha made whole,
// over a translucent background (the rows below the cells show it) whose blends leave words that
// are not.
TEST_P(CpuPaintTest, PaintedOpaqueIsThePaintWithItsAlphaMadeWhole) {
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.name);
    gpu::TerminalPrimitive frame = frame_after(change);
    frame.background[3] = 0.5f;
    prepare(frame);
    const uint32_t first = geometry_.height / 2, end = height_ + geometry_.height;
    std::vector<uint32_t> plain(std::size_t{end - first} * width_, 0xdeadbeef);
    ASSERT_TRUE(pipeline_->paint_rows_in_memory(frame, {plain.data(), width_, width_, first, end}));
    std::vector<uint32_t> opaque(plain.size(), 0xdeadbeef);
    gpu::CpuRows rows{opaque.data(), width_, width_, first, end};
    rows.opaque = true;
    ASSERT_TRUE(pipeline_->paint_rows_in_memory(frame, rows));
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](uint32_t w) { return w >> 24 != 0xff; }));
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(opaque[i], plain[i] | 0xff000000u) << "word " << i;
  }
}

// What the painter does not cover is left to GL, the rows untouched.
TEST_P(CpuPaintTest, WhatThePainterDoesNotCoverIsLeftToGl) {
  const uint32_t w = geometry_.width, h = geometry_.height;
  struct Decline {
    std::string name;
    std::function<void(gpu::TerminalPrimitive&)> frame;
    gpu::Bounds bounds;
  };
  const gpu::Bounds whole{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  const std::vector<Decline> declines = {
      {"a curly line",
       [&](gpu::TerminalPrimitive& f) { f.quads.push_back(decoration(0, 0, w, h, cell::DECORATION_CURLY)); },
       whole},
      {"a scaled pane", [](gpu::TerminalPrimitive& f) { f.uniforms.gamma_params[1] = 2.0f; }, whole},
      {"a pane not at the picture's corner", {}, {0, 4, whole.width, whole.height - 4}},
  };
  for (const Decline& decline : declines) {
    SCOPED_TRACE(decline.name);
    gpu::TerminalPrimitive frame = build_frame(prompt_screen(), *raster_, kPane);
    if (decline.frame) decline.frame(frame);
    prepare(frame, decline.bounds);
    std::vector<uint32_t> words(std::size_t{width_} * height_, 0xdeadbeef);
    EXPECT_FALSE(pipeline_->paint_rows_in_memory(frame, {words.data(), width_, width_, 0, height_}));
    EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](uint32_t x) { return x == 0xdeadbeef; }));
  }
  // The same frame without them is painted.
  const gpu::TerminalPrimitive plain = build_frame(prompt_screen(), *raster_, kPane);
  prepare(plain);
  EXPECT_TRUE(paint(plain, 0, height_));
}

// A renderer started without GL (as a native surface's is until a frame needs GL), with no context
// current until its start, paints what one started with GL paints, following the atlas as glyphs
// come and as it is reset, its upload generation moving as the other's; started then, it draws what
// it declines to paint (a curly line) as the other draws it.
TEST_P(CpuPaintTest, ARendererStartedWithoutGlPaintsAndDrawsAsOneStartedWithIt) {
  ASSERT_TRUE(context_->set_current(false));
  const std::unique_ptr<gpu::TerminalPipeline> late = late_renderer();
  ASSERT_TRUE(late);
  EXPECT_TRUE(late->software_rasterizer());
  EXPECT_EQ(late->dual_source(), pipeline_->dual_source());
  std::vector<Change> steps = changes();
  steps.push_back({"the atlas reset", {}, {}});
  for (const Change& change : steps) {
    SCOPED_TRACE(change.name);
    if (&change == &steps.back()) reset_atlas();
    const gpu::TerminalPrimitive frame = frame_after(change);
    ASSERT_TRUE(context_->set_current(true));
    prepare(frame);
    const std::optional<std::vector<uint32_t>> painted = paint(frame, 0, height_);
    ASSERT_TRUE(painted);
    ASSERT_TRUE(context_->set_current(false));
    late->prepare(frame, whole(), viewport());
    std::vector<uint32_t> words(painted->size(), 0xdeadbeef);
    ASSERT_TRUE(late->paint_rows_in_memory(frame, {words.data(), width_, width_, 0, height_}));
    EXPECT_EQ(words, *painted);
    EXPECT_EQ(late->atlas_upload_generation(), pipeline_->atlas_upload_generation());
  }
  gpu::TerminalPrimitive curly = frame_after(changes().front());
  curly.quads.push_back(decoration(0, 0, geometry_.width, geometry_.height, cell::DECORATION_CURLY));
  ASSERT_TRUE(context_->set_current(true));
  prepare(curly);
  ASSERT_TRUE(context_->set_current(false));
  late->prepare(curly, whole(), viewport());
  std::vector<uint32_t> words(std::size_t{width_} * height_, 0xdeadbeef);
  ASSERT_FALSE(late->paint_rows_in_memory(curly, {words.data(), width_, width_, 0, height_}));
  ASSERT_TRUE(context_->set_current(true));
  ASSERT_EQ(late->start_gl(curly), gpu::GlStart::ready);
  EXPECT_EQ(pixels_drawn_unlike(curly, *late), 0u) << "pixels that differ";
}

// The atlas reset between a frame's prepare and the renderer's start: the texture made then holds
// glyphs the frame's texcoords do not point at, so the frame is not drawn (the target keeps what it
// showed) and the next is asked for, which is drawn as a renderer started with GL draws it.
TEST_P(CpuPaintTest, ARendererStartedWithoutGlDrawsNoFrameBuiltBeforeTheAtlasWasReset) {
  ASSERT_TRUE(context_->set_current(false));
  const std::unique_ptr<gpu::TerminalPipeline> late = late_renderer();
  ASSERT_TRUE(late);
  gpu::TerminalPrimitive curly = frame_after(changes().front());
  curly.quads.push_back(decoration(0, 0, geometry_.width, geometry_.height, cell::DECORATION_CURLY));
  int redraws = 0;
  curly.redraw = [&redraws] { ++redraws; };
  late->prepare(curly, whole(), viewport());
  reset_atlas();
  std::vector<uint32_t> words(std::size_t{width_} * height_, 0xdeadbeef);
  ASSERT_FALSE(late->paint_rows_in_memory(curly, {words.data(), width_, width_, 0, height_}));
  ASSERT_TRUE(context_->set_current(true));
  EXPECT_EQ(late->start_gl(curly), gpu::GlStart::stale_frame);
  EXPECT_EQ(redraws, 1);
  OffscreenTarget target(width_, height_);
  const std::array<float, 4> shown{0.0f, 0.0f, 1.0f, 1.0f};
  target.clear(shown);
  const gpu::RenderTarget into{target.framebuffer(), width_, height_};
  if (!late->draw(curly, into, {0, 0, width_, height_})) late->render(curly, into, {0, 0, width_, height_});
  const std::vector<Rgba> kept = target.read();
  EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](const Rgba& p) {
    return p == Rgba{0, 0, 255, 255};
  })) << "the target keeps what it showed";
  gpu::TerminalPrimitive next = frame_after(changes().front());
  next.quads.push_back(curly.quads.back());
  prepare(next);
  late->prepare(next, whole(), viewport());
  ASSERT_EQ(late->start_gl(next), gpu::GlStart::ready);
  EXPECT_EQ(pixels_drawn_unlike(next, *late), 0u) << "pixels that differ";
}

// A bar's quarter or a link dash's top edge on a pixel's centre: the interpolated coordinate would
// land either side of it by where the quad sits (a link's dash two rows thick at one row of the pane,
// three at another). Both ways decide on the pixel, the same at every place: the dash takes the pixel
// (its centre is at nine tenths), the bar does not (it ends before the quarter).
TEST_P(CpuPaintTest, EdgesOnAPixelsCentreAreDrawnAlikeEverywhere) {
  // A pane tall enough for the places where the driver decided either way.
  width_ = 96;
  height_ = 1100;
  struct Edge {
    uint32_t shading, flags, width, height;
    uint32_t column, line;  // the pixel the edge falls on, counted from the quad's top-left
    bool inked;
  };
  const std::vector<Edge> edges = {
      {cell::SHADING_LINK_UNDERLINE, 0, 24, 15, 0, 13, true},
      {cell::SHADING_LINK_UNDERLINE, 0, 24, 25, 0, 22, true},
      {cell::SHADING_CURSOR, cell::FLAG_CURSOR_BAR, 10, 20, 2, 0, false},
      {cell::SHADING_CURSOR, cell::FLAG_CURSOR_BAR, 22, 25, 5, 0, false},
  };
  const std::vector<uint32_t> tops = {0, 3, 25, 100, 517, 1001, height_ - 25};
  gpu::TerminalPrimitive frame = build_frame(TestScreen(1, 1), *raster_, kPane);
  frame.quads.clear();
  for (uint32_t top : tops) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
      cell::Quad q;
      q.position = {static_cast<int32_t>(i * 24), static_cast<int32_t>(top)};
      q.size = {edges[i].width, edges[i].height};
      q.color = kGreen;
      q.flags_kind = {edges[i].flags, edges[i].shading};
      frame.quads.push_back(q);
    }
  }
  OffscreenTarget target(width_, height_);
  prepare(frame);
  const std::vector<Rgba> drawn = draw_through_gl(frame, target, 0, height_);
  const std::optional<std::vector<uint32_t>> painted = paint(frame, 0, height_);
  ASSERT_TRUE(painted) << "the edges are painted in memory";
  const auto opaque = [](const Rgba& p) { return Rgba{p.r, p.g, p.b, 255}; };
  for (uint32_t top : tops) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
      SCOPED_TRACE("quad " + std::to_string(i) + " at row " + std::to_string(top));
      const std::size_t at = std::size_t{top + edges[i].line} * width_ + i * 24 + edges[i].column;
      const Rgba expected = to_rgba(edges[i].inked ? kGreen : frame.background);
      EXPECT_EQ(largest_difference(opaque(drawn[at]), opaque(expected)), 0) << "drawn through GL";
      EXPECT_EQ(largest_difference(opaque(channels((*painted)[at])), opaque(expected)), 0) << "painted";
    }
  }
  std::size_t unlike = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    unlike += largest_difference(drawn[i], channels((*painted)[i])) != 0;
  EXPECT_EQ(unlike, 0u) << "pixels that differ";
}

// However many rows a change makes (a flood's frame of a large pane), they are painted in memory:
// below the pane's cells they are its background.
TEST_P(CpuPaintTest, ManyRowsArePaintedInMemoryToo) {
  const gpu::TerminalPrimitive frame = build_frame(prompt_screen(), *raster_, kPane);
  prepare(frame);
  const uint32_t rows = 2160;
  std::vector<uint32_t> words(std::size_t{width_} * rows, 0xdeadbeef);
  ASSERT_TRUE(pipeline_->paint_rows_in_memory(frame, {words.data(), width_, width_, 0, rows}));
  const Rgba background = to_rgba(kBg);
  const auto below = words.begin() + std::ptrdiff_t{height_} * width_;
  EXPECT_TRUE(std::all_of(below, words.end(), [&](uint32_t w) {
    const Rgba p = channels(w);
    return largest_difference({p.r, p.g, p.b, 255}, {background.r, background.g, background.b, 255}) <= 1;
  }));
}

INSTANTIATE_TEST_SUITE_P(BlendPaths, CpuPaintTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DualSource" : "Grayscale";
                         });

}  // namespace
}  // namespace velbrin::testing_gl
