// The Orchestrator workbench from the desktop: showing the Orchestrators view starts the loopback
// workbench and hands its address to the browser; while it runs the panel shows the address with
// a copy button (the clipboard gets it) and an open button (the browser gets it again), and
// showing the view again opens it again.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/session_bus_stand_in.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velbrin::journeys::count_near;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::Rect;
using velbrin::journeys::Rgb;
using velbrin::journeys::rgb_of;
using velbrin::journeys::selection_text;
using velbrin::journeys::write_program;
using velbrin::testing_support::eventually;
using velbrin::testing_support::PrivateSessionBus;
using velbrin::testing_support::TempFolder;

// The side panel's tabs and the address row, as the default window lays them out.
constexpr int kTabY = 59;
constexpr int kProjectsTabX = 149, kOrchestratorsTabX = 240;
constexpr Rect kAddressArea{8, 162, 272, 48};
constexpr int kCopyX = 29, kOpenX = 73, kButtonsY = 227;

const Rgb kMuted =
    rgb_of(velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::text_muted));

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WorkbenchJourney, ThePanelShowsTheAddressToCopyAndOpenAndShowingTheViewAgainOpensIt) {
  PrivateSessionBus bus;  // no portal answers, so the browser is started through xdg-open
  ASSERT_TRUE(bus.running());
  TempFolder files;
  fs::create_directories(files.path() / "bin");
  const fs::path opened = files.path() / "opened";
  write_program(files.path() / "bin" / "xdg-open",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  Journey journey(JourneyOptions{.environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                                 {"PATH", (files.path() / "bin").string() + ":/usr/bin:/bin"},
                                                 {"BROWSER", ""},
                                                 {"DEFAULT_BROWSER", ""}}});
  ASSERT_TRUE(journey.shown());
  const auto opened_addresses = [&] { return lines_of(file_bytes(opened)); };

  journey.click(kOrchestratorsTabX, kTabY);
  ASSERT_TRUE(eventually([&] { return opened_addresses().size() == 1; }, 20s)) << journey.log();
  const std::string address = opened_addresses().front();
  EXPECT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
  // The panel shows the address in muted text above its buttons.
  const auto address_drawn = [&] {
    return count_near(journey.shot(), kAddressArea, kMuted.r, kMuted.g, kMuted.b, 24) > 150;
  };
  const bool drawn = eventually(address_drawn, 20s);
  journey.shot("workbench_address");
  ASSERT_TRUE(drawn) << "no address row in the panel\n" << journey.log();

  const Atom clipboard = XInternAtom(journey.display(), "CLIPBOARD", False);
  journey.click(kCopyX, kButtonsY);
  EXPECT_TRUE(eventually([&] { return selection_text(journey.display(), clipboard) == address; }, 20s))
      << journey.log();
  EXPECT_EQ(opened_addresses().size(), 1u) << "copying opened the browser";

  journey.click(kOpenX, kButtonsY);
  ASSERT_TRUE(eventually([&] { return opened_addresses().size() == 2; }, 20s)) << journey.log();
  EXPECT_EQ(opened_addresses().back(), address);

  // Another view, then the Orchestrators again: the running workbench is opened once more.
  journey.click(kProjectsTabX, kTabY);
  journey.click(kOrchestratorsTabX, kTabY);
  ASSERT_TRUE(eventually([&] { return opened_addresses().size() == 3; }, 20s)) << journey.log();
  EXPECT_EQ(opened_addresses().back(), address);
}

}  // namespace
