// Files dropped on, and images pasted into, a pane whose session runs on an SSH host arrive in the session's
// upload folder through the remote helper on a private OpenSSH server on a loopback port.

#include <gtest/gtest.h>

#include <fstream>

#include "../support/deployed_helper.h"
#include "panes/ssh_attachment_upload.h"
#include "testing/file_bytes.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
using testing_support::kSshHostAlias;
using testing_support::read_file_bytes;

std::string write_bytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

TEST(SshAttachmentUpload, DroppedFilesAndPastedImagesArriveInTheSessionsUploadFolderWithTheirBytes) {
  if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
  const auto sshd = testing_support::start_test_host_with_helper(VELBRIN_HELPER_GZ);
  ASSERT_TRUE(sshd);

  testing_support::TempFolder local;
  // More than one 256 KiB chunk, and two files of the same name from different folders.
  std::vector<unsigned char> big(600000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 31 + 7);
  const std::vector<unsigned char> small{'o', 'n', 'e'};
  // A name a shell would act on reaches the host as a plain name.
  const std::string odd_name = "x; touch pwned $(id) `id`.txt";
  const std::vector<unsigned char> image{0x89, 'P', 'N', 'G'};
  const std::vector<attachments::AttachmentItem> items{
      attachments::item::LocalFile{write_bytes(local.path() / "one" / "data.bin", big)},
      attachments::item::LocalFile{write_bytes(local.path() / "two" / "data.bin", small)},
      attachments::item::LocalFile{write_bytes(local.path() / odd_name, small)},
      attachments::item::PastedData{"sshd-test-paste.png", image}};
  const fs::path project = sshd->home() / "project";
  fs::create_directories(project);
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);

  auto uploaded = upload_attachments_to_host(
      pane_table::launch_target::Ssh{kSshHostAlias, project.string(), std::nullopt}, items, sent);
  // The pasted bytes went out from a staged local copy.
  fs::remove(attachments::UploadContext::default_staging_folder() / "sshd-test-paste.png");
  ASSERT_TRUE(uploaded) << uploaded.error();
  EXPECT_EQ(*uploaded,
            (std::vector<std::string>{".velbrin/upload/data.bin", ".velbrin/upload/data-1.bin",
                                      ".velbrin/upload/" + odd_name, ".velbrin/upload/sshd-test-paste.png"}));
  const fs::path folder = project / ".velbrin" / "upload";
  EXPECT_EQ(read_file_bytes(folder / "data.bin"), big);
  EXPECT_EQ(read_file_bytes(folder / "data-1.bin"), small);
  EXPECT_EQ(read_file_bytes(folder / odd_name), small);
  EXPECT_EQ(read_file_bytes(folder / "sshd-test-paste.png"), image);
  EXPECT_EQ(sent->load(), big.size() + 2 * small.size() + image.size());
  std::size_t entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sshd->home())) {
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
    entries += entry.path().parent_path() == folder ? 1 : 0;
  }
  EXPECT_EQ(entries, 4u);
}

}  // namespace
}  // namespace velbrin::panes
