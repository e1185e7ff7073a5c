// A joiner's file fetch from a shared session that runs on an SSH host: the host reads the file
// through the file helper on a private OpenSSH server on a loopback port.

#include <gtest/gtest.h>

#include <fstream>

#include "../support/deployed_helper.h"
#include "relay/snapshot_codec.h"
#include "share_engine/host_files.h"
#include "testing/file_bytes.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::share_engine {
namespace {

namespace fs = std::filesystem;
using relay::AttachmentAbortReason;
using testing_support::kSshHostAlias;

class RemoteFetch : public ::testing::Test {
 protected:
  // A skip or a failed assertion in SetUp keeps the test body from running, so the tests and fetch
  // may use `sshd_` without checking it.
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = testing_support::start_test_host_with_helper(VELBRIN_HELPER_GZ);
    ASSERT_TRUE(sshd_);
  }

  // Resolves the clicked path against the server's home folder, as if the shared shell were
  // standing there. Each call makes fresh ids for its staging, so several fetches in one test can
  // share the one staging folder without meeting each other's copies.
  expected<PreparedFile, FileFetchFailure> fetch(const std::string& clicked) {
    const pathlink::LinkContext location = pathlink::RemoteContext{kSshHostAlias, sshd_->home().string(), {}};
    RemoteFileStaging staging{*relay::generate_share_id(),
                              *relay::generate_share_id(),
                              *relay::generate_share_id(),
                              staging_.path(),
                              {}};
    return prepare_host_file({clicked, std::nullopt, pathlink::LinkKind::RelativePath}, location, staging);
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  testing_support::TempFolder staging_;
};

TEST_F(RemoteFetch, AFileOnTheHostIsReadThroughACopyThatIsRemovedAfterwards) {
  std::vector<unsigned char> contents(70000);
  // As 7 is odd, the products run through all 256 byte values before they repeat; index 37 gives
  // 259, stored as 3. Zero bytes and line ends are therefore included, and a transfer that treated
  // the file as text would show up in the comparison.
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<unsigned char>(i * 7);
  std::ofstream(sshd_->home() / "notes.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));

  auto prepared = fetch("./notes.txt");
  ASSERT_TRUE(prepared) << prepared.error().text;
  EXPECT_EQ(prepared->name, "notes.txt");
  EXPECT_EQ(prepared->bytes, std::vector<std::uint8_t>(contents.begin(), contents.end()));
  // 70000 bytes fill one chunk of 65536 and part of a second, the same split as for a local file.
  EXPECT_EQ(prepared->chunk_count, 2u);
  EXPECT_EQ(prepared->sha256, relay::sha256(prepared->bytes));
  // Nothing of the copy stays behind.
  std::size_t left = 0;
  // Only regular files count as leftovers; empty folders may remain in the staging folder.
  for (const auto& entry : fs::recursive_directory_iterator(staging_.path()))
    left += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 0u);
}

TEST_F(RemoteFetch, RefusalsCarryTheirReason) {
  fs::create_directory(sshd_->home() / "folder.d");
  // One byte is enough: the type is refused whatever the content, and the size cannot be the
  // cause.
  std::ofstream(sshd_->home() / "run.exe") << "x";
  const std::pair<std::string, AttachmentAbortReason> cases[] = {
      {"./folder.d", AttachmentAbortReason::NotRegularFile},
      {"./missing.txt", AttachmentAbortReason::NotFound},
      {"./run.exe", AttachmentAbortReason::UnsafeType},
  };
  for (const auto& [clicked, reason] : cases) {
    auto outcome = fetch(clicked);
    ASSERT_FALSE(outcome) << clicked;
    EXPECT_EQ(outcome.error().code, reason) << clicked << ": " << outcome.error().text;
  }
  // This call does not go through fetch because it needs the HomePath kind. The file was never
  // created in this test, yet the answer is about the form of the path and not a missing file, so
  // the refusal comes before any lookup. That is also why an empty staging is enough here.
  const pathlink::LinkContext location = pathlink::RemoteContext{kSshHostAlias, sshd_->home().string(), {}};
  auto home_relative =
      prepare_host_file({"~/notes.txt", std::nullopt, pathlink::LinkKind::HomePath}, location, {});
  ASSERT_FALSE(home_relative);
  EXPECT_EQ(home_relative.error().text, "SSH home-relative paths are not supported for Live Share downloads");
}

}  // namespace
}  // namespace velbrin::share_engine
