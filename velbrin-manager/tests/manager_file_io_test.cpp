/*
 * Checks reading and writing of Manager files against a real file system. Reads are bounded by a
 * cap and accept regular files only. Writes take their content from a callback and either put a
 * complete file in place or leave what was there before. Most write tests end by counting the
 * folder's entries, because that is how a leftover temporary would show.
 */
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "manager_storage/manager_file_io.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
using manager_json::JsonWriter;
using manager_json::WriteResult;

constexpr std::string_view kRefusedEntry =
    "invalid Manager record: ledger and lock entries must be regular files, not links or directories";

StorageResult<std::string> read_capped(const std::filesystem::path& path,
                                       std::uint64_t cap = kManagerFileCap) {
  return read_bounded_file(path, cap, storage_error::TooLarge{});
}

// Returns a callback that owns its text, so it may run after the argument is gone. The text is
// written as a JSON string, quotes included.
auto text_of(std::string text) {
  return [text = std::move(text)](JsonWriter& writer) -> WriteResult { return writer.string(text); };
}

TEST(ManagerFileRead, TheCapIsInclusive) {
  testing_support::TempFolder folder;
  const auto at_cap = folder.path() / "at-cap.json";
  // 16777216 spaces are accepted although they are no JSON: reading checks the size and kind of
  // the file, not its content. One byte more is refused.
  write_file(at_cap, std::string(kManagerFileCap, ' '));
  auto read = read_capped(at_cap);
  ASSERT_TRUE(read) << error_text(read);
  EXPECT_EQ(read->size(), kManagerFileCap);
  const auto past_cap = folder.path() / "past-cap.json";
  write_file(past_cap, std::string(kManagerFileCap + 1, ' '));
  EXPECT_EQ(error_text(read_capped(past_cap)), "Manager record exceeds 16777216 bytes");
}

TEST(ManagerFileRead, RefusesWhatIsNotAPlainFile) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "real.json", "{}");
  std::filesystem::create_symlink(folder.path() / "real.json", folder.path() / "link.json");
  std::filesystem::create_directory(folder.path() / "dir.json");
  // The link points at a valid regular file and is still refused, so it is the entry itself that
  // counts, not what it leads to.
  EXPECT_EQ(error_text(read_capped(folder.path() / "link.json")), kRefusedEntry);
  EXPECT_EQ(error_text(read_capped(folder.path() / "dir.json")), kRefusedEntry);
  auto missing = read_capped(folder.path() / "missing.json");
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<storage_error::Io>(missing.error()));
  EXPECT_EQ(std::get<storage_error::Io>(missing.error()).error.kind, IoErrorKind::not_found);
}

TEST(ManagerFileRead, ADeviceIsNeverRead) {
  // /dev/zero would never end; the entry check refuses it before it is opened.
  EXPECT_EQ(error_text(read_capped("/dev/zero", 16)), kRefusedEntry);
}

TEST(ManagerFileWrite, WritesCompactTextWithOneLineFeed) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  ASSERT_TRUE(write_manager_json_file(target, text_of("one")));
  EXPECT_EQ(read_file(target), "\"one\"\n");
  ASSERT_TRUE(write_manager_json_file(target, text_of("two")));
  EXPECT_EQ(read_file(target), "\"two\"\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(ManagerFileWrite, CreateNewNeverReplaces) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager-registration.json";
  ASSERT_TRUE(write_manager_json_file(target, text_of("first"), {WriteMode::create_new, {}}));
  // In this mode an existing target is reported as a conflict and kept; the default mode used
  // above replaces it.
  auto again = write_manager_json_file(target, text_of("second"), {WriteMode::create_new, {}});
  ASSERT_FALSE(again);
  EXPECT_EQ(setup_error_code_name(storage_error_code(again.error())), "request_conflict");
  EXPECT_EQ(read_file(target), "\"first\"\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(ManagerFileWrite, TheCapCountsTheLineFeed) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  write_file(target, "old\n");
  // Two quotes around the text: 16,777,215 bytes of JSON plus the line feed fit exactly.
  ASSERT_TRUE(write_manager_json_file(target, text_of(std::string(kManagerFileCap - 3, 'a'))));
  EXPECT_EQ(std::filesystem::file_size(target), kManagerFileCap);
  write_file(target, "old\n");
  // One character more: 16777214 letters, two quotes and the line feed make 16777217 bytes. The
  // refusal must come before the target is replaced.
  auto over = write_manager_json_file(target, text_of(std::string(kManagerFileCap - 2, 'a')));
  EXPECT_EQ(error_text(over), "Manager record exceeds 16777216 bytes");
  EXPECT_EQ(read_file(target), "old\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(ManagerFileWrite, RefusesLinkAndDirectoryTargetsWithoutATemporary) {
  testing_support::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "dir.json");
  EXPECT_EQ(error_text(write_manager_json_file(folder.path() / "dir.json", text_of("x"))), kRefusedEntry);
  write_file(folder.path() / "real.json", "kept");
  std::filesystem::create_symlink(folder.path() / "real.json", folder.path() / "link.json");
  EXPECT_EQ(error_text(write_manager_json_file(folder.path() / "link.json", text_of("x"))), kRefusedEntry);
  EXPECT_EQ(read_file(folder.path() / "real.json"), "kept");
  // The folder, the real file and the link are the three entries; a fourth would be a temporary.
  EXPECT_EQ(entries_in(folder.path()), 3u);
}

TEST(ManagerFileWrite, ASerializationFailureTouchesNothing) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  // The byte 0xff cannot occur in UTF-8, so the writer fails while producing text. Neither a
  // target nor a temporary may exist afterwards.
  auto failed = write_manager_json_file(
      target, [](JsonWriter& writer) { return writer.path(std::filesystem::path(std::string("/bad\xff"))); });
  EXPECT_EQ(error_text(failed), "invalid Manager record: path contains invalid UTF-8 characters");
  EXPECT_EQ(entries_in(folder.path()), 0u);
}

TEST(ManagerFileWrite, TokenFilesGetTheirMode) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "token.json";
  ASSERT_TRUE(write_manager_json_file(target, text_of("t"), {WriteMode::create_new, 0600}));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A writer cut off half-way (the file-size limit stands in for a full disk or a crash) leaves the
// complete old file and no temporary.
TEST(ManagerFileWrite, AnInterruptedWriteLeavesTheOldFile) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  write_file(target, "\"old\"\n");
  // The limit is set in a child because it applies to the whole process, and a lowered hard limit
  // cannot be raised again without privilege. Ignoring SIGXFSZ turns the overrun into a failed
  // write; by default the signal would end the child before the error is returned.
  const int status = run_in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 1048576 letters against a limit of 4096 bytes, so the write must fail part-way. Code 3
    // stands for the expected refusal, 0 for an unexpected success.
    return write_manager_json_file(target, text_of(std::string(1 << 20, 'n'))) ? 0 : 3;
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(read_file(target), "\"old\"\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

}  // namespace
}  // namespace velbrin::manager
