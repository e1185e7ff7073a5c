// The update flow's state machine through the update function, with jobs of the test's own in
// place of the release channel: which step starts from which state, and which results count.

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "app/app_update.h"
#include "self_update/update_jobs.h"

namespace velbrin::self_update {
namespace {

const UpdateInfo kInfo{"0.1.11", "Faster panes.", "2025-06-01 12:00:00.0 +00:00:00"};

PreparedUpdate prepared_of(const UpdateInfo& info) {
  PreparedUpdate prepared;
  prepared.update.version = info.version;
  prepared.info = info;
  prepared.file = std::make_shared<self_update::PreparedUpdateFile>();
  return prepared;
}

// Jobs that answer what the test sets and record what they were asked.
struct FakeChannel {
  runtime::Outcome<std::optional<UpdateInfo>> check_result = std::optional<UpdateInfo>(kInfo);
  std::function<runtime::Outcome<PreparedUpdate>(const std::string&)> prepare_result =
      [](const std::string&) { return runtime::Outcome<PreparedUpdate>(prepared_of(kInfo)); };
  runtime::Outcome<void> install_result;
  std::vector<std::string> calls;
  std::optional<PreparedUpdate> installed;

  UpdateJobs jobs() {
    UpdateJobs jobs;
    jobs.check = [this](bool beta) {
      calls.push_back(beta ? "check beta" : "check stable");
      return check_result;
    };
    jobs.prepare = [this](const std::string& version, bool) {
      calls.push_back("prepare " + version);
      return prepare_result(version);
    };
    jobs.confirm = [this](PreparedUpdate prepared, bool) {
      calls.push_back("confirm " + prepared.info.version);
      return runtime::Outcome<PreparedUpdate>(std::move(prepared));
    };
    jobs.install = [this](PreparedUpdate prepared) {
      calls.push_back("install " + prepared.info.version);
      installed = prepared;
      return install_result;
    };
    return jobs;
  }
};

class UpdateFlow : public ::testing::Test {
 protected:
  UpdateFlow() {
    app_.update_state = UpdateState::Idle;
    app_.auto_update = false;
  }

  // Posts the message, runs every job its tasks start and every message they yield; returns
  // the toolkit actions of the way.
  std::vector<runtime::ToolkitAction> post(runtime::AppMessage message) {
    std::vector<runtime::ToolkitAction> actions;
    std::deque<runtime::Task> pending{app::app_update(app_, std::move(message), context_)};
    while (!pending.empty()) {
      runtime::Task task = std::move(pending.front());
      pending.pop_front();
      for (runtime::TaskItem& item : task.items) {
        if (auto* job = std::get_if<runtime::BlockingJob>(&item))
          pending.push_back(app::app_update(app_, job->run(), context_));
        if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
          pending.push_back(app::app_update(app_, ready->message, context_));
        if (auto* action = std::get_if<runtime::ActionItem>(&item)) actions.push_back(action->action);
      }
    }
    return actions;
  }
  // Posts the message and gives its task back unrun.
  runtime::Task post_only(runtime::AppMessage message) {
    return app::app_update(app_, std::move(message), context_);
  }

  app::App app_;
  FakeChannel channel_;
  UpdateJobs jobs_ = channel_.jobs();
  app::UpdateContext context_{.update_jobs = &jobs_};
};

TEST_F(UpdateFlow, AManualCheckStopsAtAvailableWhileAutomaticUpdatesAreOff) {
  EXPECT_TRUE(post_only(CheckForUpdates{false}).empty());
  EXPECT_EQ(app_.update_state, UpdateState::Idle);

  const runtime::Task checking = post_only(CheckForUpdates{true});
  EXPECT_EQ(app_.update_state, UpdateState::Checking);
  ASSERT_EQ(checking.items.size(), 1u);
  app_.update_state = UpdateState::Idle;
  post(CheckForUpdates{true});
  EXPECT_EQ(app_.update_state, UpdateState::Available);
  EXPECT_EQ(app_.update_version, "0.1.11");
  EXPECT_EQ(app_.update_notes, kInfo.notes);
  EXPECT_EQ(app_.update_published, kInfo.published);
  EXPECT_EQ(channel_.calls, (std::vector<std::string>{"check stable"}));
}

TEST_F(UpdateFlow, WithAutomaticUpdatesACheckDownloadsAtOnce) {
  app_.auto_update = true;
  app_.update_beta_channel = true;
  post(CheckForUpdates{false});
  EXPECT_EQ(app_.update_state, UpdateState::Ready);
  ASSERT_TRUE(app_.prepared_update);
  EXPECT_EQ(app_.prepared_update->info, kInfo);
  EXPECT_EQ(channel_.calls, (std::vector<std::string>{"check beta", "prepare 0.1.11"}));
}

TEST_F(UpdateFlow, CheckResultsByWhoAsked) {
  struct Case {
    std::string name;
    runtime::Outcome<std::optional<UpdateInfo>> result;
    bool manual;
    UpdateState state;
    std::string failure;
  };
  for (const Case& c : std::vector<Case>{
           {"manual failure", fail(std::string("Update check failed: x")), true, UpdateState::Failed,
            "Update check failed: x"},
           {"automatic failure", fail(std::string("Update check failed: x")), false, UpdateState::Idle, ""},
           {"up to date", std::optional<UpdateInfo>(), true, UpdateState::UpToDate, ""},
       }) {
    app_ = app::App{};
    app_.update_state = UpdateState::Idle;
    app_.auto_update = true;
    channel_.check_result = c.result;
    post(CheckForUpdates{c.manual});
    EXPECT_EQ(app_.update_state, c.state) << c.name;
    EXPECT_EQ(app_.update_failure, c.failure) << c.name;
  }
}

TEST_F(UpdateFlow, LateAndForeignResultsChangeNothing) {
  app_.update_state = UpdateState::Idle;
  EXPECT_TRUE(post_only(UpdateCheckFinished{std::optional<UpdateInfo>(kInfo), true}).empty());
  EXPECT_EQ(app_.update_state, UpdateState::Idle);

  app_.update_state = UpdateState::Downloading;
  app_.update_version = "0.1.12";
  post_only(UpdatePrepared{prepared_of(kInfo), kInfo, true});
  EXPECT_EQ(app_.update_state, UpdateState::Downloading);
  EXPECT_FALSE(app_.prepared_update);

  app_.update_state = UpdateState::Ready;
  post_only(UpdateConfirmed{prepared_of(kInfo)});
  EXPECT_EQ(app_.update_state, UpdateState::Ready);
  EXPECT_TRUE(channel_.calls.empty());
}

TEST_F(UpdateFlow, ADownloadOfAnotherVersionFails) {
  channel_.prepare_result = [](const std::string&) {
    return runtime::Outcome<PreparedUpdate>(prepared_of(UpdateInfo{"0.1.12", {}, {}}));
  };
  post(CheckForUpdates{true});
  ASSERT_EQ(app_.update_state, UpdateState::Available);
  post(UpdateActionPressed{});
  EXPECT_EQ(app_.update_state, UpdateState::Failed);
  EXPECT_EQ(app_.update_failure, "The downloaded update did not match the reviewed version. Check again.");
  EXPECT_FALSE(app_.prepared_update);
}

TEST_F(UpdateFlow, AFailedAutomaticDownloadFallsBackToAvailable) {
  app_.auto_update = true;
  channel_.prepare_result = [](const std::string&) {
    return runtime::Outcome<PreparedUpdate>(fail(std::string("Failed to download update 0.1.11: x")));
  };
  post(CheckForUpdates{false});
  EXPECT_EQ(app_.update_state, UpdateState::Available);
  EXPECT_EQ(app_.update_failure, "");
  post(UpdateActionPressed{});
  EXPECT_EQ(app_.update_state, UpdateState::Failed);
  EXPECT_EQ(app_.update_failure, "Failed to download update 0.1.11: x");
}

TEST_F(UpdateFlow, RestartAndUpdateConfirmsStopsTheSessionsAndInstalls) {
  post(CheckForUpdates{true});
  post(UpdateActionPressed{});
  ASSERT_EQ(app_.update_state, UpdateState::Ready);
  const std::vector<runtime::ToolkitAction> actions = post(UpdateActionPressed{});
  EXPECT_EQ(channel_.calls,
            (std::vector<std::string>{"check stable", "prepare 0.1.11", "confirm 0.1.11", "install 0.1.11"}));
  ASSERT_TRUE(channel_.installed);
  EXPECT_EQ(channel_.installed->info, kInfo);
  EXPECT_EQ(app_.update_state, UpdateState::Installing);
  EXPECT_FALSE(app_.pending_shutdown);
  EXPECT_FALSE(app_.prepared_update);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::ExitApplication>(actions[0]));
}

TEST_F(UpdateFlow, AFailedInstallKeepsTheProgramOpen) {
  channel_.install_result = fail(std::string("Failed to install update 0.1.11: cannot replace"));
  post(CheckForUpdates{true});
  post(UpdateActionPressed{});
  const std::vector<runtime::ToolkitAction> actions = post(UpdateActionPressed{});
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(app_.update_state, UpdateState::Failed);
  EXPECT_EQ(app_.update_failure, "Failed to install update 0.1.11: cannot replace");
  EXPECT_FALSE(app_.pending_shutdown);
}

TEST_F(UpdateFlow, RestartNeedsThePreparedUpdateOfTheReviewedVersion) {
  app_.update_state = UpdateState::Ready;
  app_.update_version = "0.1.11";
  post(UpdateActionPressed{});
  EXPECT_EQ(app_.update_failure, "The prepared update is no longer available. Check again.");

  app_.update_state = UpdateState::Ready;
  app_.prepared_update = prepared_of(UpdateInfo{"0.1.12", {}, {}});
  post(UpdateActionPressed{});
  EXPECT_EQ(app_.update_failure, "The prepared update did not match the reviewed version. Check again.");
  EXPECT_FALSE(app_.prepared_update);

  app_.update_state = UpdateState::Confirming;
  post(UpdateConfirmed{prepared_of(UpdateInfo{"0.1.12", {}, {}})});
  EXPECT_EQ(app_.update_failure, "The confirmed update did not match the reviewed version. Check again.");

  app_.update_state = UpdateState::Ready;
  app_.prepared_update = prepared_of(kInfo);
  app_.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}, 0};
  EXPECT_TRUE(post_only(UpdateActionPressed{}).empty());
  EXPECT_EQ(app_.update_state, UpdateState::Ready);
  EXPECT_TRUE(channel_.calls.empty());
}

TEST_F(UpdateFlow, AJobThatPanicsEndsItsStepWithTheTasksText) {
  jobs_.check = [](bool) -> runtime::Outcome<std::optional<UpdateInfo>> { throw std::runtime_error("boom"); };
  post(CheckForUpdates{true});
  EXPECT_EQ(app_.update_state, UpdateState::Failed);
  EXPECT_TRUE(app_.update_failure.starts_with("Update check task failed: task ")) << app_.update_failure;
  EXPECT_NE(app_.update_failure.find("boom"), std::string::npos) << app_.update_failure;
}

TEST_F(UpdateFlow, AnIsolatedSessionNeverUpdates) {
  context_.isolated = true;
  app_.auto_update = true;
  for (runtime::AppMessage message :
       std::vector<runtime::AppMessage>{CheckForUpdates{true}, UpdateActionPressed{},
                                        UpdateCheckFinished{std::optional<UpdateInfo>(kInfo), true}}) {
    EXPECT_TRUE(post_only(std::move(message)).empty());
    EXPECT_EQ(app_.update_state, UpdateState::Idle);
  }
  app_.update_state = UpdateState::Available;
  EXPECT_TRUE(post_only(UpdateActionPressed{}).empty());
  EXPECT_EQ(app_.update_state, UpdateState::Available);
  EXPECT_TRUE(channel_.calls.empty());
}

}  // namespace
}  // namespace velbrin::self_update
