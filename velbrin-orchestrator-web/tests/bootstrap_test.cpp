// "bootstrap" against Managers and project catalogs on disk, through a running host.

#include <gtest/gtest.h>

#include "manager_storage/catalog_snapshot.h"
#include "manager_storage_test_support.h"
#include "orchestrator_web/catalog_tickets.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using manager::storage_testing::write_file;

constexpr std::string_view kCatalog =
    "version = 2\n\n[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"/srv/app\"\ntarget = \"local\"\n";

// Places one Manager on disk and asks a fresh host for its bootstrap answer on each call, so files
// a test writes beforehand are there when the host starts.
class BootstrapTest : public ::testing::Test {
 protected:
  BootstrapTest() : placed_(manager::storage_testing::place_manager(temp_.path(), "manager-boot")) {}

  // An empty `registry` stands for the fixture's own one. Any catalog file must be written before
  // the call.
  std::string bootstrap(std::optional<std::string> bound, std::optional<std::filesystem::path> projects,
                        std::filesystem::path registry = {}) {
    testing_web::RunningHost host(WebHostOptions{registry.empty() ? placed_.registry_root : registry,
                                                 std::move(bound), std::move(projects), 0});
    auto answer = host.api(R"({"action":"bootstrap"})");
    // A non-fatal check, since the fatal gtest macros cannot be used in a function that returns a
    // value; the body is still returned for the caller to compare.
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.body;
  }

  // The workspace path is inserted unescaped, so the match relies on a path that JSON writes
  // unchanged.
  std::string manager_entry() const {
    return R"({"agent":"Codex","directory":")" + placed_.workspace.string() +
           R"(","id":"manager-boot","name":"Planner","project_count":0})";
  }

  // Must stay declared before placed_, whose initializer already uses this folder; it is also
  // destroyed after it.
  testing_support::TempFolder temp_;
  manager::storage_testing::PlacedManager placed_;
};

// The members that sort between "managers" and "projects". They are the same in every full
// comparison, and the trailing comma lets "projects" follow directly.
constexpr std::string_view kFixedTail =
    R"("native_execution_agents":["ClaudeCode","Codex"],"native_execution_available":true,)"
    R"("native_execution_transport":"velbrin_session",)";

// A missing catalog is reported inside a successful answer: the Manager is still listed, while the
// ticket is null and the projects are empty.
TEST_F(BootstrapTest, WithoutACatalogFile) {
  EXPECT_EQ(
      bootstrap(std::nullopt, std::nullopt),
      R"({"data":{"can_create":true,"catalog_error":"catalog_unavailable","catalog_ticket":null,"managers":[)" +
          manager_entry() + "]," + std::string(kFixedTail) +
          R"("projects":[],"sharing":"offline_snapshot"},"ok":true})");
}

TEST_F(BootstrapTest, CatalogProjectsComeWithATicket) {
  write_file(temp_.path() / "projects.toml", kCatalog);
  const std::string body = bootstrap(std::nullopt, temp_.path() / "projects.toml");
  // Only the ticket's prefix is matched, because the rest is not known beforehand.
  EXPECT_NE(body.find(R"("catalog_error":null,"catalog_ticket":"web-catalog-)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("projects":[{"id":"p1","name":"App"}])"), std::string::npos) << body;

  // An older catalog version gives its own error and no ticket, but the opening brace after
  // "managers" shows that the list is still filled.
  write_file(temp_.path() / "v1.toml", "version = 1\n");
  const std::string old = bootstrap(std::nullopt, temp_.path() / "v1.toml");
  EXPECT_NE(old.find(R"("catalog_error":"catalog_not_v2","catalog_ticket":null,"managers":[{)"),
            std::string::npos)
      << old;
}

TEST_F(BootstrapTest, BoundHostListsItsOwnOrchestratorOnly) {
  EXPECT_NE(
      bootstrap(std::string("manager-boot"), std::nullopt)
          .find(
              R"({"data":{"can_create":false,"catalog_error":"catalog_unavailable","catalog_ticket":null,"managers":[)" +
              manager_entry() + "],"),
      std::string::npos);
  // A bound identifier that the registry lacks fails the whole request instead of giving an empty
  // list. The host is asked directly because bootstrap() expects status 200.
  testing_web::RunningHost host(
      WebHostOptions{placed_.registry_root, std::string("manager-gone"), std::nullopt, 0});
  EXPECT_EQ(host.api(R"(["bootstrap"])").body, R"({"error":"unavailable","ok":false})");
}

TEST_F(BootstrapTest, MissingRegistryListsNothing) {
  EXPECT_NE(bootstrap(std::nullopt, std::nullopt, temp_.path() / "no-registry").find(R"("managers":[],)"),
            std::string::npos);
}

TEST(CatalogTickets, TheNewestSixtyFourAreKept) {
  CatalogTickets tickets;
  std::vector<std::string> issued;
  // With 65 tickets issued for 64 places, number 0 is pushed out and number 1 becomes the oldest
  // one kept. The fingerprint carries the loop index, so a check shows which snapshot a ticket
  // leads to.
  for (int i = 0; i < 65; ++i) {
    manager::CatalogSnapshot snapshot;
    snapshot.fingerprint = std::to_string(i);
    issued.push_back(tickets.issue(std::move(snapshot)));
  }
  EXPECT_EQ(tickets.check(issued[0]).error(), "catalog_changed");
  EXPECT_EQ(tickets.check(issued[1])->fingerprint, "1");
  EXPECT_EQ(tickets.check(issued[64])->fingerprint, "64");
  // A ticket must match in full; a valid one with a character added gets the same error as a
  // dropped one.
  EXPECT_EQ(tickets.check(issued[64] + "x").error(), "catalog_changed");
  EXPECT_NE(issued[63], issued[64]);
}

}  // namespace
}  // namespace velbrin::orchestrator_web
