#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "base/sigpipe_hold.h"
#include "share_engine/attachment_paste.h"
#include "share_engine/host_transfer_jobs.h"
#include "share_engine/transfer_names.h"
#include "testing/eventually.h"
#include "testing/file_bytes.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(AttachmentPaste, PathsArePastedWithoutEndMarkers) {
  auto terminal = session::new_terminal(vt::make_locked_screen(80, 24));
  const std::string hostile = "/tmp/a\x1b[201~; rm -rf ~\x1b[20\x1b[201~1~.txt";
  EXPECT_EQ(attachment_paste_bytes(*terminal, "/tmp/plain.txt"), "/tmp/plain.txt");
  EXPECT_EQ(attachment_paste_bytes(*terminal, hostile).find("\x1b[201~"), std::string::npos);

  session::process_terminal_output_unshared(*terminal, bytes_of("\x1b[?2004h"));
  const auto pasted = attachment_paste_bytes(*terminal, hostile);
  ASSERT_TRUE(pasted.starts_with("\x1b[200~"));
  ASSERT_TRUE(pasted.ends_with("\x1b[201~"));
  const auto inner = pasted.substr(6, pasted.size() - 12);
  EXPECT_EQ(inner.find("\x1b[201~"), std::string::npos) << inner;
  EXPECT_EQ(inner.find("; rm -rf ~"), 6u);
}

// A joiner's attachment stored for a local host session: placed under its transfer name and
// mentioned to the program as " @<path> ".
struct LocalIngest {
  testing_support::TempFolder folder;
  std::shared_ptr<std::string> typed = std::make_shared<std::string>();
  std::shared_ptr<std::atomic<bool>> bell = std::make_shared<std::atomic<bool>>(true);
  SharedSessionInput input{session::new_terminal(vt::make_locked_screen(80, 24)),
                           std::make_shared<session::SessionWriter>(
                               [typed = typed](std::string_view bytes) { typed->append(bytes); }),
                           bell};
  HostSessionPlace place;
  relay::ShareId transfer = *relay::generate_share_id();
  LocalIngest() { place.local_folder = folder.path(); }
  StagingResult ingest(std::string name) {
    return stage_received_attachment({std::move(name), {'h', 'i'}, transfer, *relay::generate_share_id()},
                                     place, input);
  }
};

TEST(AttachmentIngest, TheStoredFileIsMentionedWithBlanksAroundIt) {
  LocalIngest host;
  const StagingResult result = host.ingest("notes.txt");
  const auto* reference = std::get_if<std::string>(&result.outcome);
  ASSERT_NE(reference, nullptr) << result.detail.value_or("");
  // The reference is as the session's program sees it: relative to its folder.
  const std::filesystem::path stored = host.folder.path() / *reference;
  EXPECT_EQ(stored.filename().string(), stored_attachment_name("notes.txt", host.transfer));
  EXPECT_TRUE(stored.filename().string().starts_with("notes-"));
  EXPECT_EQ(testing_support::read_file_bytes(stored), (std::vector<unsigned char>{'h', 'i'}));
  EXPECT_EQ(*host.typed, " @" + *reference + " ");
  EXPECT_FALSE(host.bell->load());

  // The program asked for bracketed paste: the mention arrives inside the markers.
  session::process_terminal_output_unshared(*host.input.terminal, bytes_of("\x1b[?2004h"));
  host.typed->clear();
  const StagingResult bracketed = host.ingest("b.txt");
  ASSERT_TRUE(std::holds_alternative<std::string>(bracketed.outcome));
  EXPECT_EQ(*host.typed, "\x1b[200~ @" + std::get<std::string>(bracketed.outcome) + " \x1b[201~");
}

TEST(AttachmentIngest, FailuresAreIngestFailuresWithTheirTextAndTypeNothing) {
  LocalIngest nowhere;
  nowhere.place.local_folder.clear();  // a local session without a known folder takes no files
  const StagingResult refused = nowhere.ingest("a.txt");
  EXPECT_EQ(
      refused.outcome,
      (std::variant<std::string, relay::AttachmentAbortReason>(relay::AttachmentAbortReason::IngestFailed)));
  EXPECT_EQ(refused.detail, std::optional<std::string>("drop/paste is not supported for the host target"));
  EXPECT_EQ(*nowhere.typed, "");
  EXPECT_TRUE(nowhere.bell->load());

  // The terminal's input is closed: the write fails and the bell flag keeps its value.
  LocalIngest closed;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  closed.input.writer = std::make_shared<session::SessionWriter>(os::PtyWriter(os::UniqueFd(pipe_ends[1])));
  const SigpipeHold hold;
  // The failure is met by the session's queue first, and then reported to every write.
  testing_support::eventually([&] { return !closed.input.writer->write("x"); });
  const StagingResult unwritten = closed.ingest("a.txt");
  EXPECT_EQ(
      unwritten.outcome,
      (std::variant<std::string, relay::AttachmentAbortReason>(relay::AttachmentAbortReason::IngestFailed)));
  EXPECT_EQ(unwritten.detail,
            std::optional<std::string>("host PTY input failed: " + io_error_from_errno(EPIPE).message));
  EXPECT_TRUE(closed.bell->load());
}

}  // namespace
}  // namespace velbrin::share_engine
