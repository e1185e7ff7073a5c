// A blinking cursor in an idle pane wakes the GUI thread, which shows each blink, and no other
// thread of the program but the one that puts the blink's cell on screen: with the native surface
// its presenting thread, with the portable renderer Qt's reader of the X connection, which takes
// the answer the window's shared-memory picture waits for before it is painted over again.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/blink_shots.h"
#include "support/journey_names.h"
#include "testing/thread_times.h"

namespace {

using velbrin::journeys::blinking_counter;
using velbrin::journeys::blinks;
using velbrin::journeys::cursor_counter;
using velbrin::journeys::runs_of;
using velbrin::journeys::same_pixels;
using velbrin::testing_support::thread_activities;
using velbrin::testing_support::ThreadActivity;

constexpr int kBlinks = 8;

struct BlinkPath {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default, the native surface
  const char* presenter;      // the name of the one thread besides the GUI's that shows a blink
  bool native;
};

std::ostream& operator<<(std::ostream& out, const BlinkPath& path) { return out << path.name; }

class BlinkWakes : public ::testing::TestWithParam<BlinkPath> {};

// The program's threads as they are after each of the next `count` blinks (each a change of the
// window's picture), the first entry as they were before; empty when the cursor stopped blinking.
std::vector<std::map<long, ThreadActivity>> across_blinks(Journey& journey, int count) {
  const pid_t pid = journey.program().pid();
  std::vector<std::map<long, ThreadActivity>> seen{thread_activities(pid)};
  Shot last = journey.shot();
  for (int blink = 0; blink < count; ++blink) {
    if (!eventually(
            [&] {
              const Shot now = journey.shot();
              if (now.width != last.width || same_pixels(now, last)) return false;
              last = now;
              return true;
            },
            kHangDeadline))
      return {};
    seen.push_back(thread_activities(pid));
  }
  return seen;
}

struct Woken {
  std::string name;
  bool main = false;
  int blinks = 0;  // between how many pairs of blinks it ran
};

// Each thread alive throughout, with the number of blinks it ran after.
std::map<long, Woken> woken_per_blink(const std::vector<std::map<long, ThreadActivity>>& seen) {
  std::map<long, Woken> woken;
  for (const auto& [thread, activity] : seen.back()) {
    if (!seen.front().contains(thread)) continue;
    Woken& counted = woken[thread];
    counted.name = activity.name;
    counted.main = activity.main;
    for (std::size_t i = 1; i < seen.size(); ++i) {
      const auto before = seen[i - 1].find(thread), after = seen[i].find(thread);
      if (before != seen[i - 1].end() && after != seen[i].end() && after->second.runs > before->second.runs)
        ++counted.blinks;
    }
  }
  return woken;
}

TEST_P(BlinkWakes, OnlyTheThreadsThatShowTheBlinksWakeForThem) {
  TempFolder scratch;
  const auto count = scratch.path() / "count";
  Journey journey(JourneyOptions{.shell = blinking_counter(scratch.path() / "counting.sh", count),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return number_in(count) > 0; })) << journey.log();
  if (GetParam().native) {
    ASSERT_TRUE(journey.on_native_surface());
  }
  ASSERT_TRUE(blinks(journey)) << "the cursor does not blink";
  // The first blinks teach the surface both of the cursor's pictures.
  ASSERT_FALSE(across_blinks(journey, 2).empty());

  const std::vector<std::map<long, ThreadActivity>> seen = across_blinks(journey, kBlinks);
  ASSERT_FALSE(seen.empty()) << "the cursor stopped blinking";
  const std::map<long, Woken> woken = woken_per_blink(seen);
  // A thread the blinks wake runs after nearly every one; one with a clock of its own (the
  // occlusion watch looks at the screen every few seconds) after a few at most.
  constexpr int kWokenByBlinks = kBlinks / 2;
  int presenters = 0;
  for (const auto& [thread, counted] : woken) {
    if (counted.main) {
      EXPECT_GE(counted.blinks, kWokenByBlinks) << "the GUI thread did not show the blinks";
      continue;
    }
    if (counted.blinks < kWokenByBlinks) continue;
    if (counted.name == GetParam().presenter && ++presenters == 1) continue;
    ADD_FAILURE() << counted.name << " [" << thread << "] ran after " << counted.blinks << " of " << kBlinks
                  << " blinks";
  }
}

// Wake-ups of the program's stream threads over the next `counts` of the program's counter.
long long stream_runs_over(Journey& journey, const std::filesystem::path& count, long counts) {
  const pid_t pid = journey.program().pid();
  const auto streams = [](long, const std::string& name) { return name == "velbrin-stream"; };
  const long long before = runs_of(pid, streams);
  const long from = number_in(count);
  if (!eventually([&] { return number_in(count) >= from + counts; }, kHangDeadline)) return -1;
  return runs_of(pid, streams) - before;
}

// With a steady cursor nothing in an idle window has anything to do: no stream thread wakes.
TEST_P(BlinkWakes, ASteadyCursorsIdleWindowWakesNoStreamThread) {
  TempFolder scratch;
  const auto count = scratch.path() / "count";
  Journey journey(JourneyOptions{.shell = cursor_counter(scratch.path() / "counting.sh", count, 2),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return number_in(count) > 0; })) << journey.log();
  if (GetParam().native) {
    ASSERT_TRUE(journey.on_native_surface());
  }
  ASSERT_TRUE(journey.idle()) << journey.log();
  // 5 s at least, the counter's pause being 50 ms: longer than any timer the program kept for a
  // watch of its own. The first stretch may still see the window settle, so the quiet one may
  // come later.
  constexpr long kCounts = 100;
  long long runs = -1;
  const bool quiet = eventually(
      [&] {
        runs = stream_runs_over(journey, count, kCounts);
        return runs == 0;
      },
      kHangDeadline);
  EXPECT_TRUE(quiet) << "the stream threads woke " << runs << " times in the last stretch";
}

INSTANTIATE_TEST_SUITE_P(Paths, BlinkWakes,
                         ::testing::Values(BlinkPath{"Portable", "0", "QXcbEventQueue", false},
                                           BlinkPath{"Native", "", "velbrin-native-", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
