/*
 * Follows an attachment from its name, through the plan made for a target, to the upload that
 * carries the plan out. Planning is plain computation: it picks the text to insert and the
 * transfer that must happen, and reserves names in a set shared by the batch. Uploading runs the
 * plans in order and returns one text for each, or the first error. The SSH cases start a real
 * helper process on this machine, so their remote paths are ordinary paths below the test's
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "attachments/upload_batch.h"
#include "helper_proto/helper_client.h"
#include "testing/temp_folder.h"

namespace velbrin::attachments {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The number goes before the last dot, so archive.tar.gz becomes archive.tar-1.gz. A leading dot
// does not start an extension, and a trailing dot with nothing after it is dropped once a number
// is added.
TEST(AttachmentNames, ReservedWithinABatch) {
  std::set<std::string> used;
  EXPECT_EQ(reserve_attachment_name("image.png", used), "image.png");
  EXPECT_EQ(reserve_attachment_name("image.png", used), "image-1.png");
  // The third request finds both image.png and image-1.png taken and moves on to 2.
  EXPECT_EQ(reserve_attachment_name("image.png", used), "image-2.png");
  for (auto name : {".bashrc", "archive.tar.gz", "note."}) used.insert(name);
  EXPECT_EQ(reserve_attachment_name(".bashrc", used), ".bashrc-1");
  EXPECT_EQ(reserve_attachment_name("archive.tar.gz", used), "archive.tar-1.gz");
  EXPECT_EQ(reserve_attachment_name("note.", used), "note-1");
}

TEST(AttachmentPlan, ByTargetAndItem) {
  std::set<std::string> used;
  target::Ssh ssh{"host", "/home/u/proj/", std::nullopt};
  // The name is what follows the last backslash, although the test itself runs where backslash is
  // no separator. The trailing slash of the project folder must not be doubled in the remote path.
  auto dropped = plan_attachment_target(item::LocalFile{"C:\\work\\a.txt"}, ssh, used);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(*dropped,
            (AttachmentPlan{".velbrin/upload/a.txt",
                            transfer::SshUpload{"/home/u/proj/.velbrin/upload/a.txt", "C:\\work\\a.txt"}}));
  // "/" has no last component to use as a name, so the plan falls back to "file".
  auto bare = plan_attachment_target(item::LocalFile{"/"}, ssh, used);
  EXPECT_EQ(std::get<transfer::SshUpload>(bare->transfer).remote_path, "/home/u/proj/.velbrin/upload/file");

  auto local = plan_attachment_target(item::PastedData{"shot.png", bytes("png")}, target::Local{}, used);
  EXPECT_EQ(*local, (AttachmentPlan{".velbrin/upload/shot.png",
                                    transfer::LocalStagingWrite{".velbrin/upload/shot.png", bytes("png")}}));
  // A file already on the local machine needs no staging; its own path is inserted.
  EXPECT_EQ(plan_attachment_target(item::LocalFile{"/x/y"}, target::Local{}, used)->insert_text, "/x/y");

  auto wsl_file =
      plan_attachment_target(item::LocalFile{"C:\\Users\\me\\a b.txt"}, target::Wsl{"Ubuntu"}, used);
  // WSL sees drive C under /mnt/c, so the path is translated and nothing is copied. The space
  // stays as it is, without quoting.
  EXPECT_EQ(*wsl_file, (AttachmentPlan{"/mnt/c/Users/me/a b.txt", transfer::Nothing{}}));
  auto wsl_data = plan_attachment_target(item::PastedData{"p.png", bytes("d")}, target::Wsl{"Ubuntu"}, used);
  // The text is empty because the path is known only once the data has been staged; the upload
  // fills it in.
  EXPECT_EQ(*wsl_data, (AttachmentPlan{"", transfer::WslWrite{"p.png", bytes("d")}}));
  EXPECT_FALSE(plan_attachment_target(item::LocalFile{"/x"}, target::Other{}, used));
}

TEST(AttachmentPlan, PastedNamesCannotLeaveTheStagingFolder) {
  std::set<std::string> used;
  // Only the last component of a pasted name is kept, so the leading ../../.ssh cannot steer the
  // remote path.
  auto plan = plan_attachment_target(item::PastedData{"../../.ssh/authorized_keys", bytes("k")},
                                     target::Ssh{"h", "/home/u", std::nullopt}, used);
  EXPECT_EQ(std::get<transfer::SshUpload>(plan->transfer).remote_path,
            "/home/u/.velbrin/upload/authorized_keys");
  // ".." is itself the last component, so keeping that component is not enough and the name is
  // replaced by "file".
  auto dots = plan_attachment_target(item::PastedData{"..", bytes("k")}, target::Local{}, used);
  EXPECT_EQ(dots->insert_text, ".velbrin/upload/file");
}

TEST(AttachmentPlan, WslPaths) {
  EXPECT_EQ(windows_path_to_wsl("D:/x\\y"), "/mnt/d/x/y");
  // A drive needs a letter, a colon and a path after it: "C:" lacks the path, "/tmp/x" the drive,
  // and "1:" the letter.
  EXPECT_FALSE(windows_path_to_wsl("C:"));
  EXPECT_FALSE(windows_path_to_wsl("/tmp/x"));
  EXPECT_FALSE(windows_path_to_wsl("1:\\x"));
  EXPECT_EQ(local_path_in_wsl("C:\\data\\a.csv"), "/mnt/c/data/a.csv");
  // An absolute POSIX path is taken as it stands. A relative one is refused, and so is the byte
  // 0xff, which cannot occur in UTF-8.
  EXPECT_EQ(local_path_in_wsl("/tmp/velbrin-upload/p.png"), "/tmp/velbrin-upload/p.png");
  EXPECT_FALSE(local_path_in_wsl("velbrin-upload/p.png"));
  EXPECT_FALSE(local_path_in_wsl("/tmp/\xff.png"));
}

// Supplies a context whose folders all lie in one temporary folder and counts how often a
// connection is asked for. The connect function captures the fixture, so a context must not be
// used after its test has ended.
class UploadBatch : public ::testing::Test {
 protected:
  UploadContext context() {
    UploadContext c;
    c.base_folder = temp_.path() / "session";
    c.ssh = UploadContext::SshTarget{"host", std::nullopt};
    c.uploaded_bytes = std::make_shared<std::atomic<std::uint64_t>>(0);
    c.staging_folder = temp_.path() / "staging";
    c.connect = [this](const std::string&, std::optional<std::uint16_t>) {
      ++connections_;
      return helper_proto::spawn_helper_process({VELBRIN_HELPER_PATH});
    };
    return c;
  }
  testing_support::TempFolder temp_;
  int connections_ = 0;
};

TEST_F(UploadBatch, CarriesOutPlansInOrder) {
  auto remote = temp_.path() / "remote";
  // Large enough that a transfer which dropped or repeated a part would show in the comparison
  // below.
  std::string content(600000, 'z');
  std::ofstream(temp_.path() / "big.bin", std::ios::binary) << content;
  std::vector<AttachmentPlan> plans{
      {"typed as is", transfer::Nothing{}},
      {".velbrin/upload/a.txt",
       transfer::SshUpload{(remote / ".velbrin/upload/a.txt").string(), (temp_.path() / "big.bin").string()}},
      {".velbrin/upload/p.png",
       transfer::SshUpload{(remote / ".velbrin/upload/p.png").string(),
                           transfer::SshUpload::PastedSource{"p.png", bytes("pasted")}}},
      {".velbrin/upload/s.png", transfer::LocalStagingWrite{".velbrin/upload/s.png", bytes("staged")}},
  };
  auto c = context();
  auto texts = upload_file_to_remote(plans, c);
  ASSERT_TRUE(texts) << texts.error();
  EXPECT_EQ(*texts, (std::vector<std::string>{"typed as is", ".velbrin/upload/a.txt", ".velbrin/upload/p.png",
                                              ".velbrin/upload/s.png"}));
  // Compared inside EXPECT_TRUE so that a failure does not print 600,000 characters.
  EXPECT_TRUE(read_file(remote / ".velbrin/upload/a.txt") == content);
  EXPECT_EQ(read_file(remote / ".velbrin/upload/p.png"), "pasted");
  // Pasted data bound for SSH passes through the staging folder first and is still there
  // afterwards.
  EXPECT_EQ(read_file(temp_.path() / "staging/p.png"), "pasted");
  EXPECT_EQ(read_file(temp_.path() / "session/.velbrin/upload/s.png"), "staged");
  // The 600,000 bytes of the file and the 6 of "pasted" make 600,006. The local staging write also
  // has 6 bytes, but they do not count as uploaded.
  EXPECT_EQ(c.uploaded_bytes->load(), content.size() + 6);
  // The two SSH uploads account for both connections; the other two plans need none.
  EXPECT_EQ(connections_, 2);
}

// Pasted data is staged where only the user can read it, never in a folder someone else could
// have put at the staging folder's place.
TEST_F(UploadBatch, PastedDataIsStagedInAFolderForTheUserAlone) {
  const std::vector<AttachmentPlan> plans{
      {"p", transfer::WslWrite{"p.png", bytes("pasted")}},
  };
  auto c = context();
  fs::create_directories(c.staging_folder);
  // Opens the folder to everyone, so the test shows that an existing folder is tightened to 0700
  // and not just accepted.
  fs::permissions(c.staging_folder, fs::perms::all);  // left open by someone
  ASSERT_TRUE(upload_file_to_remote(plans, c));
  EXPECT_EQ(fs::status(c.staging_folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(read_file(c.staging_folder / "p.png"), "pasted");

  // A link at the folder's place is not followed.
  auto linked = context();
  linked.staging_folder = temp_.path() / "linked";
  fs::create_directories(temp_.path() / "elsewhere");
  fs::create_directory_symlink(temp_.path() / "elsewhere", linked.staging_folder);
  const auto refused = upload_file_to_remote(plans, linked);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("is not the user's own"), std::string::npos) << refused.error();
  // The refusal must come before the write, or the data would already lie in the folder behind the
  // link.
  EXPECT_FALSE(fs::exists(temp_.path() / "elsewhere" / "p.png"));

  // By default the folder is the user's runtime folder's, or one named for the user.
  const fs::path standard = UploadContext::default_staging_folder();
  EXPECT_NE(standard, fs::temp_directory_path() / "velbrin-upload");
}

TEST_F(UploadBatch, FirstFailureEndsTheBatch) {
  std::ofstream(temp_.path() / "f.txt") << "x";
  auto blocked = temp_.path() / "blocked";
  // A plain file at this path makes it impossible to create x.txt below it, which breaks the
  // second plan.
  std::ofstream(blocked) << "a file where a folder is needed";
  std::vector<AttachmentPlan> plans{
      {"1", transfer::SshUpload{(temp_.path() / "ok.txt").string(), (temp_.path() / "f.txt").string()}},
      {"2", transfer::SshUpload{(blocked / "x.txt").string(), (temp_.path() / "f.txt").string()}},
      {"3", transfer::SshUpload{(temp_.path() / "never.txt").string(), (temp_.path() / "f.txt").string()}},
  };
  auto texts = upload_file_to_remote(plans, context());
  ASSERT_FALSE(texts);
  // Either kind is accepted, because this test is about where the batch stops and not about how
  // the failure is classed.
  EXPECT_TRUE(texts.error().starts_with("upload: not found: ") || texts.error().starts_with("upload: io: "))
      << texts.error();
  // Work finished before the failure stays in place: the first upload is not undone, and the third
  // is never begun.
  EXPECT_TRUE(fs::exists(temp_.path() / "ok.txt"));
  EXPECT_FALSE(fs::exists(temp_.path() / "never.txt"));

  auto no_ssh = context();
  no_ssh.ssh.reset();
  auto refused = upload_file_to_remote({plans[0]}, no_ssh);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "internal: SSH plan without SSH context");

  // A staging folder given relative to this process's folder: a WSL program could not find it.
  auto relative = context();
  // This is the same folder as before, merely spelled relative to the current one, so the spelling
  // alone causes the failure.
  relative.staging_folder = fs::relative(temp_.path() / "staging", fs::current_path());
  auto wsl = upload_file_to_remote({{"", transfer::WslWrite{"w.png", bytes("w")}}}, relative);
  ASSERT_FALSE(wsl);
  EXPECT_EQ(wsl.error(), "cannot translate temp path " + (relative.staging_folder / "w.png").string());
}

TEST_F(UploadBatch, PastedDataForAWslSessionIsStagedAndNamedAsTheDistributionSeesIt) {
  auto texts = upload_file_to_remote({{"", transfer::WslWrite{"w.png", bytes("png")}}}, context());
  ASSERT_TRUE(texts) << texts.error();
  // The plan's empty text is replaced by the staged path. That path is already absolute, so it
  // reaches the distribution unchanged.
  EXPECT_EQ(*texts, std::vector<std::string>{(temp_.path() / "staging/w.png").string()});
  EXPECT_EQ(read_file(temp_.path() / "staging/w.png"), "png");
}

TEST_F(UploadBatch, ConnectionFailuresAreNamed) {
  // The local file exists, so a missing source cannot be the cause of the errors checked below.
  std::ofstream(temp_.path() / "f.txt") << "x";
  std::vector<AttachmentPlan> plans{{"1", transfer::SshUpload{"/x", (temp_.path() / "f.txt").string()}}};
  auto c = context();
  c.connect = [](const std::string&, std::optional<std::uint16_t>) {
    // No such program can be started, so the failure belongs to the connect step and carries its
    // prefix.
    return helper_proto::spawn_helper_process({"velbrin-no-such-helper"});
  };
  auto spawn = upload_file_to_remote(plans, c);
  ASSERT_FALSE(spawn);
  EXPECT_TRUE(spawn.error().starts_with("connect: spawn: ")) << spawn.error();
  c.connect = [](const std::string&, std::optional<std::uint16_t>) {
    // Reads the start of the hello, then ends without an answer.
    return helper_proto::spawn_helper_process({"sh", "-c", "head -c 1 >/dev/null"});
  };
  // Here the process does start, so the error moves on to the handshake, where the client finds
  // the stream closed in place of an answer.
  auto closed = upload_file_to_remote(plans, c);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "handshake: transport: helper closed the connection");
}

}  // namespace
}  // namespace velbrin::attachments
