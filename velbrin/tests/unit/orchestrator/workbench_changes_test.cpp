// The workbench's saves reach the update loop as one message per run of them, for as long as
// the workbench serves.
#include "orchestrator/workbench_changes.h"

#include <gtest/gtest.h>

#include <functional>

#include "orchestrator/messages.h"
#include "orchestrator_web/change_signal.h"

namespace velbrin::orchestrator {
namespace {

// Records what the stream posts; `on_emit` stands for the update loop taking it.
class RecordingContext final : public runtime::StreamContext {
 public:
  std::function<void()> on_emit;
  std::vector<runtime::AppMessage> messages;
  std::stop_source stop;

  bool emit(runtime::AppMessage message) override {
    messages.push_back(std::move(message));
    if (on_emit) on_emit();
    return true;
  }
  bool try_emit(runtime::AppMessage message) override { return emit(std::move(message)); }
  bool try_emit_at_delivery(std::function<std::optional<runtime::AppMessage>()> make) override {
    std::optional<runtime::AppMessage> message = make();
    return !message || emit(std::move(*message));
  }
  bool wait_until(runtime::Clock::time_point) override { return !stopped(); }
  bool stopped() const override { return stop.stop_requested(); }
  std::stop_token stop_token() const override { return stop.get_token(); }
};

TEST(WorkbenchChanges, SavesNotedBeforeAPostMakeOneAndTheStreamEndsWithTheWorkbench) {
  const auto changes = std::make_shared<orchestrator_web::ChangeSignal>();
  changes->note();
  changes->note();
  RecordingContext context;
  int posts = 0;
  context.on_emit = [&] {
    // The loop takes the first post; one more save comes, then the workbench stops.
    if (++posts == 1) {
      changes->note();
    } else {
      changes->close();
    }
  };
  workbench_change_body(changes)(context);
  ASSERT_EQ(context.messages.size(), 2u);
  for (const runtime::AppMessage& message : context.messages)
    EXPECT_TRUE(message.get_if<OrchestratorWorkbenchSaved>());
}

TEST(WorkbenchChanges, AStoppedSubscriptionPostsNothingMore) {
  const auto changes = std::make_shared<orchestrator_web::ChangeSignal>();
  changes->note();
  RecordingContext context;
  context.stop.request_stop();
  workbench_change_body(changes)(context);
  EXPECT_TRUE(context.messages.empty());
}

TEST(WorkbenchChanges, NoSubscriptionWithoutAWorkbench) {
  EXPECT_FALSE(workbench_change_subscription(orchestrator_state::OrchestratorState{}));
}

}  // namespace
}  // namespace velbrin::orchestrator
