// Attachments from a joiner to the host and file fetches from the host to a joiner, end to end
// through a broker running in this process on a loopback port, with a real shell on the host.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <random>

#include "attachments/upload_batch.h"
#include "relay/snapshot_codec.h"
#include "share_engine/texts.h"
#include "share_fixture.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;
using namespace testing;

using testing_support::TempFolder;

// A fixed seed yields the same bytes on every run, so a failure can be repeated. Each byte is the
// low eight bits of one generator value.
std::vector<std::uint8_t> random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

// Binary mode keeps the bytes unaltered. A file that cannot be opened reads as empty, so an empty
// result does not prove that the file exists; the empty attachment's path below comes from a
// directory listing for that reason.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the data is written out before a host is asked for the file.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A host sharing a shell whose session folder is a temporary one, and one joiner.
struct SharedRoom {
  // Declaration order matters: the share needs the folder, the broker and the shell, and the
  // joiner needs the share's invite. Destruction runs in reverse, so the joiner goes first and the
  // folders last.
  TempFolder host_folder;
  TempFolder downloads;
  RunningBroker broker;
  HostShell shell = start_shell();
  std::unique_ptr<ShareHandle> share =
      share_shell(shell, broker.port(),
                  HostSessionPlace{attachments::target::Local{}, host_folder.path(),
                                   fixed_link_context(pathlink::LocalContext{host_folder.path().string()})});
  Joiner joiner{invite_of(*share), downloads.path()};

  // This body runs before any member is destroyed, so the share stops while the broker and the
  // joiner still exist. It also runs when a failed ASSERT leaves a test early.
  ~SharedRoom() {
    share->stop_and_wait();
    shell.spawn.writer->write("exit\n");
  }
};

std::optional<share_state::AttachmentProgress> joiner_attachment(const SharedRoom& room) {
  return share_state::relay_state_snapshot(room.joiner.handle.relay).attachment;
}
std::optional<share_state::AttachmentProgress> host_attachment(const SharedRoom& room) {
  return share_state::live_share_state_snapshot(room.share->sharing()).attachment;
}

// False while there is no progress line, so it can be polled before a transfer starts. A failed
// transfer is false as well and shows up as a wait that runs out.
bool done(const std::optional<share_state::AttachmentProgress>& line) {
  return line && std::holds_alternative<share_state::attachment_stage::Done>(line->stage);
}

TEST(LiveShareTransfers, AttachmentsArriveIntactAreStoredAndTheirPathsPasted) {
  SharedRoom room;
  // Several chunks with a short last one, then an empty file.
  const auto large = random_bytes(3 * 65536 + 17, 1);
  std::vector<AttachmentUpload> batch;
  // The name has two dots to pin down where the added part goes: before the last extension, giving
  // `report.final-` at the front and `.pdf` at the end.
  batch.push_back({"report.final.pdf", large, std::nullopt});
  batch.push_back({"empty.txt", {}, std::nullopt});
  ASSERT_TRUE(queue_relay_attachments(room.joiner.handle, std::move(batch)));

  ASSERT_TRUE(eventually(
      [&] {
        // The name is checked too, because a Done line may still belong to the first file.
        // `empty.txt` was queued last, so its Done means the batch is through.
        auto line = joiner_attachment(room);
        return done(line) && line->name == "empty.txt";
      },
      velbrin::testing_support::kHangDeadline))
      << fmt::format("{}", joiner_attachment(room) ? joiner_attachment(room)->name : "none");
  // Not polled: the host must have recorded Done by the time the joiner has heard it.
  EXPECT_TRUE(done(host_attachment(room)));

  // Stored under the session's folder, named after the transfer, and pasted into the shell.
  const auto upload = room.host_folder.path() / ".velbrin" / "upload";
  std::vector<std::filesystem::path> stored;
  for (const auto& entry : std::filesystem::directory_iterator(upload)) stored.push_back(entry.path());
  ASSERT_EQ(stored.size(), 2u);
  // Directory order is unspecified. Sorting by extension puts `.pdf` at index 0 and `.txt` at
  // index 1, which the checks below rely on.
  std::ranges::sort(stored, {}, [](const auto& p) { return p.extension().string(); });
  EXPECT_TRUE(stored[0].filename().string().starts_with("report.final-")) << stored[0];
  EXPECT_EQ(stored[0].extension(), ".pdf");
  // Equal digests cover all 196,625 bytes, including the joins between chunks and the 17 bytes at
  // the end.
  EXPECT_EQ(relay::sha256(read_file(stored[0])), relay::sha256(large));
  EXPECT_TRUE(read_file(stored[1]).empty());
  EXPECT_TRUE(eventually([&] { return shows(*room.shell.terminal, stored[0].filename().string()); }))
      << screen_text(*room.shell.terminal);
  // Every reservation went back: the queue limits are free again.
  EXPECT_EQ(file_transfer_counts(room.joiner.handle.transfers), FileTransferCounts{});
}

// A session in a WSL distribution gets a joiner's file staged for the distribution and its path
// as the distribution sees it.
TEST(LiveShareTransfers, AnAttachmentForAWslSessionIsStagedAndItsDistributionPathPasted) {
  TempFolder downloads;
  RunningBroker broker;
  HostShell shell = start_shell();
  // Only the target says WSL; the shell is started in the same way as in the other tests.
  auto share = share_shell(shell, broker.port(), HostSessionPlace{attachments::target::Wsl{"Ubuntu"}});
  Joiner joiner{invite_of(*share), downloads.path()};
  const auto bytes = random_bytes(70000, 2);
  std::vector<AttachmentUpload> batch;
  batch.push_back({"shot.png", bytes, std::string("image/png")});
  ASSERT_TRUE(queue_relay_attachments(joiner.handle, std::move(batch)));
  ASSERT_TRUE(
      eventually([&] { return done(share_state::relay_state_snapshot(joiner.handle.relay).attachment); },
                 velbrin::testing_support::kHangDeadline));

  // The joiner hears the transfer is done before the shell has echoed the pasted path.
  std::optional<std::filesystem::path> staged;
  (void)eventually([&] {
    // With an error code, opening a folder that does not exist yet gives an empty range instead of
    // an exception, so polling can begin before anything has been staged.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(attachments::UploadContext::default_staging_folder(), error)) {
      const std::string name = entry.path().filename().string();
      // The default staging folder is not private to this test and may hold other `shot-` files.
      // Requiring the name on this shell's screen picks out the one just sent.
      if (name.starts_with("shot-") && shows(*shell.terminal, name)) staged = entry.path();
    }
    return staged.has_value();
  });
  ASSERT_TRUE(staged.has_value()) << screen_text(*shell.terminal);
  EXPECT_EQ(relay::sha256(read_file(*staged)), relay::sha256(bytes));
  EXPECT_TRUE(shows(*shell.terminal, staged->string())) << screen_text(*shell.terminal);
  // The staged file lies outside the temporary folders of this test, so it is deleted by hand once
  // its contents have been checked.
  std::filesystem::remove(*staged);
  share->stop_and_wait();
  shell.spawn.writer->write("exit\n");
}

TEST(LiveShareTransfers, AJoinerFetchesAHostFileIntoItsDownloadFolder) {
  SharedRoom room;
  // An exact multiple of 65,536 bytes, so nothing is left over at the end, unlike the 17 extra
  // bytes in the attachment test.
  const auto contents = random_bytes(2 * 65536, 2);
  write_file(room.host_folder.path() / "notes.txt", contents);

  const std::string clicked = "notes.txt";
  // The path travels as raw bytes with its link kind. A bare name is enough because the room's
  // link context is fixed to the host folder.
  auto reply =
      request_relay_file_fetch(room.joiner.handle, {std::vector<std::uint8_t>(clicked.begin(), clicked.end()),
                                                    static_cast<std::uint8_t>(pathlink::LinkKind::FileName)});
  ASSERT_TRUE(reply) << reply.error();
  // There are two results: `reply` says whether the request was queued, the future says how the
  // fetch ended. Waiting with a limit before get() turns a lost answer into a failure instead of a
  // hang.
  ASSERT_EQ(reply->wait_for(20s), std::future_status::ready);
  auto path = reply->get();
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path->filename(), "notes.txt");
  EXPECT_TRUE(path->string().starts_with((room.downloads.path() / "live-share-open").string())) << *path;
  EXPECT_EQ(read_file(*path), contents);
  EXPECT_TRUE(eventually([&] {
    // Polled, because the joiner can have its file before the host has recorded the fetch as done.
    auto line = share_state::live_share_state_snapshot(room.share->sharing()).file_fetch;
    return line && std::holds_alternative<share_state::fetch_stage::Done>(line->stage);
  }));
  EXPECT_EQ(file_transfer_counts(room.joiner.handle.transfers), FileTransferCounts{});
}

TEST(LiveShareTransfers, RefusedFetchesAnswerWithTheReasonAndTheSessionGoesOn) {
  SharedRoom room;
  std::filesystem::create_directory(room.host_folder.path() / "folder");
  write_file(room.host_folder.path() / "run.exe", {1, 2, 3});
  // One byte over 20 MiB, that is 20,971,521 bytes.
  write_file(room.host_folder.path() / "big.log", std::vector<std::uint8_t>(20 * 1024 * 1024 + 1, 'x'));
  struct Case {
    std::string path;
    relay::AttachmentAbortReason reason;
  };
  const Case cases[] = {
      {"folder/", relay::AttachmentAbortReason::NotRegularFile},
      {"missing.txt", relay::AttachmentAbortReason::NotFound},
      {"run.exe", relay::AttachmentAbortReason::UnsafeType},
      {"big.log", relay::AttachmentAbortReason::TooLarge},
  };
  // The cases share one room and run in turn, so each refusal must also free the fetch slot;
  // otherwise the next request would already fail to queue.
  for (const auto& c : cases) {
    auto reply = request_relay_file_fetch(room.joiner.handle,
                                          {std::vector<std::uint8_t>(c.path.begin(), c.path.end()),
                                           static_cast<std::uint8_t>(pathlink::LinkKind::RelativePath)});
    // Queueing has to succeed even for a path that will be refused: the refusal is the host's and
    // arrives through the future.
    ASSERT_TRUE(reply) << c.path << ": " << reply.error();
    ASSERT_EQ(reply->wait_for(20s), std::future_status::ready) << c.path;
    auto answer = reply->get();
    ASSERT_FALSE(answer) << c.path;
    EXPECT_EQ(answer.error(), attachment_abort_text(c.reason)) << c.path;
  }
  EXPECT_TRUE(share_state::relay_connected(room.joiner.handle.relay));
  EXPECT_TRUE(std::holds_alternative<share_state::sharing_status::Live>(
      share_state::live_share_state_snapshot(room.share->sharing()).status));
}

}  // namespace
}  // namespace velbrin::share_engine
