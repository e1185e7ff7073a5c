// Safe transfer names, the host's file preparation and the joiner's download staging on real files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "relay/snapshot_codec.h"
#include "share_engine/host_files.h"
#include "share_engine/transfer_names.h"
#include "share_engine/transfer_state.h"
#include "testing/temp_folder.h"

namespace velbrin::share_engine {
namespace {

using relay::AttachmentAbortReason;
using testing_support::TempFolder;

// The fourteen A's fill an eight-character prefix up to 22 characters. The parse result is
// dereferenced unchecked, so the prefix must give a text that parse_share_id accepts.
relay::ShareId id_starting(std::string_view text) {
  return *relay::parse_share_id(fmt::format("{}AAAAAAAAAAAAAA", text));
}

void write_file(const std::filesystem::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, 'x');
}

TEST(TransferNames, SafeNames) {
  // Both kinds of slash separate folders, and only the last component counts. Outer spaces and
  // trailing dots go, and a name with nothing left becomes "attachment". Windows device names get
  // an underscore whatever their case or extension; COM10 is not one of them, so it stays as it
  // is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b\\c.txt", "c.txt"},    {"  x.txt.. ", "x.txt"},
      {"..", "attachment"},       {"", "attachment"},
      {"///", "attachment"},      {"lpt1", "_lpt1"},
      {"COM10.txt", "COM10.txt"}, {"CON.txt", "_CON.txt"},
      {"a:b?c.md", "a_b_c.md"},   {"tab\there.txt", "tab_here.txt"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(safe_transfer_file_name(name), safe) << name;
  // 254 letters and a two-byte character make 256 bytes. A cut at 255 would leave half of the é,
  // so the whole character has to go and 254 bytes remain.
  std::string long_name(254, 'a');
  long_name.append("\xc3\xa9");  // é spans bytes 255 and 256
  EXPECT_EQ(safe_transfer_file_name(long_name), std::string(254, 'a'));
}

TEST(TransferNames, StoredAttachmentNames) {
  const auto id = id_starting("AbCdEfGh");
  // The first eight characters of the id go before the last extension only. A name whose only dot
  // is its first character has no extension, so there the id goes at the end.
  EXPECT_EQ(stored_attachment_name("report.final.pdf", id), "report.final-AbCdEfGh.pdf");
  EXPECT_EQ(stored_attachment_name(".bashrc", id), ".bashrc-AbCdEfGh");
  EXPECT_EQ(stored_attachment_name(safe_transfer_file_name("CON.txt"), id), "_CON-AbCdEfGh.txt");
}

TEST(HostFiles, OnlyRegularSafeFilesWithinTheLimitAreOffered) {
  TempFolder folder;
  const auto& dir = folder.path();
  write_file(dir / "notes.md", 70000);
  // The limit is inclusive: this file is accepted below, and the one that is a single byte larger
  // is refused.
  write_file(dir / "limit.txt", kMaxTransferFileBytes);
  write_file(dir / "over.txt", kMaxTransferFileBytes + 1);
  write_file(dir / "run.exe", 10);
  std::filesystem::create_directory(dir / "folder.d");
  ::mkfifo((dir / "pipe.txt").c_str(), 0600);
  std::filesystem::create_symlink(dir / "notes.md", dir / "link.md");
  // The .md ending passes the type check, as link.md shows, so this link can only be refused for
  // the folder it leads to. Links are followed and their target is judged.
  std::filesystem::create_symlink(dir / "folder.d", dir / "dirlink.md");
  const pathlink::LinkContext location = pathlink::LocalContext{dir.string()};
  const auto fetch = [&](std::string text) {
    return prepare_host_file({std::move(text), std::nullopt, pathlink::LinkKind::FileName}, location, {});
  };

  auto notes = fetch("notes.md");
  ASSERT_TRUE(notes) << notes.error().text;
  EXPECT_EQ(notes->name, "notes.md");
  EXPECT_EQ(notes->bytes.size(), 70000u);
  // 70000 bytes are one full chunk of 65536 and a second one of 4464.
  EXPECT_EQ(notes->chunk_count, 2u);
  EXPECT_EQ(notes->sha256, relay::sha256(notes->bytes));
  EXPECT_TRUE(fetch("link.md"));
  EXPECT_TRUE(fetch("limit.txt"));

  const std::vector<std::pair<std::string, AttachmentAbortReason>> refused = {
      {"over.txt", AttachmentAbortReason::TooLarge},
      {"run.exe", AttachmentAbortReason::UnsafeType},
      {"folder.d", AttachmentAbortReason::NotRegularFile},
      {"pipe.txt", AttachmentAbortReason::NotRegularFile},
      {"dirlink.md", AttachmentAbortReason::NotRegularFile},
      {"missing.txt", AttachmentAbortReason::NotFound},
  };
  for (const auto& [name, code] : refused) {
    // Each refused entry breaks one rule: run.exe is far below the size limit, for example, so
    // only its type can be the reason. The pipe has no writer, so an ordinary blocking open for
    // reading would hang here instead of failing.
    auto outcome = fetch(name);
    ASSERT_FALSE(outcome) << name;
    EXPECT_EQ(outcome.error().code, code) << name << ": " << outcome.error().text;
  }
  EXPECT_EQ(fetch("folder.d").error().text, (dir / "folder.d").string() + " is not a regular file");
  // notes.md exists and was accepted above, so the deferred location alone causes this refusal.
  EXPECT_EQ(prepare_host_file({"notes.md", std::nullopt, pathlink::LinkKind::FileName},
                              pathlink::DeferredContext{}, {})
                .error()
                .code,
            AttachmentAbortReason::UnsupportedTarget);
}

TEST(DownloadStaging, SafeNamesInTheirOwnTransferFolders) {
  TempFolder folder;
  const auto room = *relay::generate_share_id();
  const std::vector<std::uint8_t> bytes{'h', 'i'};
  // Both downloads end up with the same safe name. Only their different transfer ids keep the
  // second from meeting the first on disk.
  auto first = stage_download(folder.path(), room, *relay::generate_share_id(), "../../CON.txt", bytes);
  auto second = stage_download(folder.path(), room, *relay::generate_share_id(), "CON.txt", bytes);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->filename(), "_CON.txt");
  // Two levels above the file is the room's folder, which shows that the "../../" of the offered
  // name did not move the file out of its transfer folder.
  EXPECT_EQ(first->parent_path().parent_path(), folder.path() / "live-share-open" / room.to_text());
  EXPECT_EQ(std::filesystem::file_size(*first), 2u);
  EXPECT_FALSE(std::filesystem::exists(first->parent_path() / ".download.part"));

  EXPECT_EQ(stage_download(folder.path(), room, *relay::generate_share_id(), "tool.sh", bytes).error(),
            "downloaded file type is not safe to open");
  // A transfer folder has to be new. Staging under a used id fails when the folder is created,
  // before the earlier file could be replaced.
  const auto reused = *relay::generate_share_id();
  ASSERT_TRUE(stage_download(folder.path(), room, reused, "a.txt", bytes));
  EXPECT_TRUE(stage_download(folder.path(), room, reused, "a.txt", bytes)
                  .error()
                  .starts_with("create Live Share transfer directory "));
  // Discarding takes the file's path but removes the transfer folder around it too.
  discard_staged_file(*second);
  EXPECT_FALSE(std::filesystem::exists(second->parent_path()));
}

}  // namespace
}  // namespace velbrin::share_engine
