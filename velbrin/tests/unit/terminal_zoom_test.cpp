/*
 * Exercises terminal font zoom from the step count through to font size, raster, cell size, pane
 * grid and saved settings. Each case starts from a fresh 12-point fixture, zooms once and compares
 * the result with the starting state. Passing a path makes the new size persist, while nullopt
 * keeps the test off the disk.
 */
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "handlers/terminal_zoom.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::handlers {
namespace {

using testing_support::TempFolder;

// An application with the boot-time raster of a 12-point font and one 80 × 24 pane.
struct Zoomable {
  app::App app;
  dock::PaneId pane;

  Zoomable() {
    app.terminal_font.size = 12.0f;
    auto raster = raster::rebuild_terminal_font_raster(app.terminal_font, 12.0f, 1.0f,
                                                       app::interface_scale(app.zoom_level));
    // The cell size must be read before the raster is moved from on the next line.
    app.cell_size = {raster->cell.view_width, raster->cell.view_height};
    app.font_raster = raster::share_font_raster(std::move(*raster));
    pane = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  std::pair<std::uint16_t, std::uint16_t> grid() {
    auto screen = app.panes.find(pane)->terminal->screen();
    // The lock is held while both dimensions are copied, so the pair comes from one consistent
    // screen state.
    std::lock_guard lock(screen->mutex);
    return {screen->screen.cols, screen->screen.rows};
  }
};

TEST(TerminalZoom, StepsAreHalfPointsClampedToTheFontRange) {
  const struct {
    std::int32_t steps;
    // Three steps give 12 + 3 × 0.5 = 13.5, while 100000 steps would give 50012 and stop at 96.
    float size;
  } cases[] = {{3, 13.5f}, {-2, 11.0f}, {100000, 96.0f}, {-100000, 4.0f}, {0, 12.0f}};
  for (const auto& c : cases) {
    Zoomable z;
    zoom_terminal_font(z.app, c.steps, std::nullopt);
    EXPECT_FLOAT_EQ(z.app.terminal_font.size, c.size) << c.steps;
  }
}

TEST(TerminalZoom, ALargerFontGivesEveryPaneFewerCellsAndIsSaved) {
  TempFolder folder;
  const std::filesystem::path toml = folder.path() / "config.toml";
  Zoomable z;
  const app::Size before = z.app.cell_size;
  const auto old_raster = z.app.font_raster;
  zoom_terminal_font(z.app, 24, toml);  // 12 → 24 points
  EXPECT_NE(z.app.font_raster, old_raster);
  EXPECT_GT(z.app.cell_size.width, before.width * 1.6f);
  // Doubling the font roughly halves 80 × 24 to 40 × 12; the loose bounds leave room for cell
  // rounding.
  const auto [columns, rows] = z.grid();
  EXPECT_LT(columns, 50);
  EXPECT_GT(columns, 30);
  EXPECT_LT(rows, 15);
  EXPECT_FLOAT_EQ(config::load_settings(toml).font_size, 24.0f);
}

TEST(TerminalZoom, NoChangeRebuildsNothing) {
  Zoomable z;
  // Already at the upper limit, so four steps towards 98 clamp back to 96 and the size stays
  // unchanged.
  z.app.terminal_font.size = 96.0f;
  const auto raster = z.app.font_raster;
  zoom_terminal_font(z.app, 4, std::nullopt);
  EXPECT_EQ(z.app.font_raster, raster);
  EXPECT_EQ(z.grid(), (std::pair<std::uint16_t, std::uint16_t>{80, 24}));
}

}  // namespace
}  // namespace velbrin::handlers
