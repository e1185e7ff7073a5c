// A user updates the program from its About card: checks the release channel, downloads and
// verifies the new release, and restarts into it. The program runs from an install folder of the
// test's own with a loopback release host and a signing key made for the test.

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../support/release_server.h"
#include "../support/release_signer.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::test_support::ReleaseServer;
using velbrin::test_support::ReleaseSigner;

const std::string kManifest = "/channels/stable/latest.json";
const std::string kDownload = "/download/velbrin-0.1.11.AppImage";

// Places in the first window with the settings open.
constexpr int kAboutNavX = 85, kAboutNavY = 291;
// The About card's update lines and button.
constexpr Rect kUpdateArea{350, 190, 800, 230};

// A theme colour as drawn over `under`: translucent slots mix with what lies below.
Rgb drawn_colour(ThemeSlot slot, Rgb under) {
  const velbrin::theme::ThemeColor colour = velbrin::theme::default_theme_colors().color(slot);
  const Rgb opaque = rgb_of(colour);
  const auto mix = [&](int top, int below) {
    return static_cast<int>(std::lround(top * colour.a + below * (1 - colour.a)));
  };
  return {mix(opaque.r, under.r), mix(opaque.g, under.g), mix(opaque.b, under.b)};
}

// An install folder holding a copy of the program, which an update replaces.
std::filesystem::path install_copy(const std::filesystem::path& folder) {
  const auto program = folder / "velbrin";
  std::filesystem::copy_file(VELBRIN_TEST_CHANNEL_PROGRAM, program);
  std::filesystem::permissions(program, std::filesystem::perms(0755));
  return program;
}

class UpdateJourney {
 public:
  explicit UpdateJourney(const std::filesystem::path& program, const std::string& shell = "/bin/sh")
      : journey_(
            JourneyOptions{.shell = shell,
                           .config_files = {{"config.toml", "[update]\nautomatic = false\n"}},
                           .environment = {{"VELBRIN_TEST_RELEASE_ENDPOINT",
                                            server_.url("/channels/{{channel}}/latest.json")},
                                           {"VELBRIN_TEST_RELEASE_PUBLIC_KEY", signer_.public_key_file()}},
                           .program = program.string()}) {}

  void publish(const std::string& version, const std::string& bytes, const std::string& signature = {}) {
    const nlohmann::json manifest{{"version", version},
                                  {"notes", "Faster panes."},
                                  {"pub_date", "2025-06-01T12:00:00Z"},
                                  {"platforms",
                                   {{"linux-x86_64",
                                     {{"url", server_.url(kDownload)},
                                      {"signature", signature.empty() ? signer_.sign(bytes) : signature},
                                      {"format", "appimage"},
                                      {"size", bytes.size()}}}}}};
    server_.publish(kManifest, manifest.dump());
    server_.publish(kDownload, bytes);
  }

  // Pixels of the card's button fill: a button is shown in every state that waits for the user.
  int button_pixels() {
    const auto shot = journey_.shot();
    const Rgb fill = drawn_colour(ThemeSlot::accent_muted, card_background(shot));
    return count_near(shot, kUpdateArea, fill.r, fill.g, fill.b, 4);
  }
  bool button_shown() { return button_pixels() > 300; }
  // Pixels in the colour of failures (the text's cores; its edges blend into the card).
  int failure_pixels() {
    const auto shot = journey_.shot();
    const Rgb error = drawn_colour(ThemeSlot::error, card_background(shot));
    return count_near(shot, kUpdateArea, error.r, error.g, error.b, 24);
  }

  // With the main window shown.
  ::testing::AssertionResult open_about() {
    const auto before = journey_.settled_shot();
    journey_.chord({XK_Control_L, XK_comma});
    const Rect window{0, 0, before.width, before.height};
    if (!eventually([&] { return count_changed(before, journey_.shot(), window) > 5000; }, kHangDeadline))
      return ::testing::AssertionFailure() << "the settings did not open\n" << journey_.log();
    journey_.click(kAboutNavX, kAboutNavY);
    if (!eventually([&] { return button_shown(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the About card shows no update button\n" << journey_.log();
    return ::testing::AssertionSuccess();
  }

  // Presses the card's button while the host holds `path`: the card shows the step under way
  // (no button) until the host answers.
  ::testing::AssertionResult press_during(const std::string& path, std::size_t asked_before) {
    server_.hold(path);
    const auto [x, y] = button_centre(journey_.shot());
    journey_.click(x, y);
    const bool asked = eventually([&] { return server_.asked(path) > asked_before; }, kHangDeadline);
    const bool busy = asked && eventually([&] { return !button_shown(); }, kHangDeadline);
    journey_.shot("update-step-under-way");
    server_.let_go(path);
    if (!asked)
      return ::testing::AssertionFailure() << "the host was not asked for " << path << "\n" << journey_.log();
    if (!busy) return ::testing::AssertionFailure() << "the card kept its button while the step ran";
    return ::testing::AssertionSuccess();
  }

  Journey& journey() { return journey_; }

 private:
  // A spot of the card that no state writes on.
  static Rgb card_background(const velbrin::journeys::Shot& shot) {
    return velbrin::journeys::pixel(shot, kUpdateArea.x + kUpdateArea.width - 5,
                                    kUpdateArea.y + kUpdateArea.height - 5);
  }
  // The middle of the button's fill.
  static std::pair<int, int> button_centre(const velbrin::journeys::Shot& shot) {
    const Rgb fill = drawn_colour(ThemeSlot::accent_muted, card_background(shot));
    const auto box = velbrin::journeys::bounding_box(shot.width, shot.height, [&](int x, int y) {
      if (x < kUpdateArea.x || y < kUpdateArea.y || x >= kUpdateArea.x + kUpdateArea.width ||
          y >= kUpdateArea.y + kUpdateArea.height)
        return false;
      const Rgb p = velbrin::journeys::pixel(shot, x, y);
      return std::abs(p.r - fill.r) <= 4 && std::abs(p.g - fill.g) <= 4 && std::abs(p.b - fill.b) <= 4;
    });
    if (!box) return {0, 0};
    return {box->x + box->width / 2, box->y + box->height / 2};
  }

  ReleaseSigner signer_;
  ReleaseServer server_;
  Journey journey_;
};

TEST(SelfUpdateJourney, ChecksDownloadsAndRestartsIntoTheNewRelease) {
  TempFolder install;
  const auto program = install_copy(install.path());
  const auto started = install.path() / "new-release-started";
  const auto shell_pid = install.path() / "shell-pid";
  // The new release notes whether the session's shell was still there when it started.
  const std::string release =
      "#!/bin/sh\nif kill -0 \"$(cat '" + shell_pid.string() +
      "')\" 2>/dev/null; then s=running; else s=gone; fi\necho \"started $# shell $s\" > '" +
      started.string() + "'\n";
  const auto shell = velbrin::journeys::write_program(
      install.path() / "pid-shell", "#!/bin/sh\necho $$ > '" + shell_pid.string() + "'\nexec sleep 100000\n");
  UpdateJourney update(program, shell.string());
  update.publish("0.1.11", release);
  ASSERT_TRUE(update.journey().shown());
  ASSERT_TRUE(update.journey().open_tab([&] { return !file_bytes(shell_pid).empty(); }));
  ASSERT_TRUE(update.open_about());
  const auto idle = update.journey().shot("update-idle");

  // "Check for updates": the card says it is checking until the host answers, then offers 0.1.11.
  ASSERT_TRUE(update.press_during(kManifest, 0));
  ASSERT_TRUE(eventually([&] { return update.button_shown(); }, kHangDeadline)) << update.journey().log();
  const auto available = update.journey().shot("update-available");
  EXPECT_GT(count_changed(idle, available, kUpdateArea), 200) << "the card looks as before the check";

  // "Download update": verified while the card says so, then ready to restart.
  ASSERT_TRUE(update.press_during(kDownload, 0));
  ASSERT_TRUE(eventually([&] { return update.button_shown(); }, kHangDeadline)) << update.journey().log();
  const auto ready = update.journey().shot("update-ready");
  EXPECT_GT(count_changed(available, ready, kUpdateArea), 200);
  EXPECT_TRUE(update.journey().running());
  EXPECT_EQ(file_bytes(program).size(), std::filesystem::file_size(VELBRIN_TEST_CHANNEL_PROGRAM))
      << "nothing is installed before the user asks";

  // "Restart and update": the channel is asked once more, then the new release replaces the
  // program and starts while the old one ends.
  ASSERT_TRUE(update.press_during(kManifest, 2));
  ASSERT_TRUE(eventually([&] { return !file_bytes(started).empty(); }, kHangDeadline))
      << update.journey().log();
  EXPECT_EQ(file_bytes(started), "started 0 shell gone\n")
      << "started with arguments, or before the session ended";
  EXPECT_EQ(file_bytes(program), release);
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_TRUE(eventually([&] { return !update.journey().running(); }, kHangDeadline))
      << "the old program kept running\n"
      << update.journey().log();
}

TEST(SelfUpdateJourney, SaysUpToDateAndRefusesABadSignature) {
  TempFolder install;
  const auto program = install_copy(install.path());
  UpdateJourney update(program);
  update.publish("0.1.10", "#!/bin/sh\n");
  ASSERT_TRUE(update.journey().shown());
  ASSERT_TRUE(update.open_about());
  const auto idle = update.journey().shot("update-idle");

  ASSERT_TRUE(update.press_during(kManifest, 0));
  ASSERT_TRUE(eventually([&] { return update.button_shown(); }, kHangDeadline)) << update.journey().log();
  const auto up_to_date = update.journey().shot("update-up-to-date");
  EXPECT_GT(count_changed(idle, up_to_date, kUpdateArea), 200) << "the card looks as before the check";
  EXPECT_EQ(update.failure_pixels(), 0);

  // A release signed by someone else is offered, but its download is refused.
  const ReleaseSigner stranger;
  const std::string forged = "#!/bin/sh\necho forged\n";
  update.publish("0.1.11", forged, stranger.sign(forged));
  ASSERT_TRUE(update.press_during(kManifest, 1));
  ASSERT_TRUE(eventually([&] { return update.button_shown(); }, kHangDeadline));
  ASSERT_TRUE(update.press_during(kDownload, 0));
  ASSERT_TRUE(
      eventually([&] { return update.failure_pixels() > 100 && update.button_shown(); }, kHangDeadline))
      << "no failure shown\n"
      << update.journey().log();
  update.journey().shot("update-failed");
  EXPECT_EQ(file_bytes(program).size(), std::filesystem::file_size(VELBRIN_TEST_CHANNEL_PROGRAM));
  EXPECT_TRUE(update.journey().running());
}

}  // namespace
