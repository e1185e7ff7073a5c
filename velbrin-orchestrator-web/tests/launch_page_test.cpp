// What the browser is handed: a page file only the user can read, which names the address with a
// one-time start code. The page goes once its code is spent, has expired or its host has stopped.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "manager_storage_test_support.h"
#include "orchestrator_web/web_host.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

namespace fs = std::filesystem;
using testing_web::Client;
using testing_web::RunningHost;

// A file that can't be opened gives an empty string, in which code_in then finds no code.
std::string text_of(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat reports on the path itself and does not follow a link. The mask drops the file type but
// keeps the set-id and sticky bits, so comparing with 0700 also fails if one of those is set.
mode_t permissions_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The start code of the address the page sends the browser to.
std::string code_in(const std::string& page, const std::string& address) {
  // Gives the 64 hex digits captured from the refresh address, or an empty string when the page
  // has no such address. Callers check for empty before using the code.
  std::smatch found;
  const std::regex refresh("content=\"0; url=http://" + address + "/#code=([0-9a-f]{64})\"");
  return std::regex_search(page, found, refresh) ? found[1].str() : "";
}

class LaunchPageTest : public ::testing::Test {
 protected:
  // Returned by value, so a test can alter its copy, as the linked folder test does with
  // launch_dir.
  WebHostOptions options(std::chrono::milliseconds lifetime = kStartCodeLifetime) const {
    WebHostOptions options{placed_.registry_root, std::nullopt, std::nullopt, 0};
    options.launch_dir = pages_;
    options.start_code_lifetime = lifetime;
    return options;
  }

  // Declared first because the two members below are built from its path. Members are destroyed in
  // reverse order, so the folder also outlives them.
  testing_support::TempFolder temp_;
  manager::storage_testing::PlacedManager placed_ =
      manager::storage_testing::place_manager(temp_.path(), "manager-web");
  // Only a path: neither folder is created here, so unless a test makes them the host has to.
  fs::path pages_ = temp_.path() / "cache" / "workbench";
};

TEST_F(LaunchPageTest, ThePageIsTheUsersAloneAndItsCodeGivesTheKeyOnce) {
  RunningHost host(options());
  auto page = host.handle->new_workbench_page();
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->parent_path(), pages_);
  EXPECT_EQ(permissions_of(pages_), 0700u);
  EXPECT_EQ(permissions_of(*page), 0600u);
  // The name, which a command line shows, holds neither the code nor the key.
  const std::string name = page->filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("open-[0-9a-f]{32}\\.html"))) << name;

  const std::string text = text_of(*page);
  const std::string code = code_in(text, host.address);
  // The test must stop on an empty code: its empty prefix would be found in any name and make the
  // next check fail for the wrong reason.
  ASSERT_FALSE(code.empty()) << text;
  // The name has room for 32 hex digits, half of a code, so the first half of the code is what is
  // searched for.
  EXPECT_EQ(name.find(code.substr(0, 32)), std::string::npos);
  EXPECT_EQ(text.find(host.key), std::string::npos) << "the key is never written down";

  EXPECT_EQ(host.redeem(code).status, 200);
  // Looked at once, without waiting: the page has to be gone by the time the client holds the
  // answer.
  EXPECT_FALSE(fs::exists(*page)) << "a spent code's page stays behind";
  EXPECT_EQ(host.redeem(code).status, 401);

  // Each page carries its own code.
  auto next = host.handle->new_workbench_page();
  ASSERT_TRUE(next) << next.error();
  EXPECT_NE(code_in(text_of(*next), host.address), code);
}

TEST_F(LaunchPageTest, AnUnopenedPageGoesWithItsExpiredCodeAndWithItsHost) {
  {
    // With a lifetime of zero the code has expired as soon as it is issued, so the test needs no
    // sleep.
    auto started = start_orchestrator_web_server(options(std::chrono::milliseconds(0)));
    ASSERT_TRUE(started) << started.error();
    auto page = (*started)->new_workbench_page();
    ASSERT_TRUE(page) << page.error();
    const std::string served = (*started)->address();  // "http://127.0.0.1:<port>/"
    const std::string address = served.substr(7, served.size() - 8);
    const std::string code = code_in(text_of(*page), address);
    ASSERT_FALSE(code.empty());
    Client client(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
    // The start code travels as the bearer token of a POST without a body. It is written out by
    // hand because this host was started without the RunningHost helper.
    client.send("POST /start HTTP/1.1\r\nHost: " + address + "\r\nAuthorization: Bearer " + code +
                "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(client.receive().status, 401);
    EXPECT_FALSE(fs::exists(*page)) << "an expired code's page stays behind";
  }
  // Held by pointer so that the host can be stopped in the middle of the test while the path of
  // its page is kept.
  auto host = std::make_unique<RunningHost>(options());
  auto page = host->handle->new_workbench_page();
  ASSERT_TRUE(page) << page.error();
  EXPECT_TRUE(fs::exists(*page));
  host.reset();
  // The page need not be gone at the moment reset returns, so its absence is awaited instead of
  // checked once.
  EXPECT_TRUE(testing_support::eventually([&] { return !fs::exists(*page); }))
      << "the page outlived its host";
}

TEST_F(LaunchPageTest, AFolderOthersCanEnterIsClosedToThemAndALinkedOneIsRefused) {
  fs::create_directories(pages_);
  // Sets the folder to 0775 explicitly, whatever the umask is. The host must then narrow a folder
  // it did not create to 0700.
  fs::permissions(
      pages_, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
  {
    // The inner scope stops this host before the second one starts on the same registry.
    RunningHost host(options());
    auto page = host.handle->new_workbench_page();
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(permissions_of(pages_), 0700u);
  }
  // A link put where the folder goes may lead anywhere: nothing is written through it.
  const fs::path elsewhere = temp_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path linked = temp_.path() / "linked";
  fs::create_directory_symlink(elsewhere, linked);
  WebHostOptions through_link = options();
  through_link.launch_dir = linked;
  // The host itself still starts with a linked folder; the refusal comes only when a page is asked
  // for.
  RunningHost host(through_link);
  auto page = host.handle->new_workbench_page();
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error(), "Could not write the page that opens the workbench.");
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
