// A long working session: ten minutes of opening and closing tabs, splits, dialogs and the
// palette, then nothing. Once the user stops, the program is back to what it cost after the
// first round of the same work: its memory, its threads and its idle CPU.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "../support/journey_names.h"
#include "testing/process_usage.h"

namespace {

using velbrin::testing_support::process_usage;

constexpr auto kActivity = 10min;
// Long enough for closed panes' threads to be joined and freed memory to go back.
constexpr auto kSettle = 20s;
constexpr auto kIdleWatch = 10s;
// The allocator keeps some freed pages for reuse; beyond this the program kept what it made.
constexpr double kResidentGrowth = 0.05;
constexpr long kResidentSlackKib = 8 * 1024;

// Where the dialogs and the palette draw in the first window (1230×600 at the default scale).
constexpr Rect kWindow{0, 0, 1230, 600};
// Pixels that tell an overlay drawn over the window from a blinking cursor.
constexpr int kDrawn = 2000;

struct IdleCost {
  double core_percent = 0;
  long resident_kib = 0;
  int threads = 0;
};

class SoakDesk {
 public:
  SoakDesk() : journey_(JourneyOptions{.shell = "/bin/bash"}) {}

  ::testing::AssertionResult ready() {
    if (auto shown = journey_.shown(); !shown) return shown;
    return journey_.open_tab([&] { return shells() == 1; });
  }

  int shells() const { return journey_.children_named("bash"); }
  int threads() { return process_usage(journey_.program().pid()).threads; }

  // The program's cost while nobody touches it, once what the last action started has settled.
  IdleCost idle_cost() {
    std::this_thread::sleep_for(kSettle);
    const pid_t pid = journey_.program().pid();
    const auto before = process_usage(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kIdleWatch);
    const auto after = process_usage(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return IdleCost{100.0 * (after.cpu_seconds - before.cpu_seconds) / elapsed, after.resident_kib,
                    after.threads};
  }

  // One round of ordinary work; each step is seen to happen before the next.
  ::testing::AssertionResult work_round() {
    if (auto tab = step("a new tab", {XK_Control_L, XK_Shift_L, XK_t}, [&] { return shells() == 2; }); !tab)
      return tab;
    if (auto split = step("a split", {XK_Control_L, XK_backslash}, [&] { return shells() == 3; }); !split)
      return split;
    for (const auto& [name, keys] : kOverlays) {
      if (auto shown = overlay_round(name, keys); !shown) return shown;
    }
    if (auto split =
            step("closing the split", {XK_Control_L, XK_Shift_L, XK_w}, [&] { return shells() == 2; });
        !split)
      return split;
    return step("closing the tab", {XK_Control_L, XK_Shift_L, XK_w}, [&] { return shells() == 1; });
  }

 private:
  struct Overlay {
    const char* name;
    std::vector<KeySym> keys;
  };
  inline static const std::vector<Overlay> kOverlays = {
      {"settings", {XK_Control_L, XK_comma}},
      {"the command palette", {XK_Control_L, XK_Shift_L, XK_p}},
      {"the find bar", {XK_Control_L, XK_f}},
  };

  ::testing::AssertionResult step(const char* name, const std::vector<KeySym>& keys,
                                  const std::function<bool()>& done) {
    read_log();
    // The window has taken in what the last step did (a field it closed has let go of the keys).
    journey_.settled_shot();
    journey_.chord(keys);
    if (eventually(done, kHangDeadline)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << name << " did not happen; " << shells() << " shells run; the program's log:\n"
           << journey_.log();
  }

  // Opens it, sees it drawn, closes it with Escape and sees it gone.
  ::testing::AssertionResult overlay_round(const char* name, const std::vector<KeySym>& keys) {
    read_log();
    // What the last step changed is drawn first.
    const Shot before = journey_.settled_shot();
    journey_.chord(keys);
    if (!eventually([&] { return count_changed(before, journey_.shot(), kWindow) > kDrawn; },
                    kHangDeadline)) {
      journey_.shot(std::string("soak-") + name + "-not-open");
      return ::testing::AssertionFailure() << name << " did not open; the program's log:\n" << journey_.log();
    }
    const Shot open = journey_.settled_shot();
    journey_.tap(XK_Escape);
    if (!eventually([&] { return count_changed(open, journey_.shot(), kWindow) > kDrawn; }, kHangDeadline)) {
      journey_.shot(std::string("soak-") + name + "-still-open");
      return ::testing::AssertionFailure() << name << " did not close; the program's log:\n"
                                           << journey_.log();
    }
    return ::testing::AssertionSuccess();
  }

  // The program's debug lines go to a pipe that only reading empties: full, it would stop the
  // program at its next line, minutes into the work.
  void read_log() { journey_.log(); }

  Journey journey_;
};

TEST(SoakJourney,
     AfterTenMinutesOfTabsSplitsDialogsAndThePaletteTheIdleProgramCostsWhatItDidAfterTheFirstRound) {
  SoakDesk desk;
  ASSERT_TRUE(desk.ready());
  const IdleCost start = desk.idle_cost();
  ASSERT_TRUE(desk.work_round());
  const IdleCost warm = desk.idle_cost();

  int rounds = 1;
  const auto until = std::chrono::steady_clock::now() + kActivity;
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(desk.work_round()) << "in round " << rounds + 1;
    ++rounds;
  }
  const IdleCost after = desk.idle_cost();

  const auto report = [&](const char* when, const IdleCost& cost) {
    std::printf("%-6s resident %7.1f MB  threads %3d  idle cpu %5.2f%% of a core\n", when,
                static_cast<double>(cost.resident_kib) / 1024.0, cost.threads, cost.core_percent);
  };
  std::printf("%d rounds of work\n", rounds);
  report("start", start);
  report("warm", warm);
  report("after", after);
  EXPECT_LE(after.resident_kib,
            static_cast<long>(warm.resident_kib * (1 + kResidentGrowth)) + kResidentSlackKib);
  // A closed pane's threads end in their own time: its shell is given a grace to exit first.
  EXPECT_TRUE(eventually([&] { return desk.threads() <= start.threads; }, kHangDeadline))
      << desk.threads() << " threads, " << start.threads << " at the start";
  EXPECT_LE(after.core_percent, std::max(start.core_percent, warm.core_percent) * 1.25 + 0.5);
}

}  // namespace
