// A column of vertical box-drawing lines and a row of horizontal ones, drawn by the GL cell
// renderer from the bundled font: each line is as bright where one cell's glyph meets the next as
// inside a cell, with no bead where neighbouring glyphs would overlap.

#include <gtest/gtest.h>

#include <string>

#include "gl_test_context.h"
#include "test_frame.h"

namespace velbrin::testing_gl {
namespace {

constexpr Color kLine{235 / 255.0f, 230 / 255.0f, 217 / 255.0f, 1.0f};
constexpr Color kGround{20 / 255.0f, 23 / 255.0f, 31 / 255.0f, 1.0f};
constexpr uint32_t kRows = 6, kCols = 8, kColumnOfLines = 2, kRunRows = 5;

class BoxJoinsTest : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    ASSERT_NE(GlTestContext::get(), nullptr) << "no GL 3.3 core context";
    pipeline_ = gpu::TerminalPipeline::create({});
    ASSERT_TRUE(pipeline_);
    raster_ = make_font_raster(GetParam());
    ASSERT_TRUE(raster_->resolver);
    geometry_ = cell_geometry(*raster_);
  }

  // │ down one column over the first rows, ─ across the whole last row.
  std::vector<Rgba> draw_lines() {
    TestScreen s(kRows, kCols);
    for (auto& c : s.cells) c.fg = kLine, c.bg = kGround;
    for (uint32_t row = 0; row < kRunRows; ++row) s.at(row, kColumnOfLines).ch = U'\u2502';
    for (uint32_t col = 0; col < kCols; ++col) s.at(kRows - 1, col).ch = U'\u2500';
    const auto frame = build_frame(s, *raster_, 1);
    OffscreenTarget target(width(), height());
    target.clear({0, 0, 0, 1});
    pipeline_->render_frame(frame, {0, 0, static_cast<float>(width()), static_cast<float>(height())},
                            {width(), height(), 1.0f}, {target.framebuffer(), width(), height()},
                            {0, 0, width(), height()});
    return target.read();
  }

  uint32_t width() const { return kCols * geometry_.width; }
  uint32_t height() const { return kRows * geometry_.height; }
  Rgba at(const std::vector<Rgba>& image, uint32_t x, uint32_t y) const {
    return image[size_t{y} * width() + x];
  }

  // Each pixel line along the run of │ (down) or ─, compared over the whole run with its colour in
  // the middle of the run's first cell.
  void expect_even_along_the_run(const std::vector<Rgba>& image, bool down) const {
    const uint32_t cell = down ? geometry_.height : geometry_.width;
    const uint32_t thickness = down ? geometry_.width : geometry_.height;
    const uint32_t length = down ? kRunRows * geometry_.height : kCols * geometry_.width;
    const uint32_t first = down ? kColumnOfLines * geometry_.width : (kRows - 1) * geometry_.height;
    const auto pixel = [&](uint32_t across, uint32_t along) {
      return down ? at(image, first + across, along) : at(image, along, first + across);
    };
    int inked = 0;
    for (uint32_t across = 0; across < thickness; ++across) {
      const Rgba within = pixel(across, cell / 2);
      inked += channel_distance(within, to_rgba(kGround)) > 60;
      int worst = 0;
      uint32_t worst_at = 0;
      for (uint32_t along = 0; along < length; ++along) {
        if (const int d = channel_distance(pixel(across, along), within); d > worst)
          worst = d, worst_at = along;
      }
      EXPECT_LE(worst, 2) << "pixel line " << across << " across the run differs " << worst_at % cell
                          << " pixels into cell " << worst_at / cell << " of the run (cells are " << cell
                          << " pixels long)";
    }
    EXPECT_GT(inked, 0) << "the line is drawn";
  }

  std::unique_ptr<gpu::TerminalPipeline> pipeline_;
  std::shared_ptr<raster::FontRaster> raster_;
  CellGeometry geometry_;
};

TEST_P(BoxJoinsTest, VerticalLinesAreAsBrightAtEveryJoinAsWithinACell) {
  expect_even_along_the_run(draw_lines(), true);
}

TEST_P(BoxJoinsTest, HorizontalLinesAreAsBrightAtEveryJoinAsWithinACell) {
  expect_even_along_the_run(draw_lines(), false);
}

// The default size (14 points) and one smaller and one larger, whose cells round differently.
INSTANTIATE_TEST_SUITE_P(Sizes, BoxJoinsTest, ::testing::Values(10.0f, 14.0f, 18.0f), [](const auto& info) {
  return std::to_string(static_cast<int>(info.param)) + "pt";
});

}  // namespace
}  // namespace velbrin::testing_gl
