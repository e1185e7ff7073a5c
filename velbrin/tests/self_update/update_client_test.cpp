// The self-update client against a loopback release host: what it offers, what it refuses to
// download or install, and a real install over a copy of a small program.

#include "self_update/update_client.h"

#include "self_update/release_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../support/endless_body_server.h"
#include "../support/release_server.h"
#include "../support/release_signer.h"
#include "manager_storage/text_hash.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::self_update {
namespace {

using namespace std::chrono_literals;
using test_support::ReleaseServer;
using test_support::ReleaseSigner;
using testing_support::TempFolder;

// Runs the update client against a local ReleaseServer, with manifests and files signed by the
// test's own key. The fixture's publish puts a manifest and its file on the server, and the tests
// then go through the client's steps in order: check, prepare, confirm, install. Prepare downloads
// and verifies, confirm asks the server again, and install replaces the program named in the
// settings and starts it. Tests bend one part of the release or the settings at a time and compare
// the exact error text. Many also count the files in the cache to show that a refused update
// leaves nothing there.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed before the
// function returns and the file can be read or run right away.
void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// These paths have to match the endpoint template in the fixture once {{channel}} is replaced by
// the channel's name.
const std::string kStable = "/channels/stable/latest.json";
const std::string kBeta = "/channels/beta/latest.json";

// Describes a release to publish. The defaults make a valid one that is newer than the fixture's
// running version 0.1.10, so a test changes just the field it is about.
struct Release {
  std::string version = "0.1.11";
  std::string bytes = "#!/bin/sh\necho 0.1.11\n";
  std::string path = "/download/velbrin-0.1.11.AppImage";
  // Where the file is served from instead of the release host, when not empty.
  std::string url;
  std::optional<std::uint64_t> declared_size;  // the manifest's size, when not the file's own
  // When false, the manifest has no size at all and declared_size is ignored.
  bool with_size = true;
  bool upper_case_digest = false;
  bool with_digest = true;
  // Has a fraction of a second and an offset so that the formatting test covers both; an empty
  // optional leaves the date out of the manifest.
  std::optional<std::string> pub_date = "2025-06-01T12:00:00.5+02:00";
};

// Gives each test its own key, server, cache folder and settings, so nothing published or
// downloaded carries over from one test to the next.
class UpdateClient : public ::testing::Test {
 protected:
  UpdateClient() {
    settings_.endpoint_template = server_.url("/channels/{{channel}}/latest.json");
    settings_.public_key = signer_.public_key_file();
    // The version that offered releases are compared with: 0.1.11 is newer, 0.1.10 is not.
    settings_.running_version = "0.1.10";
    settings_.cache_dir = cache_.path();
  }

  // Publishes the release's file and a manifest naming it on `channel`.
  void publish(const Release& release, const std::string& channel = kStable,
               const std::string& signature = {}) {
    // Without a signature argument the release's own bytes are signed. Tests pass another
    // signature to pair a correct manifest with a wrong one.
    nlohmann::json entry{{"url", release.url.empty() ? server_.url(release.path) : release.url},
                         {"signature", signature.empty() ? signer_.sign(release.bytes) : signature},
                         {"format", "appimage"}};
    if (release.with_size) entry["size"] = release.declared_size.value_or(release.bytes.size());
    // The digest, like the default size, comes from release.bytes, so a test that swaps the served
    // file afterwards leaves the manifest describing the old bytes.
    std::string digest = manager::sha256_hex(release.bytes);
    if (release.upper_case_digest)
      std::transform(digest.begin(), digest.end(), digest.begin(), [](char c) { return std::toupper(c); });
    if (release.with_digest) entry["sha256"] = digest;
    nlohmann::json manifest{
        {"version", release.version}, {"notes", "Faster panes."}, {"platforms", {{"linux-x86_64", entry}}}};
    if (release.pub_date) manifest["pub_date"] = *release.pub_date;
    server_.publish(channel, manifest.dump());
    // The file goes to release.path on this server even when the manifest's url points elsewhere.
    // Publishing on a path again replaces what it served, which the tests use to change a release
    // between two calls.
    server_.publish(release.path, release.bytes);
  }

  // A missing updates folder sets the error code and counts as 0, so a 0 means that no named file
  // exists, whether or not the folder was made.
  std::size_t files_in_cache() const {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(cache_.path() / "updates", error);
         !error && it != std::filesystem::directory_iterator(); ++it)
      ++count;
    return count;
  }

  ReleaseSigner signer_;
  ReleaseServer server_;
  TempFolder cache_;
  ClientSettings settings_;
};

TEST_F(UpdateClient, OffersOnlyANewerRelease) {
  struct Case {
    std::string version;
    bool offered;
  };
  // Version parts compare as numbers, so 0.1.9 is older than 0.1.10. A pre-release comes before
  // its own release, which makes 0.1.10-beta.1 older than the running version, while 0.1.11-beta.1
  // is newer and is offered.
  for (const Case& c : {Case{"0.1.10", false},
                        {"0.1.9", false},
                        {"0.1.10-beta.1", false},
                        {"0.0.99", false},
                        {"0.1.11-beta.1", true},
                        {"0.1.11", true},
                        {"1.0.0", true}}) {
    Release release;
    release.version = c.version;
    publish(release);
    const auto found = check_for_update(settings_, false);
    // The result has two layers: the outer one tells whether the check worked, the inner one
    // whether there is an update. No update is a success with an empty inner value, not an error.
    ASSERT_TRUE(found) << c.version << ": " << found.error();
    EXPECT_EQ(found->has_value(), c.offered) << c.version;
    if (c.offered) {
      EXPECT_EQ((*found)->version, c.version);
    }
  }
}

TEST_F(UpdateClient, TheChannelFlagPicksTheManifest) {
  Release beta;
  beta.version = "0.2.0-beta.1";
  publish(beta, kBeta);
  publish(Release{}, kStable);
  const auto on_beta = check_for_update(settings_, true);
  const auto on_stable = check_for_update(settings_, false);
  ASSERT_TRUE(on_beta && *on_beta && on_stable && *on_stable);
  EXPECT_EQ((*on_beta)->version, "0.2.0-beta.1");
  EXPECT_EQ((*on_stable)->version, "0.1.11");
  // One request per check, in call order, and no request for the release file: checking reads the
  // manifest alone.
  EXPECT_EQ(server_.paths(), (std::vector<std::string>{kBeta, kStable}));
}

TEST_F(UpdateClient, ShowsTheReleaseForReview) {
  publish(Release{});
  const auto found = check_for_update(settings_, false);
  ASSERT_TRUE(found && *found);
  // The date is rewritten for reading: the T becomes a space and the offset gains seconds, from
  // +02:00 to +02:00:00.
  const release_info::ReleaseMetadata info = format_release_metadata(**found);
  EXPECT_EQ(info,
            (release_info::ReleaseMetadata{"0.1.11", "Faster panes.", "2025-06-01 12:00:00.5 +02:00:00"}));
  // A manifest without a date is still offered; the published field is then empty.
  Release undated;
  undated.pub_date.reset();
  publish(undated);
  const auto plain = check_for_update(settings_, false);
  ASSERT_TRUE(plain && *plain);
  EXPECT_EQ(format_release_metadata(**plain).published, std::nullopt);
}

TEST_F(UpdateClient, EveryOperationNeedsBothBuildSettings) {
  publish(Release{});
  const std::string unavailable(kUnavailableInBuild);
  // An endpoint or key made of blanks counts as not set, the same as an empty one.
  for (const auto& [endpoint, key] :
       std::vector<std::pair<std::string, std::string>>{{"", settings_.public_key},
                                                        {" \t ", settings_.public_key},
                                                        {settings_.endpoint_template, "  \n"}}) {
    ClientSettings settings = settings_;
    settings.endpoint_template = endpoint;
    settings.public_key = key;
    EXPECT_EQ(check_for_update(settings, false).error(), unavailable);
    EXPECT_EQ(recheck_update(settings, false, "0.1.11").error(), unavailable);
    EXPECT_EQ(prepare_update(settings, false, "0.1.11").error(), unavailable);
  }
  // The settings are looked at before any request goes out, so the server has seen none.
  EXPECT_TRUE(server_.paths().empty());
}

TEST_F(UpdateClient, ReportsUnreadableSettingsAndAnswers) {
  ClientSettings settings = settings_;
  // The message shows stable already filled in, so the channel is replaced before the address is
  // judged.
  settings.endpoint_template = "updates/{{channel}}.json";
  EXPECT_EQ(check_for_update(settings, false).error(),
            "Invalid update endpoint: updates/stable.json is not an absolute http or https address");
  // Starts again from the good settings so that the version is the one thing wrong.
  settings = settings_;
  settings.running_version = "0.1";
  EXPECT_EQ(check_for_update(settings, false).error(),
            "Invalid application version: expected major.minor.patch");
  // Relies on nothing having been published so far in this test, so it has to stay ahead of the
  // first publish below.
  EXPECT_EQ(check_for_update(settings_, false).error(),
            "Update check failed: the release server answered HTTP 404 Not Found");
  // One byte over the limit. The message names the size, so the answer is refused for its length
  // and not for failing to parse as JSON.
  server_.publish(kStable, std::string(kManifestLimit + 1, ' '));
  EXPECT_EQ(check_for_update(settings_, false).error(),
            fmt::format("Update check failed: answer exceeds {} bytes", kManifestLimit));
  // A date without a time is an error of the whole check and is not treated like a missing date.
  server_.publish(
      kStable,
      R"({"version":"0.2.0","pub_date":"2025-06-01","url":"u","signature":"s","format":"appimage"})");
  EXPECT_EQ(check_for_update(settings_, false).error(),
            "Update check failed: invalid pub_date \"2025-06-01\": expected a time after the date");
}

TEST_F(UpdateClient, PreparingRefusesAReleaseThatMovedOn) {
  // The caller asks for the version it was shown, 0.1.11. Finding 0.1.12 instead must stop the
  // step, so that nobody gets a release they did not pick.
  Release newer;
  newer.version = "0.1.12";
  publish(newer);
  EXPECT_EQ(prepare_update(settings_, false, "0.1.11").error(),
            "The available release changed from 0.1.11 to 0.1.12; check again before installing.");
  // Equal to the running version, so the server has no update to offer any more, which gives a
  // different message from a changed version.
  Release old;
  old.version = "0.1.10";
  publish(old);
  EXPECT_EQ(prepare_update(settings_, false, "0.1.11").error(),
            "The selected update is no longer available.");
  EXPECT_EQ(files_in_cache(), 0u);
}

TEST_F(UpdateClient, RefusesDownloadsThatDoNotVerify) {
  const ReleaseSigner stranger;
  ReleaseSigner::Options edited;
  edited.shown_trusted_comment = "timestamp:1\tfile:other";
  const Release release;
  struct Case {
    std::string name;
    // Runs in the loop just before its own case and not while the list is built, because the cases
    // share one server and would overwrite each other's release.
    std::function<void()> publish;
    std::string error;
  };
  const std::string failed = "Failed to download update 0.1.11: ";
  for (const Case& c : std::vector<Case>{
           {"signed by another key", [&] { publish(release, kStable, stranger.sign(release.bytes)); },
            failed + "the signature was made with another key"},
           {"edited trusted comment", [&] { publish(release, kStable, signer_.sign(release.bytes, edited)); },
            failed + "the trusted comment does not match its signature"},
           {"signature of other bytes", [&] { publish(release, kStable, signer_.sign("other bytes")); },
            failed + "the signature does not match the file"},
           {"truncated download",
            [&] {
              // The release is published whole first and its file then replaced, so the manifest
              // still gives the true size. The file has 22 bytes and the first 10 are its first
              // line, so the message reads 10 against 22.
              publish(release);
              server_.publish(release.path, release.bytes.substr(0, 10));
            },
            failed + fmt::format("the download has 10 bytes, the release has {}", release.bytes.size())},
           {"oversized download",
            [&] {
              publish(release);
              // Makes 26 bytes where the manifest promises 22, so the download stops at the
              // declared size instead of the client's general limit.
              server_.publish(release.path, release.bytes + "more");
            },
            failed + fmt::format("answer exceeds {} bytes", release.bytes.size())},
           {"other digest",
            [&] {
              Release unsized = release;
              // Without a declared size the length comparison plays no part in this case.
              unsized.with_size = false;
              publish(unsized);
              // Same size, other bytes, signed: only the digest tells them apart.
              std::string other = release.bytes;
              other[0] = '?';
              // The signature in the manifest still covers the original bytes, so the expected
              // message also shows that the digest is compared before the signature.
              server_.publish(release.path, other);
            },
            failed + "the download's SHA-256 digest differs from the release's"},
           {"missing download",
            [&] {
              publish(release);
              // Takes away the file and leaves the manifest, so the check succeeds and the
              // download is what fails.
              server_.withdraw(release.path);
            },
            failed + "the release server answered HTTP 404 Not Found"},
       }) {
    c.publish();
    const auto prepared = prepare_update(settings_, false, "0.1.11");
    ASSERT_FALSE(prepared) << c.name;
    EXPECT_EQ(prepared.error(), c.error) << c.name;
    EXPECT_EQ(files_in_cache(), 0u) << c.name;
  }
}

// A host that never stops sending, whatever size the manifest gives: the download ends at the
// client's own bound, never held in memory, and leaves nothing behind.
TEST_F(UpdateClient, ADownloadEndsAtItsOwnBoundAndIsNeverHeldInMemory) {
  // 32 shifted by 20 bits is 33,554,432 bytes, large enough for a body held in memory to stand out
  // from ordinary heap use.
  constexpr std::uint64_t kLimit = 32u << 20;
  settings_.download_limit = kLimit;
  const std::string failed = "Failed to download update 0.1.11: ";
  struct Case {
    std::string name;
    bool with_size;
    std::optional<std::uint64_t> declared;
    std::string error;
    // Whether the client should start the download at all; it chooses which server counters are
    // checked.
    bool downloads;
  };
  // Without a size the client reads up to its own limit and then stops. A declared size above the
  // limit is refused from the manifest alone, before the file is requested.
  for (const Case& c : std::vector<Case>{
           {"no size", false, std::nullopt, failed + fmt::format("answer exceeds {} bytes", kLimit), true},
           {"a size past the bound", true, 1'000'000'000'000'000ull,
            failed +
                fmt::format("the release has 1000000000000000 bytes, more than the {} an update may have",
                            kLimit),
            false},
       }) {
    // Made anew for each case so that its count of bytes sent starts from nothing.
    test_support::EndlessBodyServer endless(1'000'000'000'000'000ull);
    Release release;
    release.url = endless.url("/endless.AppImage");
    release.with_size = c.with_size;
    release.declared_size = c.declared;
    publish(release);
    const auto prepared = prepare_update(settings_, false, "0.1.11");
    ASSERT_FALSE(prepared) << c.name;
    EXPECT_EQ(prepared.error(), c.error) << c.name;
    EXPECT_EQ(files_in_cache(), 0u) << c.name;
    if (c.downloads) {
      EXPECT_GE(endless.bytes_sent(), kLimit) << c.name;
      // An eighth of the limit is 4 MiB. Keeping the 32 MiB body in memory would go far past it,
      // while a small buffer that is written out as it fills stays below.
      EXPECT_LT(endless.peak_heap_growth(), kLimit / 8) << c.name << ": the body was kept in memory";
    } else {
      EXPECT_EQ(endless.bytes_sent(), 0u) << c.name << ": asked for a download it could not take";
    }
  }
}

TEST_F(UpdateClient, AnUpperCaseDigestIsTheSameDigest) {
  Release release;
  release.upper_case_digest = true;
  publish(release);
  const auto prepared = prepare_update(settings_, false, "0.1.11");
  ASSERT_TRUE(prepared) << prepared.error();
  // A failed read turns into an empty string and so fails the comparison instead of reading a
  // value that is not there.
  EXPECT_EQ(read_prepared_update(*prepared).value_or(""), release.bytes);
}

TEST_F(UpdateClient, KeepsTheVerifiedDownloadOnlyInAnUnnamedFile) {
  const Release release;
  publish(release);
  auto prepared = prepare_update(settings_, false, "0.1.11");
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(prepared->info.version, "0.1.11");
  EXPECT_EQ(prepared->file->size, release.bytes.size());
  // Nothing in the updates folder has a name, so no other program can open or change it.
  EXPECT_TRUE(std::filesystem::is_directory(cache_.path() / "updates"));
  EXPECT_EQ(files_in_cache(), 0u);
  const auto bytes = read_prepared_update(*prepared);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, release.bytes);
  EXPECT_EQ(read_prepared_update(*prepared).value_or(""), release.bytes)
      << "a second read starts at the start";
}

TEST_F(UpdateClient, ConfirmingComparesTheReleaseAgain) {
  const Release release;
  publish(release);
  auto prepared = prepare_update(settings_, false, "0.1.11");
  ASSERT_TRUE(prepared) << prepared.error();
  auto same = confirm_prepared_update(settings_, false, *prepared);
  ASSERT_TRUE(same) << same.error();
  // Confirming hands back the same cached file and not a second download, so prepared and same now
  // share it.
  EXPECT_EQ(same->file, prepared->file);

  // Keeps the version 0.1.11 but changes the bytes, and with them the size, digest and signature.
  // An equal version number is therefore not enough to confirm.
  Release republished = release;
  republished.bytes += "# rebuilt\n";
  publish(republished);
  EXPECT_EQ(confirm_prepared_update(settings_, false, *prepared).error(),
            "Update 0.1.11 changed after it was downloaded; check again before installing.");
  Release moved = republished;
  moved.path = "/download/elsewhere.AppImage";
  publish(moved);
  EXPECT_EQ(confirm_prepared_update(settings_, false, *prepared).error(),
            "Update 0.1.11 changed after it was downloaded; check again before installing.");
  // With the manifest gone the release cannot be compared, and that is an error instead of a
  // silent go-ahead.
  server_.withdraw(kStable);
  EXPECT_EQ(confirm_prepared_update(settings_, false, *prepared).error(),
            "Update check failed: the release server answered HTTP 404 Not Found");
  // The cached installer lives exactly as long as the last copy of its prepared update.
  const int descriptor = prepared->file->file.get();
  ASSERT_NE(::fcntl(descriptor, F_GETFD), -1);
  // Assigning an error destroys the held update. Both variables have to let go, because each keeps
  // the shared file open; after that fcntl returns -1 for the closed descriptor.
  prepared = fail(std::string("released"));
  same = fail(std::string("released"));
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
}

TEST_F(UpdateClient, AShortenedCacheInstallsNothing) {
  TempFolder install;
  const auto program = install.path() / "velbrin";
  write_text(program, "#!/bin/sh\nexit 0\n");
  settings_.program = program;
  publish(Release{});
  auto prepared = prepare_update(settings_, false, "0.1.11");
  ASSERT_TRUE(prepared) << prepared.error();
  // The cached file has no name, so it is shortened through its open descriptor.
  ASSERT_EQ(::ftruncate(prepared->file->file.get(), 4), 0);
  EXPECT_EQ(install_prepared_update(settings_, *prepared).error(),
            "The prepared update cache was truncated.");
  // The old script is still in place, so the length is checked before the program is touched.
  EXPECT_EQ(file_text(program), "#!/bin/sh\nexit 0\n");
  // The file is still cut to 4 bytes here, so getting this message shows that the flag is looked
  // at before the length.
  prepared->file->poisoned = true;
  EXPECT_EQ(install_prepared_update(settings_, *prepared).error(),
            "The prepared update cache lock was poisoned.");
}

TEST_F(UpdateClient, InstallsOverTheProgramAndStartsIt) {
  TempFolder install;
  const auto program = install.path() / "velbrin";
  const auto started = install.path() / "started";
  // The old program exits with 3 and writes nothing, so a started file can come from the new one
  // alone.
  write_text(program, "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  settings_.program = program;
  Release release;
  // The script records the path it was run as and how many arguments it got, which the checks
  // below compare.
  release.bytes = "#!/bin/sh\necho \"$0 $#\" > '" + started.string() + "'\n";
  publish(release);
  auto prepared = prepare_update(settings_, false, "0.1.11");
  ASSERT_TRUE(prepared) << prepared.error();
  auto confirmed = confirm_prepared_update(settings_, false, std::move(*prepared));
  ASSERT_TRUE(confirmed) << confirmed.error();

  const auto installed = install_prepared_update(settings_, std::move(*confirmed));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(file_text(program), release.bytes);
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  // The installed file has to be executable like the one it replaced, or it could not be started.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // The new program ran, as the installed file, with no arguments.
  ASSERT_TRUE(testing_support::eventually([&] { return !file_text(started).empty(); }, 20s));
  EXPECT_EQ(file_text(started), program.string() + " 0\n");
  // Only the program is left in its folder: no half-written file beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(install.path())) ++entries;
  // The two entries are the program and the started file that the new script wrote; a leftover
  // temporary file would make three.
  EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace velbrin::self_update
