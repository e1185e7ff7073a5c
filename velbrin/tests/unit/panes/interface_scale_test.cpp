/*
 * Exercises interface zoom, terminal font size and the display's scale factor through the update
 * function and, in places, through direct calls. A change travels from a message or key to the
 * app's state, then to config.toml, the font raster and cell size, and at last to the grid of the
 * terminals in the window. Window sizes are held in units that shrink as the zoom grows, by a
 * factor of 1.2 for a whole level, so the tests compare sizes before and after a step. The tests
 * with a real shell need the font system rebuilt before the first layout, because the grid depends
 * on the cell size.
 */
#include "panes/interface_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "config/config_file.h"
#include "panes/pane_grids.h"
#include "panes/terminal_sizes.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

constexpr runtime::WindowId kWindow{1};

// An app with one focused main window, fonts loaded and a config folder of its own. The order of
// the members matters: context takes its path from config while it is being initialised, and the
// folder is destroyed after the app.
struct Scaled {
  testing_support::TempFolder config;
  app::App app;
  app::UpdateContext context{.config_dir = config.path()};

  Scaled() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    app.window_states.at(kWindow).window_size = {1000, 500};
    // A fatal assertion cannot be used in a constructor, so a failed rebuild is recorded here and
    // the test goes on.
    EXPECT_TRUE(rebuild_font_system(app, app));
  }
  std::filesystem::path toml() const { return config.path() / "config.toml"; }
  // Reads the file anew at each call, so a test compares what reached the disk and not what the
  // app holds in memory.
  settings::Settings saved() const { return config::load_settings(toml()); }
  element::Size size() const { return app.window_states.at(kWindow).window_size; }
  void send(runtime::AppMessage message) { app::app_update(app, std::move(message), context); }
  void key(std::string character) {
    send(workspace::WindowEvent{
        runtime::KeyPressed{.key = std::move(character), .modifiers = runtime::kCtrl}});
  }
};

TEST(InterfaceScale, StepsAreSavedAndWindowsKeepTheirPhysicalSize) {
  Scaled s;
  s.send(workspace::InterfaceScaleDown{});
  EXPECT_FLOAT_EQ(s.app.zoom_level, -0.5f);
  EXPECT_FLOAT_EQ(s.saved().zoom_level, -0.5f);
  // Half a level down divides the scale by 1.2^0.5, so the same physical window now measures about
  // 1095 units instead of 1000.
  EXPECT_NEAR(s.size().width, 1000 * std::pow(1.2f, 0.5f), 1e-2);

  // Setting the level directly does not touch the window, so its size is set again by hand as the
  // size at level 2. The reset then multiplies by 1.2^2 = 1.44, which gives 1440 × 720.
  s.app.zoom_level = 2;
  s.app.window_states.at(kWindow).window_size = {1000, 500};
  s.send(workspace::InterfaceScaleReset{});
  EXPECT_FLOAT_EQ(s.app.zoom_level, 0);
  EXPECT_NEAR(s.size().width, 1440, 1e-1);
  EXPECT_NEAR(s.size().height, 720, 1e-1);
}

TEST(InterfaceScale, AWindowTheScaleLeavesUnder200UnitsCountsAsMinimizedUntilItIsLargeEnoughAgain) {
  Scaled s;  // 1000 × 500 at level 0
  struct Case {
    float level;
    bool minimized;
  };
  // 500 / 1.2^5 is about 201 units high, 500 / 1.2^5.5 about 183.
  for (const Case c : {Case{5, false}, {5.5f, true}, {0, false}}) {
    // The window is carried over from case to case, so the last one also shows that going from 5.5
    // back to 0 clears the minimized mark.
    set_interface_zoom(s.app, s.app, s.app, app::window_content(s.app), c.level, false, s.toml());
    EXPECT_EQ(s.app.window_states.at(kWindow).minimized, c.minimized) << c.level << ": " << s.size().height;
  }
}

TEST(InterfaceScale, ClampedLevelsAndNonFiniteLevels) {
  Scaled s;
  // 8 and -8 are the ends of the range: a step outward from either leaves the level where it is.
  s.app.zoom_level = 8;
  s.send(workspace::InterfaceScaleUp{});
  EXPECT_FLOAT_EQ(s.app.zoom_level, 8);
  // This has to be checked before the next call, which does change the level and is given the same
  // path.
  EXPECT_FALSE(std::filesystem::exists(s.toml())) << "nothing changed, so nothing is written";
  set_interface_zoom(s.app, s.app, s.app, app::window_content(s.app), NAN, false, s.toml());
  EXPECT_FLOAT_EQ(s.app.zoom_level, 0);
  s.app.zoom_level = -8;
  s.send(workspace::InterfaceScaleDown{});
  EXPECT_FLOAT_EQ(s.app.zoom_level, -8);
}

// A config.toml the program may not replace: the scale still changes for this run, and the
// notice says it will be gone at the next start.
TEST(InterfaceScale, AFailedSaveStillScalesThisRunAndSaysItWillNotLast) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; the generic
    // ones are instantiated for the path type on conversion.
    void (*spoil)(const std::filesystem::path& toml);
  };
  const Case cases[] = {
      {"a folder where the file belongs",
       [](const auto& toml) { std::filesystem::create_directories(toml); }},
      {"not valid TOML", [](const auto& toml) { std::ofstream(toml) << "[ui\nzoom_level = 0\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scaled s;
    // The path is spoiled after the fixture has made its folder and before the first step tries to
    // save.
    c.spoil(s.toml());
    const element::Size before = s.size();
    s.send(workspace::InterfaceScaleUp{});
    EXPECT_FLOAT_EQ(s.app.zoom_level, 0.5f);
    EXPECT_NEAR(s.size().width, before.width / std::pow(1.2f, 0.5f), 1e-2)
        << "windows keep their physical size";
    // Fatal, because the next check dereferences the notice.
    ASSERT_TRUE(s.app.status_notice);
    EXPECT_EQ(s.app.status_notice->text,
              "Could not save interface scale; the change holds until Velbrin closes");
    // Going from 0.5 to 1 shows that a step starts from the level in memory and not from what
    // could be read back from the file.
    s.send(workspace::InterfaceScaleUp{});
    EXPECT_FLOAT_EQ(s.app.zoom_level, 1) << "each step holds";
  }
}

TEST(TerminalFontSize, EachKeyChangesTheCellWidthInHalfPointStepsWithinTheRangeAndIsSaved) {
  Scaled s;
  // A copy, since the app's own cell size changes with the presses below.
  const element::Size cell = s.app.cell_size;
  const float start = s.app.terminal_font.size;
  s.key("=");
  EXPECT_GT(s.app.cell_size.width, cell.width) << "the first press already widens the cells";
  const float larger = s.app.terminal_font.size;
  EXPECT_GT(larger, start);
  // Checks for a whole number of half points, not for exactly one: a press may have to take
  // several before the cell width changes.
  EXPECT_FLOAT_EQ(std::fmod(larger - start, 0.5f), 0);
  EXPECT_FLOAT_EQ(s.saved().font_size, larger);
  s.key("-");
  EXPECT_FLOAT_EQ(s.app.cell_size.width, cell.width);
  const element::Size back = s.app.cell_size;
  s.key("-");
  EXPECT_LT(s.app.cell_size.width, back.width);
  EXPECT_LT(s.app.terminal_font.size, start);
  EXPECT_LT(s.app.cell_size.height, cell.height) << "the raster follows the size";

  // A full half point would give 96.3, so this press is cut to the upper limit of 96.
  s.app.terminal_font.size = 95.8f;
  s.key("=");
  EXPECT_FLOAT_EQ(s.app.terminal_font.size, 96);
  // With the earlier file gone, its absence after the next press proves that a press at the limit
  // writes nothing.
  std::filesystem::remove(s.toml());
  s.key("=");
  EXPECT_FLOAT_EQ(s.app.terminal_font.size, 96);
  EXPECT_FALSE(std::filesystem::exists(s.toml()));
  s.key("0");
  EXPECT_FLOAT_EQ(s.app.terminal_font.size, fonts::default_font_section().size);
}

TEST(InterfaceScale, ZoomAndFontSizeGiveTheTerminalsTheirNewGrid) {
  test_support::ShellPane shell;
  shell.app.window_states.at(runtime::WindowId{1}).window_size = {1000, 500};
  ASSERT_TRUE(rebuild_font_system(shell.app, shell.app));
  testing_support::TempFolder config;
  // Reads the grid the terminal really has. Both numbers are copied out under the screen's mutex,
  // so they belong to the same moment.
  const auto screen_size = [&] {
    auto screen = shell.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return std::pair{screen->screen.cols, screen->screen.rows};
  };
  // The grid the window's one group is laid out at.
  const auto window_grid = [&] {
    const std::vector<GroupGrid> grids =
        window_group_grids(shell.app, shell.app, app::window_content(shell.app), runtime::WindowId{1});
    EXPECT_EQ(grids.size(), 1u);
    // The size check above does not stop the test, so an empty list gives 0 × 0 here instead of a
    // read past its end.
    return grids.empty() ? std::pair<std::uint16_t, std::uint16_t>{}
                         : std::pair{grids[0].grid.columns, grids[0].grid.rows};
  };
  // Brings the terminal in line with the size set by hand; without it the comparison with
  // window_grid would start from the shell's earlier grid.
  relayout_window(shell.app, shell.app, app::window_content(shell.app), runtime::WindowId{1});
  const auto before = screen_size();
  ASSERT_EQ(before, window_grid());

  // Level 2 leaves the 1000 unit window about 694 units wide, since 1000 / 1.44 = 694.
  set_interface_zoom(shell.app, shell.app, shell.app, app::window_content(shell.app), 2, true,
                     config.path() / "config.toml");
  EXPECT_EQ(screen_size(), window_grid());
  EXPECT_LT(screen_size().first, before.first) << "larger cells, fewer columns";
  persist_terminal_font_size(shell.app, shell.app, app::window_content(shell.app),
                             shell.app.terminal_font.size - 4, config.path() / "config.toml");
  EXPECT_EQ(screen_size(), window_grid());
}

TEST(WindowScale, ARescaledWindowIsLaidOutOnceForItsSizeAfterTheChange) {
  test_support::ShellPane shell;
  const runtime::WindowId window{1};
  // Kept as a reference to the end of the test, where it has to show the minimized mark set by the
  // last message.
  runtime::WindowState& state = shell.app.window_states.at(window);
  state.window_size = {1000, 500};
  ASSERT_TRUE(rebuild_font_system(shell.app, shell.app));
  relayout_window(shell.app, shell.app, app::window_content(shell.app), window);
  const auto columns = [&] {
    auto screen = shell.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.cols;
  };
  const std::uint16_t wide = columns();

  // Calls the update function directly to keep the returned task, so that its query can be
  // inspected and answered by hand in the order the test wants.
  const runtime::Task query =
      app::app_update(shell.app, workspace::WindowRescaled{window, 2.0f}, shell.context);
  EXPECT_FLOAT_EQ(shell.app.scale_factor, 2.0f) << "the new scale applies at once";
  ASSERT_EQ(query.items.size(), 1u);
  const auto& asked = std::get<runtime::WindowActionItem>(query.items[0]);
  EXPECT_EQ(asked.action, (runtime::WindowAction{window, runtime::QueryWindowSize{}}));
  // The reply carries the scale it was asked for along with the size. That is what lets a late
  // answer be told from a current one.
  EXPECT_EQ(asked.reply(runtime::WindowSize{{500, 400}}),
            runtime::AppMessage(panes::WindowSizeAfterRescale{window, {500, 400}, 2.0f}));

  shell.send(workspace::WindowGeometryChanged{window, std::nullopt, element::Size{500, 400}});
  EXPECT_EQ(columns(), wide) << "the geometry report waits for the size after the change";
  shell.send(panes::WindowSizeAfterRescale{window, {500, 400}, 1.5f});
  EXPECT_EQ(columns(), wide) << "an answer for another scale is dropped";
  // The window went from 1000 to 500 units, so the layout this answer triggers has fewer columns.
  // It also ends the wait, as the next check on pending_rescales shows.
  shell.send(panes::WindowSizeAfterRescale{window, {500, 400}, 2.0f});
  EXPECT_LT(columns(), wide);
  EXPECT_FALSE(shell.app.pending_rescales.contains(window));

  shell.send(workspace::WindowRescaled{window, 1.0f});
  // 150 units is below the 200 a window needs to count as shown, although the height of 400 is
  // enough.
  shell.send(panes::WindowSizeAfterRescale{window, {150, 400}, 1.0f});
  EXPECT_TRUE(state.minimized) << "too narrow to be shown";
}

TEST(WindowScale, AReportedScaleRebuildsTheRasterOnlyWhenItChanges) {
  Scaled s;
  // Holding the first raster keeps it alive, so a new one cannot reuse its address and the pointer
  // comparisons below stay meaningful.
  const std::shared_ptr<raster::FontRaster> first = s.app.font_raster;
  s.send(workspace::WindowScaleReady{kWindow, 1.0f});
  EXPECT_EQ(s.app.font_raster, first);
  s.send(workspace::WindowScaleReady{kWindow, 2.0f});
  EXPECT_FLOAT_EQ(s.app.scale_factor, 2);
  EXPECT_NE(s.app.font_raster, first);
}

}  // namespace
}  // namespace velbrin::panes
