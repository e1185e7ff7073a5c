// A pane shown through the window's native surface: a child window over the focused pane draws
// what the portable renderer draws for the same screen, keys still reach the pane's program and
// its echo is drawn, and output goes on being drawn while the interface thread is stopped;
// switched off, no such window exists.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/drawn_areas.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::area_of;
using velbrin::journeys::DrawnAreas;

// The same screen on every run: a steady cursor (no blink between shots), coloured text, then
// every line the program reads is written to `record`.
std::string screen_program(const std::filesystem::path& folder, const std::filesystem::path& record) {
  return velbrin::journeys::write_program(
             folder / "screen.sh",
             "#!/bin/sh\n"
             "printf '\\033[2 q\\033[2J\\033[H'\n"
             "printf 'native \\033[31mred\\033[0m \\033[42;30mgreen\\033[0m line\\n'\n"
             "printf '\\033[1mbold\\033[0m and \\033[4munderlined\\033[0m\\n'\n"
             "printf '\\033[48;2;0;90;200m%30s\\033[0m\\n' ''\n"
             "printf 'ready> '\n"
             "touch '" +
                 (folder / "started").string() +
                 "'\n"
                 "exec cat > '" +
                 record.string() + "'\n")
      .string();
}

JourneyOptions options_for(const std::string& shell, bool native) {
  // Unset, the switch leaves the native surface on: the default is what is tested.
  return JourneyOptions{.shell = shell, .environment = {{"VELBRIN_NATIVE_TERMINAL", native ? "" : "0"}}};
}

// Opens a tab running the screen program and waits until it drew.
::testing::AssertionResult open_screen(Journey& journey, const std::filesystem::path& folder) {
  if (auto shown = journey.shown(); !shown) return shown;
  return journey.open_tab([&] { return std::filesystem::exists(folder / "started"); });
}

// The surface presents through memory shared with the X server, or, on a server without it,
// by swapping its window surface; either shows the same pixels.
struct PresentPath {
  std::string shot;
  std::vector<std::string> server_arguments;
  std::string log_line;
};

TEST(NativeSurfaceJourney, ThePaneOnTheNativeSurfaceShowsThePortablePixels) {
  const std::vector<PresentPath> paths = {
      {"native-surface-on", {}, "native terminal surface presents through shared memory"},
      {"native-surface-swapped",
       {"-extension", "MIT-SHM"},
       "native terminal surface presents by swapping its window surface"},
  };
  // Each run has a folder of its own: nothing the first run's program left behind tells the
  // second that its program has started.
  TempFolder portable_folder;

  std::optional<Rect> pane;
  std::vector<Shot> native_shots;
  for (const PresentPath& path : paths) {
    TempFolder native_folder;
    JourneyOptions options =
        options_for(screen_program(native_folder.path(), native_folder.path() / "received"), true);
    options.server_arguments = path.server_arguments;
    Journey journey(options);
    ASSERT_TRUE(open_screen(journey, native_folder.path()));
    ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
        << "the focused pane gets a native surface\n"
        << journey.log();
    const Rect shown = journey.mapped_children().front();
    if (pane) {
      EXPECT_EQ(shown, *pane) << path.shot;
    }
    pane = shown;
    EXPECT_GT(pane->width, 200);
    EXPECT_GT(pane->height, 100);
    native_shots.push_back(journey.settled_shot([&](const Shot&) { return *pane; }));
    journey.shot(path.shot);
    EXPECT_NE(journey.log().find(path.log_line), std::string::npos) << path.shot << ":\n" << journey.log();
  }
  {
    Journey journey(
        options_for(screen_program(portable_folder.path(), portable_folder.path() / "received"), false));
    ASSERT_TRUE(open_screen(journey, portable_folder.path()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      int differing = -1;
      EXPECT_TRUE(eventually(
          [&] {
            const Shot portable = journey.shot();
            if (portable.width != native_shots[i].width || portable.height != native_shots[i].height)
              return false;
            differing = count_changed(portable, native_shots[i], *pane);
            return differing == 0;
          },
          kHangDeadline))
          << paths[i].shot << " draws the portable renderer's pixels; " << differing << " differ";
    }
    journey.shot("native-surface-off");
    EXPECT_TRUE(journey.mapped_children().empty()) << "switched off, the pane has no window of its own";
  }
}

// Counts once the test creates `go`, then leaves a fixed screen and creates `finished`.
std::string counting_program(const std::filesystem::path& folder) {
  const std::string at = folder.string();
  return velbrin::journeys::write_program(
             folder / "count.sh",
             "#!/bin/sh\n"
             "printf '\\033[2 q\\033[2J\\033[Hwaiting\\n'\n"
             "touch '" +
                 at +
                 "/started'\n"
                 "while [ ! -e '" +
                 at +
                 "/go' ]; do sleep 0.05; done\n"
                 "i=0\n"
                 "while [ $i -lt 40 ]; do i=$((i+1)); printf '\\rcount %d' $i; sleep 0.05; done\n"
                 "printf '\\r\\033[Kdone \\033[31mred\\033[0m \\033[42;30mgreen\\033[0m\\n'\n"
                 "printf '\\033[48;2;0;90;200m%30s\\033[0m\\n' ''\n"
                 "printf 'ready> '\n"
                 "touch '" +
                 at +
                 "/finished'\n"
                 "exec sleep 600\n")
      .string();
}

// Stops the program's interface thread (its main thread) where it is while the others run on,
// and lets it go on when released.
class InterfaceThreadHold {
 public:
  explicit InterfaceThreadHold(pid_t program) : pid_(program) {
    seized_ = ::ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) == 0;
    forbidden_ = !seized_ && errno == EPERM;
    int status = 0;
    held_ = seized_ && ::ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) == 0 &&
            ::waitpid(pid_, &status, __WALL) == pid_ && WIFSTOPPED(status);
  }
  ~InterfaceThreadHold() {
    if (seized_) ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  }
  InterfaceThreadHold(const InterfaceThreadHold&) = delete;
  InterfaceThreadHold& operator=(const InterfaceThreadHold&) = delete;
  bool held() const { return held_; }
  // The machine does not let this process trace its child at all.
  bool forbidden() const { return forbidden_; }

 private:
  pid_t pid_;
  bool seized_ = false;
  bool forbidden_ = false;
  bool held_ = false;
};

TEST(NativeSurfaceJourney, OutputIsDrawnOnTheSurfaceWhileTheInterfaceThreadIsStopped) {
  TempFolder native_folder;
  TempFolder portable_folder;
  Rect pane;
  Shot counted;
  {
    Journey journey(options_for(counting_program(native_folder.path()), true));
    ASSERT_TRUE(open_screen(journey, native_folder.path()));
    ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
        << journey.log();
    pane = journey.mapped_children().front();
    const Shot waiting = journey.settled_shot([&](const Shot&) { return pane; });
    {
      InterfaceThreadHold hold(journey.program().pid());
      if (hold.forbidden()) GTEST_SKIP() << "tracing the program is not permitted on this machine";
      ASSERT_TRUE(hold.held()) << "the interface thread could not be stopped";
      std::ofstream(native_folder.path() / "go");
      // Only the surface's own thread can change the window's pixels now.
      EXPECT_TRUE(
          eventually([&] { return count_changed(waiting, journey.shot(), pane) > 50; }, kHangDeadline))
          << "the count never reached the surface";
      journey.shot("native-surface-counting");
      ASSERT_TRUE(eventually([&] { return std::filesystem::exists(native_folder.path() / "finished"); },
                             kHangDeadline));
      counted = journey.settled_shot([&](const Shot&) { return pane; });
      journey.shot("native-surface-counted");
    }
    EXPECT_TRUE(journey.running()) << journey.log();
    // The find bar sends the pane back to the portable renderer, which never saw the count: it
    // draws the screen as it is now.
    journey.chord({XK_Control_L, XK_f});
    // The bar shows at the pane's top right; the text it leaves free is compared.
    const Rect bar{pane.x + pane.width / 2, pane.y, pane.width / 2, pane.height / 4};
    const Rect text{pane.x, pane.y, pane.width / 2, pane.height / 4};
    ASSERT_TRUE(eventually(
        [&] {
          return journey.mapped_children().empty() && count_changed(counted, journey.shot(), bar) > 100;
        },
        kHangDeadline))
        << "the find bar never opened\n"
        << journey.log();
    int differing = -1;
    EXPECT_TRUE(eventually(
        [&] {
          differing = count_changed(counted, journey.shot(), text);
          return differing == 0;
        },
        kHangDeadline))
        << "the portable renderer drew a stale screen; " << differing << " pixels differ";
    journey.shot("native-surface-find-open");
  }
  {
    // The portable renderer draws the same screen with the same pixels.
    Journey journey(options_for(counting_program(portable_folder.path()), false));
    ASSERT_TRUE(open_screen(journey, portable_folder.path()));
    std::ofstream(portable_folder.path() / "go");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(portable_folder.path() / "finished"); },
                           kHangDeadline));
    int differing = -1;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot portable = journey.shot();
          if (portable.width != counted.width || portable.height != counted.height) return false;
          differing = count_changed(portable, counted, pane);
          return differing == 0;
        },
        kHangDeadline))
        << "the surface's own pictures of the pane draw the portable renderer's pixels; " << differing
        << " differ";
    journey.shot("native-surface-counted-portable");
  }
}

TEST(NativeSurfaceJourney, TypingReachesTheProgramAndItsEchoIsDrawnOnTheSurface) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(options_for(screen_program(scratch.path(), record), true));
  ASSERT_TRUE(open_screen(journey, scratch.path()));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << journey.log();
  const Rect pane = journey.mapped_children().front();
  const Shot before = journey.settled_shot([&](const Shot&) { return pane; });

  journey.type("hello native\n");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "hello native\n"; }, kHangDeadline))
      << escaped(file_bytes(record)) << "\n"
      << journey.log();
  // The terminal's echo of eleven letters: well over a hundred pixels of the pane change.
  EXPECT_TRUE(eventually([&] { return count_changed(before, journey.shot(), pane) > 100; }, kHangDeadline))
      << "the echo is drawn";
  journey.shot("native-surface-typed");
  EXPECT_EQ(journey.mapped_children().size(), 1u) << "the pane stays on its surface";
}

// Raw, a steady cursor: echoes each key it reads, then a moment later writes a coloured line
// lower down, which comes while the echo may still be on its way to the screen. The last key
// leaves `finished`.
std::string echo_then_output_program(const std::filesystem::path& folder, int keys) {
  const std::string at = folder.string();
  return velbrin::journeys::write_program(folder / "echo_then_output.sh",
                                          "#!/bin/sh\n"
                                          "stty raw -echo\n"
                                          "printf '\\033[2 q\\033[2J\\033[Hready> '\n"
                                          "touch '" +
                                              at +
                                              "/started'\n"
                                              "n=0\n"
                                              "while [ $n -lt " +
                                              std::to_string(keys) +
                                              " ]; do\n"
                                              "  c=$(dd bs=1 count=1 2>/dev/null)\n"
                                              "  n=$((n+1))\n"
                                              "  printf '%s' \"$c\"\n"
                                              "  sleep 0.01\n"
                                              "  printf '\\033[%d;1H\\033[3%dmline %d after "
                                              "%s\\033[0m\\033[1;%dH' $((n+3)) $((n%7+1)) $n \"$c\" "
                                              "$((n+8))\n"
                                              "done\n"
                                              "touch '" +
                                              at +
                                              "/finished'\n"
                                              "exec sleep 600\n")
      .string();
}

// Each key's echo and the output after it end on the surface as the portable renderer draws the
// same screen, whether the window's refreshes in between offered the surface a frame or left it
// to draw the output it follows.
TEST(NativeSurfaceJourney, EchoesAndTheOutputAfterThemEndAsThePortablePixels) {
  const std::string typed = "echoed keys";
  Rect pane;
  Shot native;
  {
    TempFolder folder;
    Journey journey(
        options_for(echo_then_output_program(folder.path(), static_cast<int>(typed.size())), true));
    ASSERT_TRUE(open_screen(journey, folder.path()));
    ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
        << journey.log();
    pane = journey.mapped_children().front();
    for (const char key : typed) {
      journey.type(std::string(1, key));
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(
        eventually([&] { return std::filesystem::exists(folder.path() / "finished"); }, kHangDeadline))
        << journey.log();
    native = journey.settled_shot([&](const Shot&) { return pane; });
    journey.shot("native-surface-echoes");
    EXPECT_EQ(journey.mapped_children().size(), 1u) << "the pane stays on its surface";
  }
  TempFolder folder;
  Journey journey(
      options_for(echo_then_output_program(folder.path(), static_cast<int>(typed.size())), false));
  ASSERT_TRUE(open_screen(journey, folder.path()));
  journey.type(typed);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(folder.path() / "finished"); }, kHangDeadline))
      << journey.log();
  int differing = -1;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot portable = journey.shot();
        if (portable.width != native.width || portable.height != native.height) return false;
        differing = count_changed(portable, native, pane);
        return differing == 0;
      },
      kHangDeadline))
      << "the surface's last picture is not the screen's; " << differing << " pixels differ";
  journey.shot("native-surface-echoes-portable");
}

// What the screen shows of the window, not what the window holds: a child window can hide its
// parent on the screen while a shot of the parent still shows everything.
TEST(NativeSurfaceJourney, TheScreenShowsTheWindowAroundThePanesSurface) {
  TempFolder scratch;
  Journey journey(options_for(screen_program(scratch.path(), scratch.path() / "received"), true));
  ASSERT_TRUE(open_screen(journey, scratch.path()));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << journey.log();
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  // The view strip at the left and the status bar at the bottom, which no pane ever covers.
  const auto chrome = [&](int x, int y) { return x < kViewStripWidth || y >= window->height - 24; };
  int differing = 0;
  const bool same = eventually(
      [&] {
        const Shot held = journey.settled_shot();
        const Shot screen = journey.shot_of(DefaultRootWindow(journey.display()), "native-surface-screen");
        differing = 0;
        for (int y = 0; y < held.height && window->y + y < screen.height; ++y) {
          for (int x = 0; x < held.width && window->x + x < screen.width; ++x) {
            if (!chrome(x, y)) continue;
            differing +=
                !std::equal(held.at(x, y), held.at(x, y) + 3, screen.at(window->x + x, window->y + y));
          }
        }
        return differing < 50;
      },
      kHangDeadline);
  EXPECT_TRUE(same) << differing << " pixels of the view strip and the status bar differ on the screen";
}

// A blinking cursor and an echoed key each send the server a few cells, not the pane: the
// surface presents what a frame changed.
TEST(NativeSurfaceJourney, ABlinkAndAnEchoDrawOnlyTheCellsTheyChange) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const std::string program =
      velbrin::journeys::write_program(scratch.path() / "blinking.sh",
                                       "#!/bin/sh\n"
                                       // Raw: the terminal echoes each key and hands it over at once.
                                       "stty raw\n"
                                       "printf '\\033[1 q\\033[2J\\033[Hready> '\n"
                                       "touch '" +
                                           (scratch.path() / "started").string() +
                                           "'\n"
                                           "exec cat > '" +
                                           record.string() + "'\n")
          .string();
  Journey journey(options_for(program, true));
  ASSERT_TRUE(open_screen(journey, scratch.path()));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << journey.log();
  const Rect pane = journey.mapped_children().front();
  DrawnAreas drawn(journey.display_name(), journey.mapped_child_windows().front());
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  // At most a few cells at a time: a tenth of the grid's columns, two of its rows.
  const auto a_few_cells = [&](const Rect& rect) {
    return rect.width <= pane.width / 10 && rect.height <= pane.height / 8;
  };
  // Start-up drawing (the surface's first whole picture) is over once the program has done its
  // work and a while draws no more: a program that has not drawn yet draws nothing either.
  ASSERT_TRUE(eventually(
      [&] {
        if (!journey.idle()) return false;
        std::this_thread::sleep_for(700ms);
        const std::vector<Rect> settling = drawn.take();
        return std::all_of(settling.begin(), settling.end(), a_few_cells);
      },
      kHangDeadline))
      << journey.log();

  std::this_thread::sleep_for(2s);
  const std::vector<Rect> blinks = drawn.take();
  EXPECT_GE(blinks.size(), 2u) << "the cursor blinks on the surface";
  for (const Rect& rect : blinks)
    EXPECT_TRUE(a_few_cells(rect)) << "a blink drew " << rect.width << "x" << rect.height << " at " << rect.x
                                   << "," << rect.y;

  journey.type("xyz");
  ASSERT_TRUE(eventually([&] { return file_bytes(record) == "xyz"; }, kHangDeadline))
      << escaped(file_bytes(record));
  ASSERT_TRUE(journey.idle()) << "the echo is still being drawn\n" << journey.log();
  const std::vector<Rect> echoes = drawn.take();
  EXPECT_FALSE(echoes.empty()) << "the echo is drawn";
  for (const Rect& rect : echoes)
    EXPECT_TRUE(a_few_cells(rect)) << "an echo drew " << rect.width << "x" << rect.height << " at " << rect.x
                                   << "," << rect.y;
  EXPECT_LT(area_of(echoes), pane.width * pane.height / 50)
      << "three echoes drew " << area_of(echoes) << " pixels";
}

}  // namespace
