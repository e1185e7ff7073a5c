// A user presses a button of the Orchestrators panel, which gives the panel the keyboard, and then
// clicks a terminal's tab: what they type next reaches the program in that tab, as it does after
// a click into the pane itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/browser_stand_in.h"
#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/session_bus_stand_in.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velbrin::journeys::BrowserStandIn;
using velbrin::journeys::escaped;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::kHangDeadline;
using velbrin::journeys::kOrchestratorsButtonY;
using velbrin::journeys::kViewButtonX;
using velbrin::journeys::kViewStripWidth;
using velbrin::testing_support::eventually;
using velbrin::testing_support::PrivateSessionBus;
using velbrin::testing_support::TempFolder;

// The panel's Refresh button, below the workbench address with its Copy and Open, and the first
// tab of the dock, as the default window lays them out.
constexpr int kRefreshX = kViewStripWidth + 78, kRefreshY = 230;
constexpr int kFirstTabX = 400, kTabStripY = 50;

TEST(OrchestratorsKeyboardJourney, ClickingATabAfterAPanelButtonGivesTheKeyboardToItsProgram) {
  PrivateSessionBus bus;  // no portal answers: the browser is started through xdg-open
  ASSERT_TRUE(bus.running());
  TempFolder files;
  const BrowserStandIn browser(files.path());
  const fs::path record = files.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(files.path(), record),
                                 .environment = browser.environment(bus.address())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return fs::exists(record); }));

  // The view starts the workbench; once the browser was handed its page the panel shows its
  // buttons.
  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually([&] { return browser.handed_something(); }, kHangDeadline)) << journey.log();
  journey.settled_shot();
  journey.click(kRefreshX, kRefreshY);
  journey.shot("orchestrators-keyboard-refreshed");

  journey.click(kFirstTabX, kTabStripY);
  journey.type("typed");
  const bool received = eventually([&] { return file_bytes(record) == "typed"; }, kHangDeadline);
  journey.shot("orchestrators-keyboard-typed");
  EXPECT_TRUE(received) << "the program received \"" << escaped(file_bytes(record)) << "\"\n"
                        << journey.log();
}

}  // namespace
