#include "workspace/window_place_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_update.h"
#include "app/shutdown_steps.h"
#include "app/window_bookkeeping.h"
#include "testing/temp_folder.h"

namespace velbrin::workspace {
namespace {

using element::Point;
using element::Size;

constexpr runtime::WindowId kMain{4};

TEST(WindowPlaceFile, TheWrittenLinesReadBackAsTheSamePlace) {
  const struct {
    runtime::WindowPlace place;
    const char* text;
  } cases[] = {
      {{Point{120, 80}, Size{1230, 600}, false}, "position 120 80\nsize 1230 600\nmaximized no\n"},
      {{Point{-1600, -12}, Size{800, 500}, true}, "position -1600 -12\nsize 800 500\nmaximized yes\n"},
      // Where the window system never said where the window is, no position is kept.
      {{std::nullopt, Size{1024, 768}, false}, "size 1024 768\nmaximized no\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_place_text(c.place), c.text);
    EXPECT_EQ(read_window_place_text(c.text), c.place) << c.text;
  }
  // Fractions of a pixel are written rounded.
  EXPECT_EQ(window_place_text({Point{10.4f, 20.6f}, Size{1475.9f, 719.5f}, false}),
            "position 10 21\nsize 1476 720\nmaximized no\n");
}

TEST(WindowPlaceFile, TheReaderTakesWhatItCanAndRefusesAPlaceWithoutASize) {
  const struct {
    const char* name;
    const char* text;
    std::optional<runtime::WindowPlace> read;
  } cases[] = {
      {"comments, blank and unknown lines",
       "# kept by the program\n\n  size\t900 700  # inner\nversion 2\nposition 5 6\r\n",
       runtime::WindowPlace{Point{5, 6}, Size{900, 700}, false}},
      {"a later line of a kind wins", "size 10 10\nsize 900 700\nmaximized yes\nmaximized no\n",
       runtime::WindowPlace{std::nullopt, Size{900, 700}, false}},
      {"a bad position is left out", "position 5 x\nsize 900 700\n",
       runtime::WindowPlace{std::nullopt, Size{900, 700}}},
      {"a bad maximized line is left out", "size 900 700\nmaximized 1\n",
       runtime::WindowPlace{std::nullopt, Size{900, 700}}},
      {"empty", "", std::nullopt},
      {"no size line", "position 1 2\nmaximized yes\n", std::nullopt},
      {"a zero size", "size 0 700\n", std::nullopt},
      {"a negative size", "size -900 700\n", std::nullopt},
      {"a size no screen has", "size 900 2000000\n", std::nullopt},
      {"a number and more", "size 900 700px\n", std::nullopt},
      {"three numbers", "size 900 700 3\n", std::nullopt},
      {"beyond an int", "size 99999999999999999999 700\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_window_place_text(c.text), c.read) << c.name;
}

struct MainWindow {
  app::App app;
  testing_support::TempFolder folder;

  MainWindow() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
  }
  runtime::WindowState& state() { return app.window_states.at(kMain); }
  void send(runtime::AppMessage message) { (void)app::app_update(app, std::move(message), {}); }
};

// The place a restart brings back is where the window was while neither maximized nor fullscreen,
// in screen pixels (logical units times the interface scale, 1.2 at the default zoom).
TEST(WindowPlaceFile, TheMainWindowKeepsItsNormalPlaceWhileMaximized) {
  MainWindow w;
  EXPECT_EQ(main_window_place(w.app), std::nullopt) << "no size reported yet";
  w.send(WindowGeometryChanged{kMain, Point{100, 50}, Size{1000, 500}});
  EXPECT_EQ(main_window_place(w.app), (runtime::WindowPlace{Point{120, 60}, Size{1200, 600}, false}));

  // Maximized by the title bar's button: the window then fills the screen.
  w.send(ToggleMaximizeWindow{kMain});
  w.send(WindowGeometryChanged{kMain, Point{0, 0}, Size{1333, 833}});
  EXPECT_EQ(main_window_place(w.app), (runtime::WindowPlace{Point{120, 60}, Size{1200, 600}, true}));
  // Fullscreen hides the normal place the same way.
  w.send(WindowFullscreenReported{kMain, true});
  w.send(WindowGeometryChanged{kMain, Point{0, 0}, Size{1400, 900}});
  EXPECT_EQ(main_window_place(w.app), (runtime::WindowPlace{Point{120, 60}, Size{1200, 600}, true}));
  w.send(WindowFullscreenReported{kMain, false});

  // Restored by the window system, then moved.
  w.send(WindowMaximizedReported{kMain, false});
  w.send(WindowGeometryChanged{kMain, Point{200, 100}, Size{1000, 500}});
  EXPECT_EQ(main_window_place(w.app), (runtime::WindowPlace{Point{240, 120}, Size{1200, 600}, false}));

  // A larger interface scale leaves the window's pixels as they are.
  w.app.zoom_level = 1;
  w.state().normal_size = {1000 / 1.2f, 500 / 1.2f};
  w.state().normal_position = Point{200 / 1.2f, 100 / 1.2f};
  const std::optional<runtime::WindowPlace> zoomed = main_window_place(w.app);
  ASSERT_TRUE(zoomed);
  EXPECT_NEAR(zoomed->size.width, 1200, 0.01);
  EXPECT_NEAR(zoomed->position->y, 120, 0.01);
}

TEST(WindowPlaceFile, AWindowOpenedMaximizedAtItsSavedPlaceKeepsThatPlace) {
  app::App app;
  app.first_window_place = runtime::WindowPlace{Point{40, 30}, Size{900, 600}, true};
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
  EXPECT_FALSE(app.first_window_place) << "only the first window opens there";
  EXPECT_TRUE(app.window_states.at(kMain).maximized);
  // The first size the window system reports is the maximized one.
  app::handle_window_geometry(app, WindowGeometryChanged{kMain, Point{0, 0}, Size{1333, 833}});
  EXPECT_EQ(main_window_place(app), (runtime::WindowPlace{Point{48, 36}, Size{1080, 720}, true}));

  // A detached window never takes the saved place.
  app::App other;
  other.first_window_place = runtime::WindowPlace{Point{40, 30}, Size{900, 600}, true};
  app::handle_window_opened(other, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Detached});
  EXPECT_FALSE(other.window_states.at(kMain).maximized);
  EXPECT_TRUE(other.first_window_place);
}

TEST(WindowPlaceFile, ClosingTheProgramSavesThePlaceTheNextStartReads) {
  MainWindow w;
  EXPECT_EQ(load_window_place(w.folder.path()), std::nullopt) << "a first start has none";
  w.send(WindowGeometryChanged{kMain, Point{100, 50}, Size{1000, 500}});
  (void)app::handle_close_requested(w.app, runtime::ExitAfterShutdown{}, w.folder.path());
  EXPECT_EQ(load_window_place(w.folder.path()),
            (runtime::WindowPlace{Point{120, 60}, Size{1200, 600}, false}));

  // The next start opens the first window there, in its logical units.
  // Pixels divided by the scale are logical units up to the float's rounding; the toolkit rounds.
  const runtime::WindowPlace logical =
      place_in_logical_units(*load_window_place(w.folder.path()), w.app.zoom_level);
  const runtime::WindowSettings settings = placed_window_settings(runtime::WindowSettings{}, logical);
  EXPECT_NEAR(settings.size.width, 1000, 0.01);
  EXPECT_NEAR(settings.size.height, 500, 0.01);
  ASSERT_TRUE(settings.position);
  EXPECT_NEAR(settings.position->x, 100, 0.01);
  EXPECT_NEAR(settings.position->y, 50, 0.01);
  EXPECT_FALSE(settings.maximized);

  // A file that is not a place is no place, and a place with no folder is not saved.
  std::ofstream(w.folder.path() / kWindowPlaceFileName) << "size wide tall\n";
  EXPECT_EQ(load_window_place(w.folder.path()), std::nullopt);
  EXPECT_EQ(load_window_place(std::nullopt), std::nullopt);
  save_window_place(w.app, std::nullopt);
}

}  // namespace
}  // namespace velbrin::workspace
