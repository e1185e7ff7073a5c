// A user starts Claude Code in a project on an SSH host from the Projects panel, through a
// stand-in ssh. The window's caption and title name the folder on the host, not the local one
// ssh runs in. Each time the agent ends (it quits, it is not installed on the host, ssh loses the
// host) the status line under the ended pane says which: an exit with the agent's own code, or a
// lost connection.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// The host row's chevron, then its one project's agent chooser and the chooser's Claude chip.
constexpr int kHostChevronX = kViewStripWidth + 13, kHostRowY = 198;
constexpr int kChooserX = kViewStripWidth + 217, kChooserY = 249;
constexpr int kClaudeChipX = kViewStripWidth + 57, kClaudeChipY = 286;
constexpr Rect kChips{kClaudeChipX - 30, kClaudeChipY - 10, 180, 20};
// The caption's program name and folder name.
constexpr Rect kCaptionName{0, 2, 400, 30};
// The status line under an ended pane, right of the Projects panel.
constexpr Rect kStatusLine{kViewStripWidth + 300, 544, 860, 26};

std::string projects_on_host() {
  return "version = 2\n\n[[project]]\nid = \"p\"\nname = \"Remote\"\npath = \"/srv/app\"\ntarget = \"ssh\"\n"
         "host_id = \"h\"\n\n[[ssh_host]]\nid = \"h\"\nname = \"Box\"\nhostname = \"build-box\"\n"
         "user = \"me\"\nport = 2222\n";
}

// A stand-in for ssh: each start that runs the agent is counted, prints what a user would see
// and ends with the code written in `code`; any other use of ssh ends at once.
std::string stand_in_ssh(const std::filesystem::path& counter, const std::filesystem::path& code) {
  return "#!/bin/sh\n"
         "case \"$*\" in *claude*) echo $(($(cat '" +
         counter.string() + "' 2>/dev/null || echo 0) + 1)) > '" + counter.string() +
         "' ;; *) exit 0 ;; esac\n"
         "c=$(cat '" +
         code.string() +
         "')\n"
         "case $c in 127) echo \"env: 'claude': No such file or directory\" ;;"
         " 255) echo 'Connection to build-box closed by remote host.' ;; *) echo bye ;; esac\n"
         "exit $c\n";
}

// The window with the project on the host shown under its opened host row.
class SshProject {
 public:
  SshProject() {
    const auto bin = scratch_.path() / "bin";
    std::filesystem::create_directories(bin);
    write_program(bin / "ssh", stand_in_ssh(counter_, code_));
    journey_.emplace(JourneyOptions{.config_files = {{"projects.toml", projects_on_host()}},
                                    .environment = {{"PATH", search_path_with(bin)}}});
  }
  Journey& journey() { return *journey_; }

  ::testing::AssertionResult open_host() {
    if (::testing::AssertionResult shown = journey_->shown(); !shown) return shown;
    const Shot closed = journey_->settled_shot();
    journey_->click(kHostChevronX, kHostRowY);
    const Rect chooser{kChooserX - 12, kChooserY - 12, 24, 24};
    if (eventually([&] { return count_changed(closed, journey_->shot(), chooser) > 20; }, kHangDeadline))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the host's project did not show\n" << journey_->log();
  }

  // Starts Claude in the project; the stand-in ends with `ssh_code`.
  ::testing::AssertionResult launch_claude(int ssh_code) {
    std::ofstream(code_) << ssh_code << "\n";
    const long before = number_in(counter_);
    const Shot before_menu = journey_->settled_shot();
    journey_->click(kChooserX, kChooserY);
    if (!eventually([&] { return count_changed(before_menu, journey_->shot(), kChips) > 50; }, kHangDeadline))
      return ::testing::AssertionFailure() << "the agent chooser did not open";
    journey_->click(kClaudeChipX, kClaudeChipY);
    if (eventually([&] { return number_in(counter_) == before + 1; }, kHangDeadline))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the agent was not started\n" << journey_->log();
  }

 private:
  TempFolder scratch_;
  std::filesystem::path counter_ = scratch_.path() / "launches";
  std::filesystem::path code_ = scratch_.path() / "code";
  std::optional<Journey> journey_;
};

// The main window's title as the window system has it.
std::string window_title(Journey& journey) {
  const std::optional<Window> window = journey.window();
  if (!window) return {};
  return velbrin::test_support::utf8_property(journey.display(), *window, "_NET_WM_NAME").value_or("");
}

TEST(SshAgentJourney, TheCaptionAndTitleNameTheFolderOnTheHost) {
  SshProject project;
  ASSERT_TRUE(project.open_host());
  ASSERT_TRUE(project.launch_claude(0));
  Journey& journey = project.journey();
  const std::string home = journey.home().filename().string();
  std::string read;
  const bool named = velbrin::journeys::comes_to_say(journey, kCaptionName, {"Velbrin app"}, read);
  journey.shot("ssh-agent-caption");
  EXPECT_TRUE(named) << "the caption reads \"" << read << "\"";
  EXPECT_FALSE(says(read, home)) << "the caption names the local folder: " << read;
  std::string title;
  EXPECT_TRUE(eventually(
      [&] {
        title = window_title(journey);
        return title.find("\u2014 app \u2014 Velbrin") != std::string::npos;
      },
      kHangDeadline))
      << "the window's title is \"" << title << "\"";
}

TEST(SshAgentJourney, TheStatusLineTellsAnAgentsExitFromALostConnection) {
  SshProject project;
  ASSERT_TRUE(project.open_host());
  struct Case {
    int ssh_code;
    std::string says;
  };
  const Case cases[] = {{0, "Exited (code 0)"}, {127, "Exited (code 127)"}, {255, "SSH disconnected"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(project.launch_claude(c.ssh_code));
    std::string read;
    const bool told = velbrin::journeys::comes_to_say(project.journey(), kStatusLine, {c.says}, read);
    project.journey().shot("ssh-agent-end-" + std::to_string(c.ssh_code));
    EXPECT_TRUE(told) << "ssh ended with " << c.ssh_code << "; the status line reads \"" << read << "\"";
    if (c.ssh_code != 255) {
      EXPECT_FALSE(says(read, "disconnected")) << read;
    }
  }
}

}  // namespace
