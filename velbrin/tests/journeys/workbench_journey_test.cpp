// The Orchestrator workbench from the desktop: showing the Orchestrators view starts the loopback
// workbench and hands the browser a page file, readable by the user alone, that sends it on to an
// address with a one-time start code. What the browser's command line shows (any local user can
// read it) holds no code; the code gives the key once, to the page's first load, and is worthless
// from then on. While it runs the panel shows where it serves, with a copy button (the clipboard
// gets an address that opens it once) and an open button (the browser gets a page again), while
// showing the view again leaves the browser alone.

#include <X11/Xatom.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "os/unique_fd.h"
#include "support/browser_stand_in.h"
#include "support/journey_names.h"
#include "testing/session_bus_stand_in.h"
#include "testing/socket_io.h"
#include "theme/builtin_themes.h"

namespace {

namespace fs = std::filesystem;
using velbrin::journeys::BrowserStandIn;
using velbrin::testing_support::PrivateSessionBus;

// The address row and its buttons, as the default window lays them out.
constexpr Rect kAddressArea{kViewStripWidth + 8, 162, 272, 18};
constexpr int kCopyX = kViewStripWidth + 29, kOpenX = kViewStripWidth + 73, kButtonsY = 196;

const Rgb kMuted =
    rgb_of(velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::text_muted));

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The folder where the pages handed to the browser are written, below the journey's home.
fs::path pages_of(const Journey& journey) { return journey.home() / "cache" / "velbrin" / "workbench"; }

// The page file a file URL handed to the browser names; empty for anything else.
fs::path page_named(const Journey& journey, const std::string& given) {
  const std::string prefix = "file://" + pages_of(journey).string() + "/";
  if (!given.starts_with(prefix)) return {};
  return fs::path(given.substr(std::string("file://").size()));
}

// The address with its start code that the page sends the browser on to; empty without one.
std::string address_in(const fs::path& page) {
  std::smatch found;
  const std::string text = file_bytes(page);
  static const std::regex refresh(R"re(content="0; url=(http://127\.0\.0\.1:[0-9]+/#code=[0-9a-f]{64})")re");
  return std::regex_search(text, found, refresh) ? found[1].str() : "";
}

mode_t permissions_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(WorkbenchJourney, ThePanelShowsTheAddressToCopyAndOpenAndShowingTheViewAgainLeavesTheBrowserAlone) {
  PrivateSessionBus bus;  // no portal answers, so the browser is started through xdg-open
  ASSERT_TRUE(bus.running());
  TempFolder files;
  const BrowserStandIn browser(files.path());
  const fs::path& opened = browser.opened;
  Journey journey(JourneyOptions{.environment = browser.environment(bus.address())});
  ASSERT_TRUE(journey.shown());
  const auto opened_addresses = [&] { return lines_of(file_bytes(opened)); };

  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually([&] { return opened_addresses().size() == 1; }, kHangDeadline)) << journey.log();
  const std::string address = address_in(page_named(journey, opened_addresses().front()));
  ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << opened_addresses().front();
  // Each hand-over carries its own one-time code after where the workbench serves.
  const std::string served = address.substr(0, address.find("#code="));
  const auto another_opening = [&](const std::string& given) {
    return given.starts_with(served + "#code=") && given != address;
  };
  // The panel shows the address in muted text above its buttons.
  const auto address_drawn = [&] {
    return count_near(journey.shot(), kAddressArea, kMuted.r, kMuted.g, kMuted.b, 24) > 150;
  };
  const bool drawn = eventually(address_drawn, kHangDeadline);
  journey.shot("workbench_address");
  ASSERT_TRUE(drawn) << "no address row in the panel\n" << journey.log();

  const Atom clipboard = XInternAtom(journey.display(), "CLIPBOARD", False);
  journey.click(kCopyX, kButtonsY);
  const auto copied = [&] { return selection_text(journey.display(), clipboard).value_or(""); };
  EXPECT_TRUE(eventually([&] { return another_opening(copied()); }, kHangDeadline)) << copied() << "\n"
                                                                                    << journey.log();
  EXPECT_EQ(opened_addresses().size(), 1u) << "copying opened the browser";

  journey.click(kOpenX, kButtonsY);
  ASSERT_TRUE(eventually([&] { return opened_addresses().size() == 2; }, kHangDeadline)) << journey.log();
  EXPECT_TRUE(another_opening(address_in(page_named(journey, opened_addresses().back()))))
      << opened_addresses().back();

  // Another view, then the Orchestrators again: the running workbench stays where it is, the
  // panel shows its address again and the browser is not sent there.
  journey.click(kViewButtonX, kProjectsButtonY);
  ASSERT_TRUE(eventually([&] { return !address_drawn(); }, kHangDeadline)) << journey.log();
  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually(address_drawn, kHangDeadline)) << journey.log();
  EXPECT_FALSE(eventually([&] { return opened_addresses().size() > 2; }, 3s)) << opened_addresses().back();
}

// The "Workbench address" heading above the address, right of the view buttons, where the
// Orchestrators button's tip shows while the pointer is on it.
constexpr Rect kHeadingArea{kViewStripWidth + 8, 140, 200, 18};

// The view button just clicked keeps its tip away from the panel it opened until the pointer
// leaves it; back on the button, the tip shows again.
TEST(WorkbenchJourney, TheOrchestratorsButtonsTipLeavesTheWorkbenchAddressUncoveredOnceClicked) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.running());
  TempFolder files;
  const BrowserStandIn browser(files.path());
  Journey journey(JourneyOptions{.environment = browser.environment(bus.address())});
  ASSERT_TRUE(journey.shown());
  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually(
      [&] { return count_near(journey.shot(), kAddressArea, kMuted.r, kMuted.g, kMuted.b, 24) > 150; },
      kHangDeadline))
      << "no address row in the panel\n"
      << journey.log();
  const Shot clicked = journey.settled_shot();
  journey.shot("workbench_heading_clicked");
  // With the pointer away, the heading as nothing covers it.
  journey.move_pointer(700, 300);
  const Shot away = journey.settled_shot();
  EXPECT_EQ(count_changed(away, clicked, kHeadingArea), 0) << "a tip covers the address's heading";
  journey.move_pointer(kViewButtonX, kOrchestratorsButtonY);
  EXPECT_TRUE(
      eventually([&] { return count_changed(away, journey.shot(), kHeadingArea) > 50; }, kHangDeadline))
      << "the button's tip does not show on it again";
  journey.shot("workbench_heading_tip");
}

// "127.0.0.1:<port>" of a "http://127.0.0.1:<port>/…" address, and its port.
std::string host_of(const std::string& address) { return address.substr(7, address.find('/', 7) - 7); }
std::uint16_t port_of(const std::string& address) {
  const std::string host = host_of(address);
  return static_cast<std::uint16_t>(std::stoi(host.substr(host.find(':') + 1)));
}

struct HttpAnswer {
  std::string status_line;
  std::string body;
};

// One request on its own connection; the answer up to the host's close.
HttpAnswer post(std::uint16_t port, const std::string& host, const std::string& path,
                const std::string& authorization, const std::string& body = {}) {
  velbrin::os::UniqueFd fd(velbrin::testing_support::connect_to_loopback(port));
  if (!fd.valid()) return {};
  timeval timeout{20, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nAuthorization: Bearer " +
                              authorization + "\r\nContent-Type: application/json\r\nConnection: close\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  (void)velbrin::testing_support::send_retrying(fd.get(), request.data(), request.size());
  std::string answer;
  char buffer[4096];
  for (ssize_t count;
       (count = velbrin::testing_support::receive_retrying(fd.get(), buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(count));
  const auto head_end = answer.find("\r\n\r\n");
  if (head_end == std::string::npos) return {answer, {}};
  return {answer.substr(0, answer.find("\r\n")), answer.substr(head_end + 4)};
}

TEST(WorkbenchJourney, TheBrowsersCommandLineNamesAPrivatePageWhoseCodeGivesTheKeyOnce) {
  TempFolder files;
  fs::create_directories(files.path() / "bin");
  const fs::path opened = files.path() / "opened";
  write_program(files.path() / "bin" / "xdg-open",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  Journey journey(
      JourneyOptions{.environment = {{"PATH", (files.path() / "bin").string() + ":/usr/bin:/bin"}}});
  ASSERT_TRUE(journey.shown());

  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually([&] { return file_bytes(opened).find('\n') != std::string::npos; }, kHangDeadline))
      << journey.log();
  const std::string command_line = file_bytes(opened).substr(0, file_bytes(opened).find('\n'));

  // The browser's command line: a page file, and no code a reader of it could use.
  EXPECT_FALSE(std::regex_search(command_line, std::regex("[0-9a-f]{64}"))) << command_line;
  const fs::path page = page_named(journey, command_line);
  ASSERT_FALSE(page.empty()) << command_line;
  EXPECT_EQ(permissions_of(page), 0600u);
  EXPECT_EQ(permissions_of(pages_of(journey)), 0700u);

  // The page sends the browser on to a loopback address with a start code in its fragment.
  const std::string workbench = address_in(page);
  ASSERT_FALSE(workbench.empty()) << file_bytes(page);
  const auto marker = workbench.find("/#code=");
  const std::string host = host_of(workbench);
  const std::uint16_t port = port_of(workbench);
  const std::string code = workbench.substr(marker + 7);

  // The code opens nothing by itself.
  const std::string bootstrap = R"({"action":"bootstrap"})";
  EXPECT_EQ(post(port, host, "/api", code, bootstrap).status_line, "HTTP/1.1 401 Unauthorized");

  // The page's first load exchanges it for the key, which opens the API; the page is gone then.
  const HttpAnswer first = post(port, host, "/start", code);
  ASSERT_EQ(first.status_line, "HTTP/1.1 200 OK") << first.body;
  const std::string key_marker = R"({"data":{"key":")";
  ASSERT_EQ(first.body.rfind(key_marker, 0), 0u) << first.body;
  const std::string key = first.body.substr(key_marker.size(), 64);
  EXPECT_EQ(post(port, host, "/api", key, bootstrap).status_line, "HTTP/1.1 200 OK");
  EXPECT_FALSE(fs::exists(page)) << "the page outlived its code";

  // Whoever learns the code afterwards gets nothing from it.
  const HttpAnswer second = post(port, host, "/start", code);
  EXPECT_EQ(second.status_line, "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(second.body, R"({"error":"unauthorized","ok":false})");
}

// Quitting while a browser holds a connection to the workbench: the workbench is stopped, and
// its threads joined, before the process ends, which then ends as it should.
TEST(WorkbenchJourney, QuittingWhileABrowserIsConnectedStopsTheWorkbenchBeforeTheProcessEnds) {
  TempFolder files;
  fs::create_directories(files.path() / "bin");
  const fs::path opened = files.path() / "opened";
  write_program(files.path() / "bin" / "xdg-open",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  Journey journey(
      JourneyOptions{.environment = {{"PATH", (files.path() / "bin").string() + ":/usr/bin:/bin"}}});
  ASSERT_TRUE(journey.shown());
  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually([&] { return !lines_of(file_bytes(opened)).empty(); }, kHangDeadline))
      << journey.log();
  const std::string workbench = address_in(page_named(journey, lines_of(file_bytes(opened)).front()));
  ASSERT_FALSE(workbench.empty()) << file_bytes(opened);

  // The browser's connection stays open after its first answer.
  velbrin::os::UniqueFd browser(velbrin::testing_support::connect_to_loopback(port_of(workbench)));
  ASSERT_TRUE(browser.valid());
  timeval timeout{20, 0};
  ::setsockopt(browser.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const std::string request =
      "GET / HTTP/1.1\r\nHost: " + host_of(workbench) + "\r\nConnection: keep-alive\r\n\r\n";
  ASSERT_EQ(velbrin::testing_support::send_retrying(browser.get(), request.data(), request.size()),
            static_cast<ssize_t>(request.size()));
  char buffer[4096];
  const ssize_t answered = velbrin::testing_support::receive_retrying(browser.get(), buffer, sizeof buffer);
  ASSERT_GT(answered, 0) << "the workbench did not answer";
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(answered)).rfind("HTTP/1.1 200 OK", 0), 0u);

  journey.click(1205, 16);  // the title bar's close button
  const std::optional<int> status = journey.program().wait(40s);
  ASSERT_TRUE(status) << "the program did not end\n" << journey.log();
  EXPECT_EQ(*status, 0) << journey.log();
  const std::string log = journey.log();
  const std::string stopped = "[velbrin] Orchestrator workbench stopped";
  const std::string exiting = "[velbrin] shutdown complete \u2014 native surface stopped; exiting now";
  ASSERT_NE(log.find(stopped), std::string::npos) << log;
  EXPECT_LT(log.find(stopped), log.find(exiting)) << "the exit waits for the workbench's stop\n" << log;
}

}  // namespace
