// Every kind of background job answers when its body throws: the real runtime runs the job on its
// blocking pool and delivers the one message the kind gives for a failed job, so no dialog is left
// waiting for an answer that never comes.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>

#include "../../support/catalog_app_test.h"
#include "../../support/manual_executor.h"
#include "../../support/message_printer.h"
#include "app/runtime.h"
#include "live_share/join_dialog.h"
#include "model_providers/balance_query.h"
#include "orchestrator/address_open.h"
#include "panes/desktop_hand_over.h"
#include "panes/ssh_pane_url.h"
#include "project_catalog/catalog_save_jobs.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/project_folder_browse.h"
#include "project_catalog/ssh_host_editor.h"
#include "settings_dialog/settings_editor.h"

namespace velbrin::project_catalog {
namespace {

using namespace std::chrono_literals;

// Being noreturn, it can be the whole body of a lambda that promises a result, with no return
// statement after it. Its text reappears in the expected failure messages.
[[noreturn]] void explode() { throw std::runtime_error("disk full"); }

// The task number differs from run to run.
std::string numbered(std::string text) {
  // Turns "task 17 panicked" into "task # panicked" and leaves any other text as it was, so the
  // expected strings can be constant.
  return std::regex_replace(text, std::regex("task [0-9]+ panicked"), "task # panicked");
}

// Works for any result that tests as true on success and otherwise has an error() string.
template <class Result>
std::string outcome_text(const Result& result) {
  return result ? std::string("ok") : "error " + numbered(result.error());
}

// For the kinds that take an opener instead of a job body: the exception then comes out of
// open_url.
class ThrowingDesktop final : public desktop::DesktopOpener {
 public:
  bool open_url(const std::string&) override { explode(); }
};

// The runtime needs a driver to be built, but these jobs are judged by their messages alone, so
// actions are dropped and window actions get a fixed reply.
class NoDriver final : public runtime::ToolkitDriver {
 public:
  void execute(const runtime::ToolkitAction&) override {}
  runtime::WindowReply run_window_action(const runtime::WindowAction&) override {
    return runtime::RootWindow{};
  }
};

// The runtime the program uses, with a GUI queue this test drains.
struct JobRuntime {
  // The order of these members matters: the runtime is built from the queue and the driver and its
  // callback writes to received, so it is declared last and destroyed first.
  runtime::ManualExecutor gui;
  NoDriver driver;
  std::vector<runtime::AppMessage> received;
  std::unique_ptr<app::Runtime> runtime = std::make_unique<app::Runtime>(
      gui, driver, [this](runtime::AppMessage message) { received.push_back(std::move(message)); }, 2);

  // The one message the task answers with.
  std::optional<runtime::AppMessage> answer(runtime::Task task) {
    // Drops what an earlier task left, since one JobRuntime serves many tasks in turn.
    received.clear();
    runtime->spawn(std::move(task));
    // Without a limit, a job whose answer got lost would hang the test instead of failing it.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (received.empty() && std::chrono::steady_clock::now() < deadline) {
      // Waits in short slices, so the deadline is looked at again even when nothing is queued. The
      // drain then runs what has arrived on the test's own thread.
      gui.wait_for_queued(1, 50ms);
      gui.drain();
    }
    // No message before the deadline and several messages in one drain both count as no answer.
    // The loop ends at the first delivery, so a message queued later is not seen here.
    if (received.size() != 1) return std::nullopt;
    return received.front();
  }
};

// The reader shared by the four catalog kinds, which differ just in their message type. A wrong
// type becomes the text "another message", so the comparison fails readably instead of following a
// null pointer.
template <class Written>
std::string catalog_write(const runtime::AppMessage& message) {
  const auto* written = message.get_if<Written>();
  return written ? outcome_text(written->result) : "another message";
}

// One row of the table: start makes the task, read turns its answer into text, and expected is
// that text. Reading into strings lets unrelated message types share one loop.
struct Kind {
  const char* name;
  std::function<runtime::Task()> start;  // the kind's task with a body that throws
  std::function<std::string(const runtime::AppMessage&)> read;
  std::string expected;
};

TEST(JobFailure, EveryKindAnswersAThrowingJobWithItsFailureMessage) {
  // Declared before the JobRuntime further down, so it outlives the runtime whose tasks were given
  // its address.
  ThrowingDesktop desktop;
  const std::string failed = "task # panicked with message disk full";
  const std::vector<Kind> kinds = {
      {"font list",
       [] {
         // This message has no place for an error, so a failed job shows up as two empty lists.
         return settings_dialog::font_family_list_task(
             []() -> settings_dialog::FontFamiliesLoaded { explode(); });
       },
       [](const runtime::AppMessage& message) {
         const auto* loaded = message.get_if<settings_dialog::FontFamiliesLoaded>();
         return loaded ? fmt::format("{} families, {} stand-ins", loaded->families.size(),
                                     loaded->stand_ins.size())
                       : "another message";
       },
       "0 families, 0 stand-ins"},
      {"SSH host save",
       [] { return catalog_write_task<SshHostSaved>([]() -> CatalogSaveResult { explode(); }); },
       catalog_write<SshHostSaved>, "error " + failed},
      {"SSH host delete",
       [] { return catalog_write_task<SshHostDeleted>([]() -> CatalogSaveResult { explode(); }); },
       catalog_write<SshHostDeleted>, "error " + failed},
      {"project save",
       [] { return catalog_write_task<ProjectSaved>([]() -> CatalogSaveResult { explode(); }); },
       catalog_write<ProjectSaved>, "error " + failed},
      {"project removal",
       [] { return catalog_write_task<ProjectRemoved>([]() -> CatalogSaveResult { explode(); }); },
       catalog_write<ProjectRemoved>, "error " + failed},
      {"SSH host connection test",
       [] { return ssh_host_test_task("h1", 4, []() -> SshHostTestFinished { explode(); }); },
       [](const runtime::AppMessage& message) {
         const auto* finished = message.get_if<SshHostTestFinished>();
         // A body that throws returns no host id or generation, so h1 and 4 can come just from the
         // arguments given to the task. They have to survive for the answer to be matched to its
         // request.
         return finished ? fmt::format("{} state {} generation {}: {}", finished->host_id, finished->state,
                                       finished->generation, numbered(finished->message))
                         : "another message";
       },
       "h1 state 3 generation 4: " + failed},
      {"project folder listing",
       [] { return project_folder_listing_task(9, []() -> ProjectFolderListed { explode(); }); },
       [](const runtime::AppMessage& message) {
         const auto* listed = message.get_if<ProjectFolderListed>();
         // The request id 9 likewise comes from the task's argument and not from the job.
         return listed ? fmt::format("{} {}", listed->request_id, outcome_text(listed->result))
                       : "another message";
       },
       "9 error " + failed},
      {"provider balance",
       [] {
         return model_providers::provider_balance_task("deepseek",
                                                       []() -> model_providers::BalanceResult { explode(); });
       },
       [](const runtime::AppMessage& message) {
         const auto* loaded = message.get_if<model_providers::ProviderBalanceLoaded>();
         return loaded ? loaded->provider_id + " " + outcome_text(loaded->result) : "another message";
       },
       "deepseek error " + failed},
      {"location picker folder listing",
       [] {
         return picker_listing_task(
             []() -> runtime::Outcome<catalog_state::PickerFolderListing> { explode(); }, 7);
       },
       [](const runtime::AppMessage& message) {
         const auto* loaded = message.get_if<FolderListingLoaded>();
         // The serial 7 is passed after the body and must come back with the error.
         return loaded ? fmt::format("{} {}", loaded->serial, outcome_text(loaded->result))
                       : "another message";
       },
       "7 error " + failed},
      {"shell open", [&] { return panes::shell_open_task(&desktop, "https://example.org/", "example"); },
       [](const runtime::AppMessage& message) {
         const auto* result = message.get_if<panes::OpenResult>();
         return result ? outcome_text(result->outcome) : "another message";
       },
       "error " + failed},
      {"SSH pane address open",
       [&] { return panes::open_ssh_pane_url("http://localhost:3000/", "dev@box", &desktop); },
       [](const runtime::AppMessage& message) {
         const auto* result = message.get_if<panes::OpenResult>();
         return result ? outcome_text(result->outcome) : "another message";
       },
       "error " + failed},
      {"address open",
       [&] {
         // Here the callable that supplies the address succeeds and the opener throws. The
         // expected text is the exception's, not the "refused" passed as the last argument.
         return orchestrator::open_address_task(
             &desktop, [] { return runtime::Outcome<std::string>(std::string("https://example.org/")); },
             "refused");
       },
       [](const runtime::AppMessage& message) {
         const auto* done = message.get_if<orchestrator::ShellOpenDone>();
         // The error is optional in this message; "no error" makes a missing one visible in the
         // comparison.
         return done ? numbered(done->error.value_or("no error")) : "another message";
       },
       failed},
      {"recent Live Share persistence",
       [] {
         return live_share::recent_invite_persist_task([]() -> std::optional<std::string> { explode(); });
       },
       [](const runtime::AppMessage& message) {
         const auto* saved = message.get_if<live_share::RecentInviteSaved>();
         // This kind puts its own words before the failure text, as the expected string shows.
         return saved ? numbered(saved->error.value_or("no error")) : "another message";
       },
       "recent Live Share persistence worker failed: " + failed},
  };
  // One runtime for the whole table, so a job that threw must leave it able to run the next.
  JobRuntime jobs;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::optional<runtime::AppMessage> answer = jobs.answer(kind.start());
    // Ends the test at the first kind without an answer, because the next line dereferences it.
    ASSERT_TRUE(answer) << "no single answer";
    EXPECT_EQ(kind.read(*answer), kind.expected);
  }
}

TEST(JobFailure, AnAnswerFromAJobThatDidNotThrowPassesThrough) {
  JobRuntime jobs;
  // The error is returned here, not thrown, so it must arrive as plain "AuthRequired" without the
  // words about a panicked task.
  const std::optional<runtime::AppMessage> listed = jobs.answer(picker_listing_task(
      [] { return runtime::Outcome<catalog_state::PickerFolderListing>(fail(std::string("AuthRequired"))); },
      3));
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, runtime::AppMessage(FolderListingLoaded{fail(std::string("AuthRequired")), 3}));
  const std::optional<runtime::AppMessage> fonts = jobs.answer(settings_dialog::font_family_list_task([] {
    return settings_dialog::FontFamiliesLoaded{{{"Noto Sans Mono", true}}, {{"Consolas", "Noto Sans Mono"}}};
  }));
  ASSERT_TRUE(fonts);
  EXPECT_EQ(*fonts, runtime::AppMessage(settings_dialog::FontFamiliesLoaded{
                        {{"Noto Sans Mono", true}}, {{"Consolas", "Noto Sans Mono"}}}));
}

// Just enough of a catalog for the editor to find the host h1.
constexpr char kCatalog[] = "version = 2\n[[ssh_host]]\nid = \"h1\"\nname = \"Box\"\nssh_alias = \"box\"\n";

class FailedCatalogWrite : public test_support::CatalogAppTest {
 protected:
  FailedCatalogWrite() : CatalogAppTest(kCatalog) {}
};

TEST_F(FailedCatalogWrite, TheHostEditorLeavesItsSavingStateAndShowsWhy) {
  send(EditSshHost{"h1"});
  ASSERT_TRUE(app_.project_dialogs.ssh_host_editor);
  send(SshHostFieldChanged{"Renamed", 0});
  (void)send(SaveSshHost{});
  // The form now waits for an SshHostSaved. The task started below supplies one whose job threw,
  // in place of a real write.
  ASSERT_TRUE(app_.project_dialogs.ssh_host_editor->form.saving);

  JobRuntime jobs;
  std::optional<runtime::AppMessage> answer =
      jobs.answer(catalog_write_task<SshHostSaved>([]() -> CatalogSaveResult { explode(); }));
  ASSERT_TRUE(answer);
  (void)send(std::move(*answer));
  // A failed save must not close the editor, or the change and the reason would both be lost to
  // the user.
  ASSERT_TRUE(app_.project_dialogs.ssh_host_editor);
  EXPECT_FALSE(app_.project_dialogs.ssh_host_editor->form.saving);
  EXPECT_EQ(numbered(app_.project_dialogs.ssh_host_editor->form.error.value_or("")),
            "task # panicked with message disk full");
}

}  // namespace
}  // namespace velbrin::project_catalog
