// The Agent Dock's stopwatch counts the scheduled inputs that are not cancelled: a delivered one
// still counts, and once the user removes it from the list the stopwatch goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/journey_names.h"

namespace {

// One one-off input, delivered a week ago.
constexpr const char* kDelivered =
    R"([{"id":"scheduled-1-1-1","session_idx":0,"session_token":"1:1:1","tool":"Claude Code",)"
    R"("target_label":"demo","text":"continue","submit":true,"wait_for_ready":false,)"
    R"("due_at_ms":1798000000000,"ready_deadline_ms":null,"created_at_ms":1797999000000,)"
    R"("state":"Sent","sent_at_ms":1798000000000,"last_error":null,"skipped_rounds":0}])";

// The "Agents" header's buttons, right-aligned: "Recent ▾", "+ New ▾" and, while there are inputs
// to count, the stopwatch. The header's background shows left of them.
constexpr int kButtonsFrom = kViewStripWidth + 80, kButtonsTo = kViewStripWidth + 285;
constexpr int kHeaderTop = 98, kHeaderBottom = 114;
// The record's remove button and the list's "Close" button, in the list centred in the window.
constexpr int kRemoveX = 960, kRemoveY = 190, kCloseX = 952, kCloseY = 542;

// Where the header's first button begins.
int buttons_start(const Shot& shot) {
  const Rgb background = pixel(shot, kButtonsFrom, (kHeaderTop + kHeaderBottom) / 2);
  for (int x = kButtonsFrom; x < kButtonsTo; ++x) {
    for (int y = kHeaderTop; y <= kHeaderBottom; ++y) {
      const Rgb at = pixel(shot, x, y);
      if (std::abs(at.r - background.r) + std::abs(at.g - background.g) + std::abs(at.b - background.b) > 60)
        return x;
    }
  }
  return kButtonsTo;
}

TEST(ScheduleBadgeJourney, TheStopwatchGoesOnceTheDeliveredInputIsRemoved) {
  Journey journey(JourneyOptions{.config_files = {{"scheduled_inputs.json", kDelivered}}});
  ASSERT_TRUE(journey.shown());
  journey.settled_shot();
  journey.click(kViewButtonX, kAgentDockButtonY);
  const Shot counted = journey.settled_shot();
  journey.shot("schedule-badge-counted");
  const int counted_start = buttons_start(counted);

  // The stopwatch, last in the header, opens the list.
  journey.click(kButtonsTo - 12, (kHeaderTop + kHeaderBottom) / 2);
  journey.settled_shot();
  journey.click(kRemoveX, kRemoveY);
  journey.settled_shot();
  journey.click(kCloseX, kCloseY);
  // Without the stopwatch the buttons start further right, by the stopwatch's width and more.
  int start = 0;
  EXPECT_TRUE(eventually([&] { return (start = buttons_start(journey.settled_shot())) > counted_start + 24; },
                         kHangDeadline))
      << "the header's buttons start at " << start << ", at " << counted_start << " with the stopwatch";
  journey.shot("schedule-badge-removed");
}

}  // namespace
