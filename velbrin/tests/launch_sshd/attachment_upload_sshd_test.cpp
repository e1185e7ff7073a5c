// Files dropped on a pane whose session runs on an SSH host arrive in the session's upload folder
// through the remote helper on a private OpenSSH server on a loopback port.

#include <gtest/gtest.h>

#include <fstream>

#include "handlers/ssh_attachment_upload.h"
#include "remote/helper_deploy.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::handlers {
namespace {

namespace fs = std::filesystem;
using testing_support::kSshHostAlias;

std::vector<unsigned char> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

fs::path write_bytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(SshAttachmentUpload, DroppedFilesArriveInTheSessionsUploadFolderWithTheirBytes) {
  if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
  testing_support::LoopbackSshd sshd;
  ASSERT_TRUE(sshd.running());
  sshd.use_client();
  // The deploy configuration keeps only a view of the helper's bytes.
  const auto helper_build = read_bytes(VELBRIN_HELPER_GZ);
  remote::HelperDeployer deployer(remote::DeployConfig{{helper_build, {}, {}, {}},
                                                       remote::helper_version_tag(),
                                                       std::chrono::seconds(20),
                                                       {}});
  ASSERT_TRUE(deployer.ensure_remote_helper(kSshHostAlias, std::nullopt));

  testing_support::TempFolder local;
  // More than one 256 KiB chunk, and two files of the same name from different folders.
  std::vector<unsigned char> big(600000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 31 + 7);
  const std::vector<unsigned char> small{'o', 'n', 'e'};
  // A name a shell would act on reaches the host as a plain name.
  const std::string odd_name = "x; touch pwned $(id) `id`.txt";
  const std::vector<fs::path> files{write_bytes(local.path() / "one" / "data.bin", big),
                                    write_bytes(local.path() / "two" / "data.bin", small),
                                    write_bytes(local.path() / odd_name, small)};
  const fs::path project = sshd.home() / "project";
  fs::create_directories(project);
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);

  auto uploaded = upload_attachments_to_host(
      pane_table::launch_target::Ssh{kSshHostAlias, project.string(), std::nullopt}, files, sent);
  ASSERT_TRUE(uploaded) << uploaded.error();
  EXPECT_EQ(*uploaded, (std::vector<std::string>{".velbrin/upload/data.bin", ".velbrin/upload/data-1.bin",
                                                 ".velbrin/upload/" + odd_name}));
  const fs::path folder = project / ".velbrin" / "upload";
  EXPECT_EQ(read_bytes(folder / "data.bin"), big);
  EXPECT_EQ(read_bytes(folder / "data-1.bin"), small);
  EXPECT_EQ(read_bytes(folder / odd_name), small);
  EXPECT_EQ(sent->load(), big.size() + 2 * small.size());
  std::size_t entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sshd.home())) {
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
    entries += entry.path().parent_path() == folder ? 1 : 0;
  }
  EXPECT_EQ(entries, 3u);
}

}  // namespace
}  // namespace velbrin::handlers
