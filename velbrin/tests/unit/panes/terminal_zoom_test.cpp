/*
 * Checks that a new terminal font size replaces the font raster and the cell size, and moves panes
 * to the grid their window's layout gives them. Zoomable builds the application by hand, and the
 * tests then change the size through zoom_terminal_font or through a live setting. They compare
 * two views of the result: grid() reads what the pane's screen holds, while laid_out() computes
 * afresh what the layout gives with the current cell size.
 */
#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "config/config_file.h"
#include "panes/pane_grids.h"
#include "panes/terminal_zoom.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "settings_dialog/live_settings.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

using testing_support::TempFolder;

constexpr runtime::WindowId kWindow{1};

// An application with the boot-time raster of a 12-point font and one 80 × 24 pane, the only tab
// of a 1000 × 500 window.
struct Zoomable {
  app::App app;
  dock::PaneId pane;

  // The pane's 80 × 24 is set by hand and not computed from the window, so a test can tell a pane
  // that was given a new grid from one left alone.
  Zoomable() {
    app.terminal_font.size = 12.0f;
    auto raster = raster::rebuild_terminal_font_raster(app.terminal_font, 12.0f, 1.0f,
                                                       runtime::interface_scale(app.zoom_level));
    // The cell size is read before the raster is moved from on the next line.
    app.cell_size = {raster->cell.view_width, raster->cell.view_height};
    app.font_raster = raster::share_font_raster(std::move(*raster));
    pane = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    // Opening the window creates the state that the lookup below expects to find.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    runtime::WindowState& window = app.window_states.at(kWindow);
    window.window_size = {1000, 500};
    window.dock.insert_tab(window.dock.root, 0, pane);
  }
  // What the window's layout gives its one group.
  std::pair<std::uint16_t, std::uint16_t> laid_out() {
    const std::vector<GroupGrid> grids = window_group_grids(app, app, app::window_content(app), kWindow);
    // EXPECT does not end the function, so the return below guards the index and gives 0 × 0 for
    // an empty list.
    EXPECT_EQ(grids.size(), 1u);
    return grids.empty() ? std::pair<std::uint16_t, std::uint16_t>{}
                         : std::pair{grids[0].grid.columns, grids[0].grid.rows};
  }
  std::pair<std::uint16_t, std::uint16_t> grid() {
    auto screen = app.panes.find(pane)->terminal->screen();
    // Both numbers are read under one lock, so they belong to the same state of the screen.
    std::lock_guard lock(screen->mutex);
    return {screen->screen.cols, screen->screen.rows};
  }
};

TEST(TerminalZoom, StepsAreHalfPointsClampedToTheFontRange) {
  const struct {
    // Half a point each, from 12: 3 steps give 12 + 1.5 = 13.5 and -2 give 11, while the huge
    // counts stop at 96 and 4.
    std::int32_t steps;
    float size;
  } cases[] = {{3, 13.5f}, {-2, 11.0f}, {100000, 96.0f}, {-100000, 4.0f}, {0, 12.0f}};
  for (const auto& c : cases) {
    // Built anew for each case, because a zoom starts from the size the last one left.
    Zoomable z;
    zoom_terminal_font(z.app, z.app, app::window_content(z.app), c.steps, std::nullopt);
    EXPECT_FLOAT_EQ(z.app.terminal_font.size, c.size) << c.steps;
  }
}

TEST(TerminalZoom, ALargerFontGivesEveryPaneFewerCellsAndIsSaved) {
  TempFolder folder;
  const std::filesystem::path toml = folder.path() / "config.toml";
  Zoomable z;
  const element::Size before = z.app.cell_size;
  const auto old_raster = z.app.font_raster;
  const auto small = z.laid_out();
  zoom_terminal_font(z.app, z.app, app::window_content(z.app), 24, toml);  // 12 → 24 points
  EXPECT_NE(z.app.font_raster, old_raster);
  // Twice the points should give about twice the cell; 1.6 here and 0.65 below leave room for
  // rounding.
  EXPECT_GT(z.app.cell_size.width, before.width * 1.6f);
  const auto [columns, rows] = z.grid();
  EXPECT_EQ(z.grid(), z.laid_out()) << "the pane takes the grid of its place at once";
  EXPECT_LT(columns, small.first * 0.65);
  EXPECT_LT(rows, small.second * 0.65);
  EXPECT_FLOAT_EQ(config::load_settings(toml).font_size, 24.0f);
}

TEST(TerminalZoom, TheSettingsFontSizeGivesEveryTabOfTheWindowItsNewGrid) {
  Zoomable z;
  const dock::PaneId hidden = z.app.panes.insert(
      {.label = "hidden", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  runtime::WindowState& window = z.app.window_states.at(kWindow);
  window.dock.insert_tab(window.dock.root, 0, hidden);  // a second tab: only one of the two is shown
  settings::Settings working;
  working.font_size = 20.0f;
  settings_dialog::apply_live_setting(settings_dialog::SettingsSlices{z.app}, app::window_content(z.app),
                                      settings::SettingField::FontSize, working, std::nullopt);
  EXPECT_FLOAT_EQ(z.app.terminal_font.size, 20.0f);
  EXPECT_EQ(z.grid(), z.laid_out());
  std::pair<std::uint16_t, std::uint16_t> hidden_grid;
  {
    auto screen = z.app.panes.find(hidden)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    hidden_grid = {screen->screen.cols, screen->screen.rows};
  }
  EXPECT_EQ(hidden_grid, z.laid_out()) << "the tab not shown too";
}

TEST(TerminalZoom, NoChangeRebuildsNothing) {
  Zoomable z;
  // Already the upper limit, so 4 steps up change nothing. The raster is still the 12-point one,
  // and a needless rebuild would show as another raster.
  z.app.terminal_font.size = 96.0f;
  const auto raster = z.app.font_raster;
  zoom_terminal_font(z.app, z.app, app::window_content(z.app), 4, std::nullopt);
  EXPECT_EQ(z.app.font_raster, raster);
  EXPECT_EQ(z.grid(), (std::pair<std::uint16_t, std::uint16_t>{80, 24}));
}

}  // namespace
}  // namespace velbrin::panes
