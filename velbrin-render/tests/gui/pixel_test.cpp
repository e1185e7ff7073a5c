// Renders known screens with the GL cell renderer on Mesa llvmpipe and compares the
// pixels with what the frame says they must be.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "gl_test_context.h"
#include "test_colours.h"
#include "test_frame.h"

namespace velbrin::testing_gl {
namespace {

using gpu::RetainedFrameKind;

constexpr Color kBlue = rgb(26, 51, 217);
constexpr Color kGreen = rgb(51, 204, 77);

class PixelTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    context_ = GlTestContext::get();
    ASSERT_NE(context_, nullptr) << "no GL 3.3 core context";
    gpu::PipelineOptions options;
    options.force_grayscale = !GetParam();
    options.retained = gpu::RetainedSettings{static_cast<uint32_t>(context_->max_texture_size()),
                                             gpu::ScrollRetainedMode::Always};
    pipeline_ = gpu::TerminalPipeline::create(options);
    ASSERT_TRUE(pipeline_);
    ASSERT_EQ(pipeline_->dual_source(), GetParam());
    raster_ = make_font_raster(12.0f,
                               GetParam() ? raster::CoverageMode::Subpixel : raster::CoverageMode::Grayscale);
    ASSERT_TRUE(raster_->resolver);
    geometry_ = cell_geometry(*raster_);
  }

  // The standard screen: plain text, colours, inverse, underline, link, a wide glyph, a block
  // glyph and a block cursor.
  TestScreen screen() const {
    TestScreen s(4, 12);
    for (auto& c : s.cells) c.fg = kFg, c.bg = kBg;
    s.write(0, 0, U"Hello, ab", kFg, kBg);
    s.write(1, 0, U"red", kRed, kBg);
    s.write(1, 4, U"blue", kFg, kBlue);
    s.at(1, 9) = TestCell{U'x', kGreen, kBg, true};
    s.write(2, 0, U"und", kFg, kBg);
    for (int c = 0; c < 3; ++c) s.at(2, c).underline = true;
    s.write(2, 4, U"link", kBlue, kBg);
    for (int c = 4; c < 8; ++c) s.at(2, c).link = true;
    s.at(3, 0) = TestCell{U'中', kFg, kBg, false, false, false, true};
    s.at(3, 3) = TestCell{U'█', kGreen, kBg};
    s.at(3, 5) = TestCell{U'▀', kRed, kBlue};
    s.cursor = TestCursor{0, 10, cell::FLAG_CURSOR_BLOCK, kOrange};
    return s;
  }

  std::vector<Rgba> render(const gpu::TerminalPrimitive& frame, OffscreenTarget& target) {
    const gpu::Bounds bounds{0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())};
    pipeline_->render_frame(frame, bounds, {target.width(), target.height(), 1.0f},
                            {target.framebuffer(), target.width(), target.height()},
                            {0, 0, target.width(), target.height()});
    return target.read();
  }

  Rgba pixel(const std::vector<Rgba>& image, uint32_t width, uint32_t x, uint32_t y) {
    return image[size_t{y} * width + x];
  }

  // Compares every pixel with the CPU rendering of the same frame.
  void expect_matches_reference(const gpu::TerminalPrimitive& frame, const std::vector<Rgba>& image,
                                uint32_t w, uint32_t h, const Color& clear) {
    const auto expected = reference_render(frame, raster_->atlas, w, h, clear, GetParam());
    int worst = 0;
    size_t bad = 0;
    for (size_t i = 0; i < image.size(); ++i) {
      const int d = channel_distance(image[i], to_rgba(expected[i]));
      worst = std::max(worst, d);
      bad += d > 3;
    }
    EXPECT_EQ(bad, 0u) << "worst channel difference " << worst;
  }

  // A frame of the text "ab" for pane `pane`, drawn once into `target`: its glyphs are in the atlas
  // and the texture.
  gpu::TerminalPrimitive ab_drawn(std::uint64_t pane, OffscreenTarget& target) {
    TestScreen s(1, 4);
    s.write(0, 0, U"ab", kFg, kBg);
    gpu::TerminalPrimitive frame = build_frame(s, *raster_, pane);
    render(frame, target);
    return frame;
  }

  // A background filling `area`, under the atlas glyph at `texcoord` drawn `size` large at 4,4.
  static std::vector<cell::Quad> glyph_over_background(std::array<uint32_t, 2> area,
                                                       std::array<uint32_t, 2> texcoord,
                                                       std::array<uint32_t, 2> size) {
    cell::Quad background;
    background.size = area;
    background.color = kBg;
    cell::Quad glyph;
    glyph.position = {4, 4};
    glyph.size = size;
    glyph.texcoord = texcoord;
    glyph.color = kFg;
    glyph.flags_kind = {0, cell::SHADING_GLYPH};
    return {background, glyph};
  }

  std::optional<gpu::ChangedRows> draw_changed_rows(const gpu::TerminalPrimitive& frame,
                                                    OffscreenTarget& target);
  void draw_one_changed_row(RetainedFrameKind partial_kind);
  void keep_frames_in_the_target() {
    gpu::PipelineOptions options;
    options.force_grayscale = !GetParam();
    options.target_keeps_frames = true;
    pipeline_ = gpu::TerminalPipeline::create(options);
    ASSERT_TRUE(pipeline_);
  }

  GlTestContext* context_ = nullptr;
  std::unique_ptr<gpu::TerminalPipeline> pipeline_;
  std::shared_ptr<raster::FontRaster> raster_;
  CellGeometry geometry_;
};

TEST_P(PixelTest, KnownScreenMatchesItsCells) {
  const TestScreen s = screen();
  const auto frame = build_frame(s, *raster_, 1);
  const uint32_t W = s.cols * geometry_.width, H = s.rows * geometry_.height;
  OffscreenTarget target(W, H);
  target.clear({0, 0, 0, 1});
  const auto image = render(frame, target);
  expect_matches_reference(frame, image, W, H, {0, 0, 0, 1});

  const uint32_t cw = geometry_.width, ch = geometry_.height;
  auto cell_pixel = [&](uint32_t row, uint32_t col, uint32_t dx, uint32_t dy) {
    return pixel(image, W, col * cw + dx, row * ch + dy);
  };
  // Background colours: the top-left texel of a cell carries no ink.
  EXPECT_EQ(cell_pixel(0, 0, 0, 0), to_rgba(kBg));
  EXPECT_EQ(cell_pixel(1, 5, 0, 0), to_rgba(kBlue));
  // Inverse swaps the colours: green background.
  EXPECT_EQ(cell_pixel(1, 9, 0, 0), to_rgba(kGreen));
  // Text is drawn: the "H" cell has pixels close to the foreground.
  int ink = 0;
  for (uint32_t y = 0; y < ch; ++y)
    for (uint32_t x = 0; x < cw; ++x) ink += channel_distance(cell_pixel(0, 0, x, y), to_rgba(kFg)) < 40;
  EXPECT_GT(ink, 5);
  // Red text is reddish where inked.
  bool red_ink = false;
  for (uint32_t y = 0; y < ch; ++y)
    for (uint32_t x = 0; x < cw; ++x) {
      const Rgba p = cell_pixel(1, 0, x, y);
      red_ink |= p.r > 150 && p.g < 80;
    }
  EXPECT_TRUE(red_ink);
  // Underline: the bottom rows of the underlined cells are the foreground colour.
  for (uint32_t col = 0; col < 3; ++col) EXPECT_EQ(cell_pixel(2, col, cw / 2, ch - 1), to_rgba(kFg));
  EXPECT_EQ(cell_pixel(2, 3, cw / 2, ch - 1), to_rgba(kBg));
  // Link underline: three pixels on, three off, from each quad's left edge.
  const uint32_t link_x = 4 * cw;
  for (uint32_t i = 0; i < cw; ++i) {
    const Rgba p = pixel(image, W, link_x + i, 3 * ch - 1);
    EXPECT_EQ(p, to_rgba(i % 6 < 3 ? kBlue : kBg)) << i;
  }
  // The wide glyph's ink reaches into its second cell.
  bool second_cell_ink = false;
  for (uint32_t y = 0; y < ch; ++y)
    for (uint32_t x = 0; x < cw; ++x) second_cell_ink |= cell_pixel(3, 1, x, y) != to_rgba(kBg);
  EXPECT_TRUE(second_cell_ink);
  // Synthesized blocks fill their exact share of the cell.
  for (uint32_t y = 0; y < ch; ++y) {
    EXPECT_EQ(cell_pixel(3, 3, 0, y), to_rgba(kGreen));
    EXPECT_EQ(cell_pixel(3, 5, cw - 1, y), to_rgba(y < ch / 2 ? kRed : kBlue)) << y;
  }
  // The block cursor covers its whole cell.
  for (uint32_t y = 0; y < ch; ++y) EXPECT_EQ(cell_pixel(0, 10, 1, y), to_rgba(kOrange));
}

TEST_P(PixelTest, CursorShapesAndUnknownKinds) {
  // Quads of 13 x 23 pixels: no pixel centre sits exactly on a shape threshold.
  constexpr uint32_t kW = 13, kH = 23, kStride = 16;
  TestScreen s(1, 1);
  auto frame = build_frame(s, *raster_, 2);
  frame.quads.clear();
  auto quad = [&](uint32_t col, uint32_t flags, uint32_t kind, const Color& color) {
    cell::Quad q;
    q.position = {static_cast<int32_t>(col * kStride), 0};
    q.size = {col == 99 ? 6 * kStride : kW, kH};
    q.color = color;
    q.flags_kind = {flags, kind};
    frame.quads.push_back(q);
  };
  quad(99, 0, cell::SHADING_BACKGROUND, kBg);
  frame.quads.back().position = {0, 0};
  quad(0, cell::FLAG_CURSOR_UNDER, cell::SHADING_CURSOR, kRed);
  quad(1, cell::FLAG_CURSOR_BAR | cell::FLAG_PREEDIT, cell::SHADING_CURSOR, kRed);
  quad(2, cell::FLAG_CURSOR_BLOCK | cell::FLAG_CURSOR_UNDER, cell::SHADING_CURSOR, kRed);  // two shapes
  quad(3, cell::FLAG_PREEDIT, cell::SHADING_CURSOR, kRed);                                 // no shape
  quad(4, 0, 6, kRed);                                                                     // unknown kind
  quad(5, cell::FLAG_NO_GLYPH, cell::SHADING_GLYPH, kRed);
  const uint32_t W = 6 * kStride;
  OffscreenTarget target(W, kH);
  const auto image = render(frame, target);
  expect_matches_reference(frame, image, W, kH, {0, 0, 0, 0});
  // Underline cursor: the bottom fifth only.
  EXPECT_EQ(pixel(image, W, 6, kH - 1), to_rgba(kRed));
  EXPECT_EQ(pixel(image, W, 6, kH - 5), to_rgba(kRed));
  EXPECT_EQ(pixel(image, W, 6, kH - 6), to_rgba(kBg));
  // Bar cursor with the composition bit: the left quarter (columns 0 to 2 of 13).
  EXPECT_EQ(pixel(image, W, kStride + 2, kH / 2), to_rgba(kRed));
  EXPECT_EQ(pixel(image, W, kStride + 3, kH / 2), to_rgba(kBg));
  for (uint32_t col = 2; col < 6; ++col) {
    for (uint32_t y = 0; y < kH; ++y)
      EXPECT_EQ(pixel(image, W, col * kStride + kW / 2, y), to_rgba(kBg)) << col;
  }
}

TEST_P(PixelTest, DecorationStylesFillTheirBand) {
  // Bands 20 pixels wide and 6 high, side by side: solid, double, dotted, dashed, curly.
  constexpr uint32_t kW = 20, kH = 6;
  TestScreen s(1, 1);
  auto frame = build_frame(s, *raster_, 3);
  frame.quads.clear();
  cell::Quad back;
  back.size = {5 * kW, kH};
  back.color = kBg;
  back.flags_kind = {0, cell::SHADING_BACKGROUND};
  frame.quads.push_back(back);
  const cell::DecorationStyle styles[] = {cell::DECORATION_SOLID, cell::DECORATION_DOUBLE,
                                          cell::DECORATION_DOTTED, cell::DECORATION_DASHED,
                                          cell::DECORATION_CURLY};
  for (uint32_t i = 0; i < std::size(styles); ++i) {
    cell::Quad q;
    q.position = {static_cast<int32_t>(i * kW), 0};
    q.size = {kW, kH};
    q.color = kRed;
    q.flags_kind = {cell::decoration_flags(styles[i]), cell::SHADING_DECORATION};
    frame.quads.push_back(q);
  }
  OffscreenTarget target(5 * kW, kH);
  const auto image = render(frame, target);
  auto red = [&](uint32_t x, uint32_t y) { return pixel(image, 5 * kW, x, y) == to_rgba(kRed); };
  for (uint32_t y = 0; y < kH; ++y) EXPECT_TRUE(red(kW / 2, y)) << "solid fills the band, row " << y;
  // Double: two lines a third of the band high, a gap between.
  EXPECT_TRUE(red(kW + 3, 0) && red(kW + 3, 1) && red(kW + 3, 4) && red(kW + 3, 5));
  EXPECT_FALSE(red(kW + 3, 2) || red(kW + 3, 3));
  // Dotted: dots as long as the band is high; dashed: three heights on, two off.
  EXPECT_TRUE(red(2 * kW + 0, 0) && red(2 * kW + 5, 0));
  EXPECT_FALSE(red(2 * kW + 6, 0) || red(2 * kW + 11, 0));
  EXPECT_TRUE(red(3 * kW + 0, 0) && red(3 * kW + 17, 0));
  EXPECT_FALSE(red(3 * kW + 18, 0));
  // Curly: each column holds some of the wave but never the whole band.
  int lit_columns = 0;
  for (uint32_t x = 4 * kW; x < 5 * kW; ++x) {
    int lit = 0;
    for (uint32_t y = 0; y < kH; ++y) lit += red(x, y);
    lit_columns += lit > 0;
    EXPECT_LT(lit, static_cast<int>(kH)) << "column " << x;
  }
  EXPECT_GT(lit_columns, static_cast<int>(kW) * 3 / 4);
}

TEST_P(PixelTest, RetainedSurfaceKeepsPartialAndScrollsAsRing) {
  TestScreen s(6, 10);
  for (uint32_t r = 0; r < 6; ++r) s.write(r, 0, std::u32string(1, U'a' + r) + U" row", kFg, kBg);
  // Every frame covers scroll sequence 10; the scroll below is sequence 11.
  auto build = [&](const TestScreen& screen) {
    auto f = build_frame(screen, *raster_, 3);
    f.first_scroll_sequence = f.last_scroll_sequence = 10;
    return f;
  };
  auto frame = build(s);
  const uint32_t W = 10 * geometry_.width, H = 6 * geometry_.height;
  OffscreenTarget target(W, H);
  auto first = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(3), RetainedFrameKind::Rebuild);
  expect_matches_reference(frame, first, W, H, {0, 0, 0, 0});

  // The same frame again only blits the retained picture.
  target.clear({1, 0, 1, 1});
  auto again = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(3), RetainedFrameKind::Keep);
  EXPECT_EQ(again, first);

  // One changed row redraws that band.
  s.write(2, 0, U"CHANGED", kRed, kBg);
  frame = build(s);
  auto partial = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(3), RetainedFrameKind::Partial);
  expect_matches_reference(frame, partial, W, H, {0, 0, 0, 0});

  // Output scrolled up by two rows: the surviving rows stay in the ring, the origin moves.
  TestScreen scrolled(6, 10);
  for (uint32_t r = 0; r < 6; ++r) scrolled.cells[r] = s.cells[r];  // keep widths
  for (uint32_t r = 0; r + 2 < 6; ++r)
    for (uint32_t c = 0; c < 10; ++c) scrolled.at(r, c) = s.at(r + 2, c);
  for (uint32_t c = 0; c < 10; ++c) scrolled.at(4, c) = scrolled.at(5, c) = TestCell{U' ', kFg, kBg};
  scrolled.write(4, 0, U"new 1", kFg, kBg);
  scrolled.write(5, 0, U"new 2", kGreen, kBg);
  auto next = build(scrolled);
  next.scrolls = {gpu::ScrollRecord{11, 0, 6, -2, 0}};
  next.last_scroll_sequence = 11;
  next.scroll_valid = 1;
  auto scroll_image = render(next, target);
  EXPECT_EQ(pipeline_->last_kind(3), RetainedFrameKind::UpdateScroll);
  const auto* pane = pipeline_->pane(3);
  ASSERT_TRUE(pane && pane->retained_surface);
  EXPECT_EQ(pane->retained_surface->ring_origin, 2u);
  expect_matches_reference(next, scroll_image, W, H, {0, 0, 0, 0});

  // Then one more changed row on the rotated ring is drawn at its ring position.
  scrolled.write(1, 0, U"edit", kBlue, kBg);
  auto edited = build(scrolled);
  edited.first_scroll_sequence = edited.last_scroll_sequence = 11;
  auto edited_image = render(edited, target);
  EXPECT_EQ(pipeline_->last_kind(3), RetainedFrameKind::Partial);
  expect_matches_reference(edited, edited_image, W, H, {0, 0, 0, 0});
}

// Over the pane's previous picture only the rows the pipeline names as changed need drawing:
// none for the same frame, one band for a changed row, and the picture is whole after it.
// Prepares `frame` over the target's previous picture of it and draws only the rows it changes
// (cleared first, as a painter does for a frame drawn directly); those rows, none: not drawn.
std::optional<gpu::ChangedRows> PixelTest::draw_changed_rows(const gpu::TerminalPrimitive& frame,
                                                             OffscreenTarget& target) {
  const uint32_t W = target.width(), H = target.height();
  pipeline_->prepare(frame, {0, 0, static_cast<float>(W), static_cast<float>(H)}, {W, H, 1.0f});
  const std::optional<gpu::ChangedRows> rows = pipeline_->changed_rows(frame.widget_id);
  if (!rows) return rows;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, static_cast<GLint>(H - rows->end), static_cast<GLsizei>(W),
            static_cast<GLsizei>(rows->end - rows->first));
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const gpu::RenderTarget into{target.framebuffer(), W, H};
  const gpu::ClipRect clip{0, rows->first, W, rows->end - rows->first};
  if (!pipeline_->draw(frame, into, clip)) pipeline_->render(frame, into, clip);
  return rows;
}

// Draws a screen whole, then one changed row over it (cleared first, as a painter does for a
// frame drawn directly) and compares the whole picture with its cells.
void PixelTest::draw_one_changed_row(RetainedFrameKind partial_kind) {
  TestScreen s(6, 10);
  for (uint32_t r = 0; r < 6; ++r) s.write(r, 0, std::u32string(1, U'a' + r) + U" row", kFg, kBg);
  const uint32_t W = 10 * geometry_.width, H = 6 * geometry_.height;
  OffscreenTarget target(W, H);
  auto frame = build_frame(s, *raster_, 4);
  render(frame, target);
  EXPECT_FALSE(pipeline_->changed_rows(4)) << "a new pane is drawn whole";
  const auto draw_changed = [&](const gpu::TerminalPrimitive& next) {
    return draw_changed_rows(next, target);
  };
  EXPECT_EQ(draw_changed(frame), (gpu::ChangedRows{0, 0})) << "the same frame changes nothing";

  s.write(2, 0, U"CHANGED", kRed, kBg);
  frame = build_frame(s, *raster_, 4);
  EXPECT_EQ(draw_changed(frame), (gpu::ChangedRows{2 * geometry_.height, 3 * geometry_.height}));
  EXPECT_EQ(pipeline_->last_kind(4), partial_kind);
  expect_matches_reference(frame, target.read(), W, H, {0, 0, 0, 0});
}

TEST_P(PixelTest, OnlyTheChangedRowsAreDrawnOverThePreviousPicture) {
  draw_one_changed_row(RetainedFrameKind::Partial);
}

// A target that keeps its frames needs no copy of the pane: the changed rows are drawn straight
// into it, and no retained surface exists at any step.
TEST_P(PixelTest, OverATargetThatKeepsItsFramesOnlyChangedRowsAreDrawnWithoutASurface) {
  keep_frames_in_the_target();
  draw_one_changed_row(RetainedFrameKind::Direct);
  ASSERT_TRUE(pipeline_->pane(4));
  EXPECT_FALSE(pipeline_->pane(4)->retained_surface);
}

// With no surface to let go of, a pane that drew nothing for a while is not drawn whole for its
// next change: only the changed rows, and the pane still goes after long enough.
TEST_P(PixelTest, OverATargetThatKeepsItsFramesAnIdlePaneStillDrawsOnlyItsChangedRows) {
  keep_frames_in_the_target();
  TestScreen s(3, 4);
  s.write(0, 0, U"ab", kFg, kBg);
  const uint32_t W = 4 * geometry_.width, H = 3 * geometry_.height;
  OffscreenTarget target(W, H);
  auto frame = build_frame(s, *raster_, 7);
  render(frame, target);
  const auto now = gpu::TerminalPipeline::Clock::now();
  pipeline_->set_last_prepared(7, now - std::chrono::milliseconds(1500));
  pipeline_->trim(now);

  s.write(1, 0, U"cd", kRed, kBg);
  frame = build_frame(s, *raster_, 7);
  EXPECT_EQ(draw_changed_rows(frame, target), (gpu::ChangedRows{geometry_.height, 2 * geometry_.height}));
  expect_matches_reference(frame, target.read(), W, H, {0, 0, 0, 0});
  pipeline_->set_last_prepared(7, now - std::chrono::seconds(31));
  pipeline_->trim(now);
  EXPECT_FALSE(pipeline_->pane(7));
}

// A frame built before the atlas grew cannot be drawn: the target keeps showing the pane's last
// frame, and the next frame is drawn whole.
TEST_P(PixelTest, OverATargetThatKeepsItsFramesAStaleFrameLeavesThePictureAsItIs) {
  keep_frames_in_the_target();
  TestScreen s(2, 4);
  s.write(0, 0, U"ab", kFg, kBg);
  s.write(1, 0, U"cd", kFg, kBg);
  OffscreenTarget target(4 * geometry_.width, 2 * geometry_.height);
  auto frame = build_frame(s, *raster_, 5);
  const auto shown = render(frame, target);
  EXPECT_FALSE(pipeline_->changed_rows(5)) << "a new pane is drawn whole";

  s.write(1, 0, U"xy", kFg, kBg);
  frame = build_frame(s, *raster_, 5);
  bool redraw_called = false;
  frame.redraw = [&] { redraw_called = true; };
  {
    std::lock_guard lock(raster_->mutex);
    ASSERT_TRUE(atlas::grow_glyph_atlas(raster_->atlas));
  }
  EXPECT_EQ(draw_changed_rows(frame, target), (gpu::ChangedRows{0, 0}));
  EXPECT_TRUE(redraw_called);
  EXPECT_EQ(target.read(), shown);

  frame = build_frame(s, *raster_, 5);
  EXPECT_FALSE(draw_changed_rows(frame, target)) << "the frame after a stale one is drawn whole";
  target.clear({0, 0, 0, 0});
  const auto image = render(frame, target);
  expect_matches_reference(frame, image, target.width(), target.height(), {0, 0, 0, 0});
}

// The frame's quads by row, in layers by kind; a row equal to the one in `before` keeps it, and
// a row equal to the one `moved` rows above it in `before` moved down says so.
gpu::TerminalPrimitive by_rows(gpu::TerminalPrimitive frame, const cell::FrameRows& before, uint64_t& version,
                               int32_t moved = 0) {
  const uint32_t rows = frame.row_count;
  std::vector<cell::RowQuads> built(rows + 1);
  for (const cell::Quad& q : frame.quads) {
    const auto row =
        std::min<uint32_t>(static_cast<uint32_t>(std::max(q.position[1], 0)) / frame.row_height, rows);
    const size_t layer = q.flags_kind[1] == cell::SHADING_BACKGROUND ? 0
                         : q.flags_kind[1] == cell::SHADING_GLYPH    ? 1
                                                                     : 2;
    built[row].layers[layer].push_back(q);
  }
  frame.quads.clear();
  for (uint32_t i = 0; i <= rows; ++i) {
    if (i < before.size() && before[i]->layers == built[i].layers) {
      frame.rows.push_back(before[i]);
      continue;
    }
    const int64_t source = int64_t{i} - moved;
    if (moved != 0 && source >= 0 && source < int64_t{rows}) {
      auto shifted = before[source]->layers;
      for (auto& layer : shifted)
        for (cell::Quad& q : layer) q.position[1] += moved * static_cast<int32_t>(frame.row_height);
      if (shifted == built[i].layers) {
        built[i].moved_from = before[source]->version;
        built[i].moved_rows = moved;
      }
    }
    built[i].version = version++;
    frame.rows.push_back(std::make_shared<const cell::RowQuads>(std::move(built[i])));
  }
  return frame;
}

gpu::TerminalPrimitive flattened(gpu::TerminalPrimitive frame) {
  cell::flatten_rows_into(frame.rows, frame.quads);
  frame.rows.clear();
  return frame;
}

TEST_P(PixelTest, FrameByRowsRedrawsOnlyChangedRowsAndMatchesItsCells) {
  TestScreen s(5, 10);
  for (uint32_t r = 0; r < 5; ++r) s.write(r, 0, std::u32string(1, U'a' + r) + U" line", kFg, kBg);
  s.write(3, 6, U"bg", kFg, kBlue);
  s.cursor.reset();
  const uint32_t W = 10 * geometry_.width, H = 5 * geometry_.height;
  OffscreenTarget target(W, H);
  uint64_t version = 1;
  auto frame = by_rows(build_frame(s, *raster_, 6), {}, version);
  auto image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(6), RetainedFrameKind::Rebuild);
  expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});

  // A longer row, then a shorter one (its old quads overwritten by empty ones), then colours.
  for (const std::u32string_view text :
       {std::u32string_view(U"LONGER ROW"), std::u32string_view(U"x      ")}) {
    s.write(1, 0, text, kRed, kBg);
    const auto previous = frame.rows;
    frame = by_rows(build_frame(s, *raster_, 6), previous, version);
    EXPECT_EQ(frame.rows[0], previous[0]);
    EXPECT_NE(frame.rows[1], previous[1]);
    image = render(frame, target);
    EXPECT_EQ(pipeline_->last_kind(6), RetainedFrameKind::Partial);
    expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});
  }
  s.write(4, 0, U"green", kGreen, kBlue);
  frame = by_rows(build_frame(s, *raster_, 6), frame.rows, version);
  image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(6), RetainedFrameKind::Partial);
  expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});
  target.clear({1, 0, 1, 1});
  EXPECT_EQ(render(frame, target), image) << "an unchanged frame blits the same picture";
  EXPECT_EQ(pipeline_->last_kind(6), RetainedFrameKind::Keep);
}

TEST_P(PixelTest, FrameByRowsScrolledWithRecordsMovesTheRingAndMatchesItsCells) {
  TestScreen s(6, 10);
  for (uint32_t r = 0; r < 6; ++r) s.write(r, 0, std::u32string(1, U'a' + r) + U" line", kFg, kBg);
  s.write(2, 7, U"bg", kFg, kBlue);
  s.cursor.reset();
  const uint32_t W = 10 * geometry_.width, H = 6 * geometry_.height;
  OffscreenTarget target(W, H);
  uint64_t version = 1;
  const auto frame_of = [&](const TestScreen& screen, const cell::FrameRows& before, int32_t moved,
                            std::vector<gpu::ScrollRecord> scrolls, uint64_t last) {
    auto frame = by_rows(build_frame(screen, *raster_, 8), before, version, moved);
    frame.scrolls = std::move(scrolls);
    frame.first_scroll_sequence = 10;
    frame.last_scroll_sequence = last;
    frame.scroll_valid = 1;
    return frame;
  };
  auto frame = frame_of(s, {}, 0, {}, 10);
  auto image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(8), RetainedFrameKind::Rebuild);

  // Up by two rows: three moved rows stay where the ring holds them; two new ones and one moved
  // and then written over are drawn.
  TestScreen up(6, 10);
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t c = 0; c < 10; ++c) up.at(r, c) = r + 2 < 6 ? s.at(r + 2, c) : TestCell{U' ', kFg, kBg};
  up.write(4, 0, U"new 1", kGreen, kBg);
  up.write(5, 0, U"new 2", kRed, kBlue);
  up.write(1, 1, U"Z", kRed, kBg);
  std::vector<gpu::ScrollRecord> records{{11, 0, 6, -2, 0}};
  frame = frame_of(up, frame.rows, -2, records, 11);
  image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(8), RetainedFrameKind::UpdateScroll);
  const auto* pane = pipeline_->pane(8);
  ASSERT_TRUE(pane && pane->retained_surface);
  EXPECT_EQ(pane->retained_surface->ring_origin, 2u);
  expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});

  // One changed row on the turned ring is drawn at its place there.
  up.write(1, 0, U"edit", kBlue, kBg);
  frame = frame_of(up, frame.rows, 0, records, 11);
  image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(8), RetainedFrameKind::Partial);
  expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});

  // Down by one row, with the record before it still in the log.
  TestScreen down(6, 10);
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t c = 0; c < 10; ++c) down.at(r, c) = r == 0 ? TestCell{U' ', kFg, kBg} : up.at(r - 1, c);
  down.write(0, 0, U"top", kOrange, kBg);
  records.push_back({12, 0, 6, 1, 0});
  frame = frame_of(down, frame.rows, 1, records, 12);
  image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(8), RetainedFrameKind::UpdateScroll);
  EXPECT_EQ(pane->retained_surface->ring_origin, 1u);
  expect_matches_reference(flattened(frame), image, W, H, {0, 0, 0, 0});
  target.clear({1, 0, 1, 1});
  EXPECT_EQ(render(frame, target), image) << "an unchanged frame blits the same picture";
  EXPECT_EQ(pipeline_->last_kind(8), RetainedFrameKind::Keep);
}

TEST_P(PixelTest, TranslucentBackgroundIsDrawnDirectly) {
  TestScreen s(2, 4);
  s.background = {0.1f, 0.1f, 0.1f, 0.9f};
  for (auto& c : s.cells) c.fg = kFg, c.bg = kBlue;
  s.write(0, 0, U"ab", kFg, kBlue);
  const auto frame = build_frame(s, *raster_, 4);
  const uint32_t W = 4 * geometry_.width, H = 2 * geometry_.height;
  OffscreenTarget target(W, H);
  const auto image = render(frame, target);
  EXPECT_EQ(pipeline_->last_kind(4), RetainedFrameKind::Ineligible);
  EXPECT_FALSE(pipeline_->pane(4)->retained_surface);
  expect_matches_reference(frame, image, W, H, {0, 0, 0, 0});
}

TEST_P(PixelTest, AtlasUploadsGrowthAndStaleFrames) {
  TestScreen s(2, 4);
  s.write(0, 0, U"ab", kFg, kBg);
  s.write(1, 0, U"cd", kFg, kBg);
  auto frame = build_frame(s, *raster_, 5);
  const uint32_t W = 4 * geometry_.width, H = 2 * geometry_.height;
  OffscreenTarget target(W, H);
  render(frame, target);
  const uint64_t generation = pipeline_->atlas_upload_generation();
  // As wide as the atlas, and only as tall as its few glyphs need.
  EXPECT_EQ(pipeline_->atlas_texture_size()[0], 1024u);
  EXPECT_LT(pipeline_->atlas_texture_size()[1], 1024u);

  // New glyphs are uploaded as regions: the generation stays, the picture is right (one
  // changed row of two: the retained surface stays valid).
  s.write(0, 2, U"yz", kFg, kBg);
  frame = build_frame(s, *raster_, 5);
  auto image = render(frame, target);
  EXPECT_EQ(pipeline_->atlas_upload_generation(), generation);
  expect_matches_reference(frame, image, W, H, {0, 0, 0, 0});

  // A frame built before the atlas grew is skipped; the pane keeps its retained picture.
  bool redraw_called = false;
  frame.redraw = [&] { redraw_called = true; };
  {
    std::lock_guard lock(raster_->mutex);
    ASSERT_TRUE(atlas::grow_glyph_atlas(raster_->atlas));
  }
  target.clear({0, 0, 0, 0});
  auto kept = render(frame, target);
  EXPECT_TRUE(redraw_called);
  EXPECT_EQ(kept, image);
  EXPECT_FALSE(pipeline_->frame_token(5));

  // Rebuilt against the grown atlas: the texture is re-created at the new size.
  frame = build_frame(s, *raster_, 5);
  frame.frame_token = 77;
  image = render(frame, target);
  EXPECT_EQ(pipeline_->atlas_texture_size()[0], 2048u);
  EXPECT_LT(pipeline_->atlas_texture_size()[1], 2048u);
  EXPECT_GT(pipeline_->atlas_upload_generation(), generation);
  EXPECT_EQ(pipeline_->frame_token(5), 77u);
  expect_matches_reference(frame, image, W, H, {0, 0, 0, 0});
}

TEST_P(PixelTest, TrimDropsSurfaceThenPane) {
  TestScreen s(1, 4);
  s.write(0, 0, U"ab", kFg, kBg);
  const auto frame = build_frame(s, *raster_, 6);
  OffscreenTarget target(4 * geometry_.width, geometry_.height);
  render(frame, target);
  const auto now = gpu::TerminalPipeline::Clock::now();
  pipeline_->set_last_prepared(6, now - std::chrono::milliseconds(1500));
  pipeline_->trim(now);
  ASSERT_TRUE(pipeline_->pane(6));
  EXPECT_FALSE(pipeline_->pane(6)->retained_surface);
  EXPECT_TRUE(pipeline_->pane(6)->has_instance_buffer);
  pipeline_->set_last_prepared(6, now - std::chrono::seconds(31));
  pipeline_->trim(now);
  EXPECT_FALSE(pipeline_->pane(6));
}

// Panes of one context share the renderer: one that is forgotten lets go of its own state alone,
// the other still draws only its changed rows, and the forgotten one, drawn again, is drawn whole.
TEST_P(PixelTest, AForgottenPaneLetsGoOfItsOwnStateAlone) {
  keep_frames_in_the_target();
  TestScreen s(2, 4);
  s.write(0, 0, U"ab", kFg, kBg);
  const uint32_t W = 4 * geometry_.width, H = 2 * geometry_.height;
  OffscreenTarget forgotten_target(W, H), kept_target(W, H);
  render(build_frame(s, *raster_, 11), forgotten_target);
  render(build_frame(s, *raster_, 12), kept_target);
  ASSERT_EQ(pipeline_->pane_count(), 2u);
  pipeline_->forget_pane(11);
  EXPECT_FALSE(pipeline_->pane(11));
  ASSERT_TRUE(pipeline_->pane(12));
  EXPECT_EQ(pipeline_->pane_count(), 1u);

  s.write(1, 0, U"cd", kRed, kBg);
  auto frame = build_frame(s, *raster_, 12);
  EXPECT_EQ(draw_changed_rows(frame, kept_target),
            (gpu::ChangedRows{geometry_.height, 2 * geometry_.height}));
  expect_matches_reference(frame, kept_target.read(), W, H, {0, 0, 0, 0});
  frame = build_frame(s, *raster_, 11);
  EXPECT_FALSE(draw_changed_rows(frame, forgotten_target)) << "the forgotten pane is not drawn whole";
  forgotten_target.clear({0, 0, 0, 0});
  expect_matches_reference(frame, render(frame, forgotten_target), W, H, {0, 0, 0, 0});
}

TEST_P(PixelTest, DroppedSurfacesAreRedrawnWhole) {
  TestScreen s = screen();
  auto frame = build_frame(s, *raster_, 10);
  const uint32_t W = 12 * geometry_.width, H = 4 * geometry_.height;
  OffscreenTarget target(W, H);
  render(frame, target);
  ASSERT_TRUE(pipeline_->pane(10)->retained_surface);
  pipeline_->drop_retained_surfaces();
  EXPECT_FALSE(pipeline_->pane(10)->retained_surface);
  EXPECT_TRUE(pipeline_->pane(10)->has_instance_buffer);
  // A changed row and a target that lost the old picture: every pixel is drawn again.
  s.write(1, 0, U"RED", kRed, kBg);
  frame = build_frame(s, *raster_, 10);
  target.clear({0, 0, 0, 0});
  const auto image = render(frame, target);
  expect_matches_reference(frame, image, W, H, {0, 0, 0, 0});
}

TEST_P(PixelTest, ScaledGlyphSamplesOnlyItsOwnRectangle) {
  // An empty 8 x 8 glyph packed right beside a solid one: scaled sampling must not bleed.
  TestScreen s(1, 1);
  auto frame = build_frame(s, *raster_, 7);
  atlas::AtlasEntry empty, solid;
  {
    std::lock_guard lock(raster_->mutex);
    empty = *raster_->atlas.insert_glyph({1, 0x0700, 1, 1}, 8, 8, 0, std::vector<uint8_t>(256, 0));
    solid = *raster_->atlas.insert_glyph({2, 0x0700, 1, 1}, 8, 8, 0, std::vector<uint8_t>(256, 255));
    frame.atlas_version = raster_->atlas.version();
  }
  ASSERT_EQ(solid.rect.x, empty.rect.x + 8);
  frame.quads = glyph_over_background({40, 40}, {empty.rect.x, empty.rect.y}, {8, 8});
  frame.uniforms.gamma_params[1] = 0.5f;
  OffscreenTarget target(20, 20);
  const auto image = render(frame, target);
  for (const Rgba& p : image) EXPECT_EQ(p, to_rgba(kBg));
  // The same quad over the solid glyph is drawn at half size: pixels 2 to 5.
  frame.quads[1].texcoord = {solid.rect.x, solid.rect.y};
  const auto drawn = render(frame, target);
  for (uint32_t i = 2; i < 6; ++i) EXPECT_EQ(pixel(drawn, 20, i, i), to_rgba(kFg)) << i;
  EXPECT_EQ(pixel(drawn, 20, 1, 1), to_rgba(kBg));
  EXPECT_EQ(pixel(drawn, 20, 6, 6), to_rgba(kBg));
}

TEST_P(PixelTest, AtlasTextureIsWrittenOnlyWhereGlyphsAre) {
  OffscreenTarget target(20, 20);
  auto frame = ab_drawn(9, target);
  uint16_t written = 0;
  {
    std::lock_guard lock(raster_->mutex);
    written = raster_->atlas.written_rows();
  }
  ASSERT_GT(written, 0u);
  EXPECT_LE(written, pipeline_->atlas_texture_size()[1]);
  EXPECT_EQ(pipeline_->atlas_rows_written(), written);

  // A glyph on a new shelf below them, rewritten until the log of changes overflows: the next
  // upload takes the whole atlas again, and must reach the new rows.
  atlas::AtlasEntry solid;
  {
    std::lock_guard lock(raster_->mutex);
    const uint64_t uploaded = raster_->atlas.version();
    for (size_t i = 0; i <= atlas::kChangeLogCapacity; ++i)
      solid =
          *raster_->atlas.insert_glyph({3, 0x0700, 1, 1}, 8, 40, 0, std::vector<uint8_t>(8 * 40 * 4, 255));
    ASSERT_EQ(raster_->atlas.atlas_updates_since(uploaded), atlas::AtlasUpdates{atlas::Whole{}});
    frame.atlas_version = raster_->atlas.version();
  }
  ASSERT_GE(solid.rect.y, written);
  frame.quads = glyph_over_background({20, 20}, {solid.rect.x, solid.rect.y}, {8, 8});
  const auto image = render(frame, target);
  EXPECT_EQ(pixel(image, 20, 4, 4), to_rgba(kFg));
  EXPECT_EQ(pixel(image, 20, 11, 11), to_rgba(kFg));
  EXPECT_EQ(pixel(image, 20, 2, 2), to_rgba(kBg));
  EXPECT_EQ(pipeline_->atlas_rows_written(), solid.rect.y + 40u);
}

TEST_P(PixelTest, AtlasTextureGrowsForGlyphsBelowItsRows) {
  OffscreenTarget target(20, 120);
  auto frame = ab_drawn(12, target);
  const std::array<uint32_t, 2> first = pipeline_->atlas_texture_size();
  const uint64_t generation = pipeline_->atlas_upload_generation();
  uint16_t atlas_height = 0;
  {
    std::lock_guard lock(raster_->mutex);
    atlas_height = raster_->atlas.height();
  }
  ASSERT_LT(first[1], atlas_height) << "the texture holds the rows in use, not the whole atlas";

  // A glyph reaching below the texture's rows, added as a region: clear above, solid below.
  constexpr uint16_t kTall = 100;
  std::vector<uint8_t> bytes(8 * kTall * 4, 0);
  std::fill(bytes.begin() + 8 * (kTall / 2) * 4, bytes.end(), 255);
  atlas::AtlasEntry tall;
  {
    std::lock_guard lock(raster_->mutex);
    const uint64_t uploaded = raster_->atlas.version();
    tall = *raster_->atlas.insert_glyph({4, 0x0700, 1, 1}, 8, kTall, 0, bytes);
    ASSERT_FALSE(std::holds_alternative<atlas::Whole>(raster_->atlas.atlas_updates_since(uploaded)));
    frame.atlas_version = raster_->atlas.version();
  }
  ASSERT_GT(tall.rect.y + kTall, first[1]);
  frame.quads = glyph_over_background({20, 120}, {tall.rect.x, tall.rect.y}, {8, kTall});
  const auto image = render(frame, target);
  EXPECT_EQ(pixel(image, 20, 6, 4 + kTall / 4), to_rgba(kBg));
  EXPECT_EQ(pixel(image, 20, 6, 4 + kTall / 2 + 2), to_rgba(kFg));
  EXPECT_EQ(pixel(image, 20, 6, 4 + kTall - 2), to_rgba(kFg));
  EXPECT_GE(pipeline_->atlas_texture_size()[1], tall.rect.y + kTall);
  EXPECT_EQ(pipeline_->atlas_texture_size()[0], first[0]);
  // The same pixels in a taller texture: what was drawn before stays valid.
  EXPECT_EQ(pipeline_->atlas_upload_generation(), generation);
}

TEST_P(PixelTest, PrepareDebugLineOnViewportChange) {
  setenv("VELBRIN_DEBUG", "", 1);
  // The switch is read as a pipeline starts.
  gpu::PipelineOptions options;
  options.force_grayscale = !GetParam();
  pipeline_ = gpu::TerminalPipeline::create(options);
  ASSERT_TRUE(pipeline_);
  TestScreen s(1, 2);
  const auto frame = build_frame(s, *raster_, 8);
  OffscreenTarget target(2 * geometry_.width, geometry_.height);
  // The last values seen are process-wide: each run uses a viewport of its own.
  const uint32_t width = GetParam() ? 321 : 322;
  testing::internal::CaptureStderr();
  pipeline_->prepare(frame, {0, 0, 10, 5}, {width, 123, 2.0f});
  pipeline_->prepare(frame, {0, 0, 10, 5}, {width, 123, 2.0f});
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("VELBRIN_DEBUG");
  EXPECT_NE(
      err.find("[velbrin-ui] prepare: bounds=10x5 logical, qt_scale=2, primitive=20x10 physical, viewport=" +
               std::to_string(width) + "x123 physical\n"),
      std::string::npos)
      << err;
  EXPECT_EQ(err.find("prepare:"), err.rfind("prepare:")) << "written only when the values change";
}

INSTANTIATE_TEST_SUITE_P(BlendPaths, PixelTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DualSource" : "Grayscale"; });

}  // namespace
}  // namespace velbrin::testing_gl
