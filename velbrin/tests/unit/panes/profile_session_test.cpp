/*
 * Starts launch profiles against small shell scripts that take the place of the agents, and checks
 * what each launch passes on and what closing a pane keeps. A session id travels from a program's
 * output into the pane's captured state, from there to the session store when the pane's closing
 * is recorded, and back into the arguments of the profile's next launch. The tests share one desk
 * that holds the app, the stores' temporary folders and the folder of scripts. What a script
 * prints is set in the environment and must be there before the launch. Output reaches the pane
 * some time after the start, so checks on it are polled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/bound_session_panes.h"
#include "app/session_close_record.h"
#include "pane_table/agent_session_id.h"
#include "panes/session_lists.h"
#include "panes/session_panes.h"
#include "secrets/memory_secret_store.h"
#include "session/session_reader.h"
#include "stores/mru_store.h"
#include "stores/session_state.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"

namespace velbrin::pane_table {
namespace {

using testing_support::eventually;
using testing_support::TempFolder;
namespace lp = launch_profiles;

constexpr std::string_view kSession = "0f8e2c1a-9b3d-4e5f-a6b7-c8d9e0f1a2b3";

// A stand-in `claude` and `opencode` first on PATH: each records its arguments, prints what
// SAY holds (Claude Code prints its session id) and the provider's key and address it was given,
// and waits on its input.
class ProfileDesk {
 public:
  // The system folders stay on PATH behind the scripts' own, because the scripts still need tools
  // such as mv and cat.
  ProfileDesk() : path_("PATH", bin_.path().string() + ":/usr/bin:/bin") {
    for (const char* program : {"claude", "opencode"}) {
      // The arguments go to a .tmp file that is then renamed to .txt, so whoever waits for the
      // .txt file never reads half a list. The arguments are recorded before anything is printed.
      // The closing cat keeps the program, and so its pane, running.
      std::ofstream(bin_.path() / program)
          << "#!/bin/sh\n{ for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
             "mv \"$0.tmp\" \"$0.txt\"\nprintf '%s\\n' \"$SAY\"\n"
             "printf 'env=%s|%s\\n' \"${ANTHROPIC_API_KEY-}\" \"${ANTHROPIC_BASE_URL-}\"\nexec cat\n";
      ::chmod((bin_.path() / program).c_str(), 0755);
    }
    // A connection that ends at once.
    std::ofstream(bin_.path() / "ssh") << "#!/bin/sh\nexit 0\n";
    ::chmod((bin_.path() / "ssh").c_str(), 0755);
    // Both stores lie in temporary folders, so each desk starts with nothing remembered.
    app.session_state_store = store.path();
    app.mru_store = data.path() / "mru.txt";
  }

  // Profiles are appended, so their index follows the order of the calls; a test that sets fields
  // on profiles[0] or profiles[1] relies on that. The work folder given here is also the folder
  // expected in a saved session state.
  void add_profile(std::string id, lp::ProfileAgentKind kind) {
    lp::LaunchProfile profile{
        .id = std::move(id), .name = "P", .target = lp::profile_target::Local{work.path().string()}};
    profile.agent.kind = kind;
    app.launch_profiles.profiles.push_back(std::move(profile));
  }

  // Starts the profile and waits until its program has recorded its arguments.
  std::optional<dock::PaneId> start(std::string_view id, const char* program) {
    // The record of an earlier launch has to go first. Otherwise the wait below would end at once
    // on the old file, and args() would return the previous launch's arguments.
    std::filesystem::remove(bin_.path() / (std::string(program) + ".txt"));
    const std::optional<dock::PaneId> pane = panes.start_from_profile(id, {80, 24});
    // A profile that did not start records nothing, so there is nothing to wait for.
    if (pane)
      eventually([&] { return std::filesystem::exists(bin_.path() / (std::string(program) + ".txt")); });
    return pane;
  }
  // Returns one "arg=" line for each argument of the latest launch, in order. If no record was
  // written the text is empty, which fails the caller's comparison.
  std::string args(const char* program) const {
    std::stringstream text;
    text << std::ifstream(bin_.path() / (std::string(program) + ".txt")).rdbuf();
    return text.str();
  }
  // Looks through the visible rows one at a time under the screen's lock. Text that wraps over two
  // rows is not found, so what a test looks for must fit in the 80 columns the panes are started
  // with; the longest, the SSH notice, takes 67. The pane must still be in the table.
  bool shows(dock::PaneId pane, std::string_view text) const {
    auto screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    for (std::uint16_t row = 0; row < screen->screen.rows; ++row)
      if (vt::screen_row_text(screen->screen, row).find(text) != std::string::npos) return true;
    return false;
  }
  // Copies the id out while the session state's lock is held, so the result stays valid after the
  // lock is released. It is empty until an id has been captured.
  std::optional<std::string> captured(dock::PaneId pane) const {
    const PaneSession& session = *app.panes.find(pane);
    std::lock_guard lock(session.session_state->lock);
    if (!session.session_state->captured) return std::nullopt;
    return session.session_state->captured->session_id;
  }

  TempFolder store;
  TempFolder data;
  TempFolder work;
  app::App app;
  // Built from app, so it has to be declared after it.
  panes::SessionPanes panes = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});

 private:
  // Declared before path_ because members are set up in the order of declaration, and PATH is made
  // from this folder's path.
  TempFolder bin_;
  testing_support::ScopedVariable path_;
};

// The session id Claude Code prints is kept for the profile when its pane closes, and the
// profile's next launch resumes it.
TEST(ProfileSession, AClaudeCodeProfileResumesTheSessionItsLastPaneCaptured) {
  ProfileDesk desk;
  // Set before the launch, since the script reads it from the environment it inherits. The words
  // around the id show that the id is picked out of a longer line.
  testing_support::ScopedVariable say("SAY", "Session " + std::string(kSession) + " started");
  desk.add_profile("claude-here", lp::ProfileAgentKind::ClaudeCode);

  const auto first = desk.start("claude-here", "claude");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(desk.app.panes.find(*first)->launch_target, LaunchTarget(launch_target::Local{}));
  EXPECT_EQ(desk.args("claude"), "arg=--continue\n") << "nothing remembered yet";
  EXPECT_EQ(desk.app.panes.find(*first)->kind, SessionKind::ClaudeCode);
  // start() returns once the arguments are recorded, which happens before the script prints, so
  // the id may not have arrived yet.
  ASSERT_TRUE(eventually([&] { return desk.captured(*first).has_value(); }));
  EXPECT_EQ(desk.captured(*first), kSession);
  EXPECT_EQ(pane_table::pane_agent_session_id(*desk.app.panes.find(*first), std::nullopt), kSession);

  ASSERT_TRUE(app::save_session_on_close(desk.app, *first).has_value());
  EXPECT_EQ(stores::load_session_state(desk.store.path(), "claude-here"),
            (stores::SessionState{std::string(kSession), desk.work.path().string()}));

  const auto second = desk.start("claude-here", "claude");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(desk.args("claude"), "arg=--resume\narg=" + std::string(kSession) + "\n");
}

TEST(ProfileSession, OnlyACapturedSessionOfAProfilePaneIsSaved) {
  ProfileDesk desk;
  testing_support::ScopedVariable say("SAY", "no session here");
  desk.add_profile("claude-quiet", lp::ProfileAgentKind::ClaudeCode);
  desk.add_profile("open-code", lp::ProfileAgentKind::OpenCode);

  const auto quiet = desk.start("claude-quiet", "claude");
  ASSERT_TRUE(quiet.has_value());
  // Saving counts as a success even when there is nothing to save; the check on the store's folder
  // at the end shows that no file was written.
  ASSERT_TRUE(app::save_session_on_close(desk.app, *quiet).has_value());

  {
    // Replaces the outer value for this block only. The program started earlier has its own copy
    // of the environment and is not affected.
    testing_support::ScopedVariable speaks("SAY", std::string(kSession));
    const auto open = desk.start("open-code", "opencode");
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(desk.args("opencode"), "arg=--continue\n");
    EXPECT_EQ(desk.app.panes.find(*open)->kind, SessionKind::OpenCode);
    // The id must be on the screen before the next check means anything: without this wait,
    // nothing captured could just be output that had not arrived.
    ASSERT_TRUE(eventually([&] { return desk.shows(*open, kSession); }));
    EXPECT_EQ(desk.captured(*open), std::nullopt) << "OpenCode's output is not scanned";
    ASSERT_TRUE(app::save_session_on_close(desk.app, *open).has_value());
  }
  EXPECT_TRUE(std::filesystem::is_empty(desk.store.path()));
}

TEST(ProfileSession, ARememberedIdThatReadsAsAnOptionIsNotPassedOn) {
  ProfileDesk desk;
  desk.add_profile("claude-odd", lp::ProfileAgentKind::ClaudeCode);
  // Written by hand in the store's own form, a file named after the profile's id with an "id="
  // line. Passed after --resume, such a value could be taken for an option, so the launch goes on
  // as if nothing were remembered.
  std::ofstream(desk.store.path() / "claude-odd.txt") << "id=--dangerously-skip-permissions\n";
  ASSERT_TRUE(desk.start("claude-odd", "claude").has_value());
  EXPECT_EQ(desk.args("claude"), "arg=--continue\n");
}

TEST(ProfileSession, ALaunchRecordsWhenTheProfileWasLastUsed) {
  ProfileDesk desk;
  desk.add_profile("open-code", lp::ProfileAgentKind::OpenCode);
  EXPECT_FALSE(desk.start("no-such-profile", "opencode").has_value());
  EXPECT_FALSE(std::filesystem::exists(desk.data.path() / "mru.txt")) << "nothing launched";

  // The lower bound is taken before the launch and in milliseconds, the unit the saved value is
  // compared in. A launch within the same millisecond gives an equal value, which still passes.
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  ASSERT_TRUE(desk.start("open-code", "opencode").has_value());
  const stores::MruMap saved = stores::load_mru(desk.data.path() / "mru.txt");
  ASSERT_TRUE(saved.contains("open-code"));
  EXPECT_GE(saved.at("open-code"), before);
  EXPECT_EQ(saved, desk.app.mru);
}

// A provider the profile names gives the agent its key, address and model; one that is not
// loaded gives nothing.
TEST(ProfileSession, AProfilesProviderReachesTheAgent) {
  ProfileDesk desk;
  desk.add_profile("with-provider", lp::ProfileAgentKind::ClaudeCode);
  desk.app.launch_profiles.profiles[0].agent.provider = "p1";
  desk.add_profile("unknown-provider", lp::ProfileAgentKind::ClaudeCode);
  desk.app.launch_profiles.profiles[1].agent.provider = "nowhere";
  desk.app.providers.providers = {
      providers::ProviderEntry{.id = "p1", .base_url = "https://models.example", .default_model = "big-1"}};
  desk.app.secret_store = std::make_shared<secrets::MemorySecretStore>();
  // The key is looked up under "provider:" followed by the provider's id.
  ASSERT_TRUE(desk.app.secret_store->set("provider:p1", "key-123"));

  ASSERT_TRUE(desk.start("with-provider", "claude").has_value());
  // The model travels as an argument, while the key and address travel in the environment.
  // Comparing the whole list shows that neither of those two is among the arguments.
  EXPECT_EQ(desk.args("claude"), "arg=--continue\narg=--model\narg=big-1\n");
  // Only one pane has been started so far, so the last live pane is this one.
  const auto pane = desk.app.panes.live_panes().back();
  EXPECT_TRUE(eventually([&] { return desk.shows(pane, "env=key-123|https://models.example"); }));

  ASSERT_TRUE(desk.start("unknown-provider", "claude").has_value());
  EXPECT_EQ(desk.args("claude"), "arg=--continue\n");
}

TEST(ProfileSession, AnSshProfilesPaneSaysWhenItsConnectionEnds) {
  ProfileDesk desk;
  lp::LaunchProfile remote{
      .id = "remote", .name = "R", .target = lp::profile_target::Ssh{.host = "dev-box", .cwd = "/srv/app"}};
  desk.app.launch_profiles.profiles.push_back(remote);
  // Started directly and not through start(), because the ssh script records no arguments and the
  // wait for them would run out.
  const auto pane = desk.panes.start_from_profile("remote", {80, 24});
  ASSERT_TRUE(pane.has_value());
  EXPECT_EQ(desk.app.panes.find(*pane)->launch_target,
            LaunchTarget(launch_target::Ssh{"dev-box", "/srv/app", std::nullopt}));
  EXPECT_TRUE(eventually([&] {
    return desk.shows(*pane, "SSH connection to dev-box closed. Reopen this profile to reconnect.");
  }));
}

TEST(ProfileSession, AContainerProfilesPaneIsNotListedAsLocal) {
  ProfileDesk desk;
  desk.app.launch_profiles.profiles.push_back(
      lp::LaunchProfile{.id = "boxed", .name = "B", .target = lp::profile_target::Container{}});
  const auto pane = desk.panes.start_from_profile("boxed", {80, 24});
  ASSERT_TRUE(pane.has_value());
  EXPECT_EQ(desk.app.panes.find(*pane)->launch_target, LaunchTarget(launch_target::Container{}));
  // The container pane is the only one in the table, so an empty list means it was left out.
  EXPECT_TRUE(panes::other_local_pane_labels(desk.app.panes, dock::PaneId{99}).empty());
}

}  // namespace
}  // namespace velbrin::pane_table
