// Files dropped on a pane whose session runs on an SSH host: the upload card the pane shows and
// what the upload's result does to the pane. The upload itself is tested against a real sshd.

#include <gtest/gtest.h>

#include <fstream>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "pane_table/session_token.h"
#include "panes/ssh_attachment_upload.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

constexpr runtime::WindowId kWindow{3};

// An app with one focused main window and one SSH pane docked in it. The pane's writer only
// appends to a string, so a test reads from `typed` what the session would have been sent, with no
// host involved.
struct SshPane {
  app::App app;
  // Shared with the writer's callback, which holds its own copy of the pointer. A test can
  // therefore still read the string after the pane, and the writer with it, has been removed.
  std::shared_ptr<std::string> typed = std::make_shared<std::string>();
  dock::PaneId pane;
  testing_support::TempFolder files;

  SshPane() {
    // The window has to be opened before anything else: `window_states.at(kWindow)` further down
    // needs its entry to exist.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    pane =
        app.panes.insert({.label = "agent",
                          .launch_target = pane_table::launch_target::Ssh{"dev@build", "/srv/project", 2222},
                          .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                          .writer = std::make_shared<session::SessionWriter>(
                              [typed = typed](std::string_view bytes) { typed->append(bytes); })});
    auto& dock = app.window_states.at(kWindow).dock;
    // A dropped file event carries a path and no pane, so the upload's target has to come from
    // focus. That is why the pane goes into the focused group.
    dock.insert_tab(*dock.focused, 0, pane);
  }
  std::filesystem::path file(const std::string& name, std::string_view bytes) {
    const auto path = files.path() / name;
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps the file size equal to `bytes.size()`.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Returns the task without running it, so tests see the state between the drop and the upload's
  // result.
  runtime::Task drop(const std::filesystem::path& file) {
    return app::app_update(app, workspace::WindowEvent{runtime::FileDropped{file}}, {});
  }
  // No notice reads as an empty string, which lets the case table below use "" for "nothing
  // shown".
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

TEST(SshAttachments, ADropStartsOneUploadAndShowsItsCard) {
  SshPane p;
  const runtime::Task upload = p.drop(p.file("notes.txt", "12345"));
  ASSERT_EQ(upload.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(upload.items.front()));
  ASSERT_EQ(p.app.upload_jobs.count(p.pane), 1u);
  const auto& jobs = p.app.upload_jobs.at(p.pane);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].file_name, "notes.txt");
  EXPECT_EQ(jobs[0].file_count, 1u);
  EXPECT_TRUE(jobs[0].size_known);
  // "12345" is five bytes. The size is already known here although the upload job has not run.
  EXPECT_EQ(jobs[0].total_bytes, 5u);
  EXPECT_EQ(jobs[0].session_token, pane_table::session_token(*p.app.panes.find(p.pane)));
  // A drop alone types nothing; the mention waits for the result.
  EXPECT_EQ(*p.typed, "");

  // A second drop gets its own card with its own request id.
  (void)p.drop(p.files.path() / "missing.bin");
  // `missing.bin` was never created, yet it still gets a card, placed after the first one and
  // marked as having no known size.
  ASSERT_EQ(p.app.upload_jobs.at(p.pane).size(), 2u);
  EXPECT_FALSE(p.app.upload_jobs.at(p.pane)[1].size_known);
  EXPECT_NE(p.app.upload_jobs.at(p.pane)[0].request_id, p.app.upload_jobs.at(p.pane)[1].request_id);
}

TEST(SshAttachments, NothingStartsWithoutAFocusedSession) {
  SshPane p;
  // Only the pane table entry goes; the dock is not touched here. The drop must then give an empty
  // task and leave no card.
  p.app.panes.remove(p.pane);
  EXPECT_TRUE(p.drop(p.file("a.txt", "a")).empty());
  EXPECT_TRUE(p.app.upload_jobs.empty());
}

TEST(SshAttachments, TheResultRemovesTheCardAndMentionsThePathsOnlyInTheSameSession) {
  // What has happened to the pane by the time the result arrives.
  enum class Pane { Same, Gone, Replaced };
  struct Case {
    const char* name;
    runtime::Outcome<std::vector<std::string>> outcome;
    Pane pane;
    std::string typed;
    std::string notice;
  };
  // Each uploaded path is typed with an "@" in front, separated by spaces and with one space at
  // either end, and the notice counts the paths: two paths give "attached 2 file(s)". An empty
  // success leaves no trace, and a failure shows its error but types nothing.
  const Case cases[] = {
      {"uploaded", std::vector<std::string>{".velbrin/upload/a.txt", ".velbrin/upload/b c.txt"}, Pane::Same,
       " @.velbrin/upload/a.txt @.velbrin/upload/b c.txt ", "attached 2 file(s)"},
      {"nothing uploaded", std::vector<std::string>{}, Pane::Same, "", ""},
      {"failed", fail(std::string("connect: host unreachable")), Pane::Same, "",
       "attach failed: connect: host unreachable"},
      {"the pane is gone", std::vector<std::string>{".velbrin/upload/a.txt"}, Pane::Gone, "", ""},
      {"another session took the slot", std::vector<std::string>{".velbrin/upload/a.txt"}, Pane::Replaced, "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SshPane p;
    (void)p.drop(p.file("a.txt", "a"));
    (void)p.drop(p.file("b.txt", "b"));
    const auto& jobs = p.app.upload_jobs.at(p.pane);
    // The ids are copied out because `jobs` refers to live state, and the update below removes its
    // first element.
    const std::uint64_t first = jobs.at(0).request_id;
    const std::uint64_t second = jobs.at(1).request_id;
    // Taken before the pane is changed, so the result carries the token of the session the upload
    // started in.
    const std::string token = pane_table::session_token(*p.app.panes.find(p.pane));
    if (c.pane == Pane::Gone) p.app.panes.remove(p.pane);
    // The pane keeps its id and only its creation time moves. The case expects that alone to make
    // it count as another session.
    if (c.pane == Pane::Replaced) p.app.panes.find(p.pane)->created_at += std::chrono::seconds(1);

    EXPECT_TRUE(app::app_update(p.app, AttachmentUploadDone{true, first, c.outcome, p.pane.value, token}, {})
                    .empty());
    EXPECT_EQ(*p.typed, c.typed);
    EXPECT_EQ(p.notice(), c.notice);
    // Only the finished upload's card goes; the pane's other upload still shows.
    ASSERT_EQ(p.app.upload_jobs.count(p.pane), 1u);
    // This holds in every case, including a removed or replaced pane: the card is found by pane id
    // and request id, not by a live session.
    ASSERT_EQ(p.app.upload_jobs.at(p.pane).size(), 1u);
    EXPECT_EQ(p.app.upload_jobs.at(p.pane)[0].request_id, second);
    (void)app::app_update(p.app, AttachmentUploadDone{true, second, fail(std::string("x")), p.pane.value, ""},
                          {});
    // Removing the last card also removes the pane's key, so the map is empty rather than holding
    // an empty list.
    EXPECT_TRUE(p.app.upload_jobs.empty());
  }
}

// The connector is passed in as a callback that refuses, so the connection failure is tested
// without a network.
TEST(SshAttachments, AnUnreachableHelperFailsTheWholeBatch) {
  SshPane p;
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::vector<std::string> asked;
  auto uploaded = upload_attachments_to_host(
      pane_table::launch_target::Ssh{"dev@build", "/srv/project", std::nullopt},
      {attachments::item::LocalFile{p.file("a.txt", "a").string()}}, sent,
      [&](const std::string& destination, std::optional<std::uint16_t>)
          -> expected<helper_proto::HelperConnection, helper_proto::HelperError> {
        asked.push_back(destination);
        return fail(helper_proto::remote_error(helper_wire::HelperErrorCode::Internal, "refused"));
      });
  ASSERT_FALSE(uploaded);
  EXPECT_TRUE(uploaded.error().starts_with("connect: ")) << uploaded.error();
  // Comparing the whole list also checks that the connector was called exactly once, with no
  // second attempt.
  EXPECT_EQ(asked, std::vector<std::string>{"dev@build"});
  EXPECT_EQ(sent->load(), 0u);
}

}  // namespace
}  // namespace velbrin::panes
