// Creating an Orchestrator and linking projects through the host, on real folders.

#include <gtest/gtest.h>

#include "manager_storage_test_support.h"
#include "orchestrator_web/api_command.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using manager::storage_testing::write_file;

using testing_web::member_text;

// An empty registry, an existing workspace and a catalog with the single project "p1". The paths
// build on `base`, so the member order matters; the constructor body then fills the disk before a
// test starts its host.
struct CreationFixture {
  testing_support::TempFolder temp;
  std::filesystem::path base = std::filesystem::canonical(temp.path());
  std::filesystem::path registry = base / "registry";
  std::filesystem::path workspace = base / "work";
  std::filesystem::path catalog = base / "projects.toml";

  CreationFixture() {
    std::filesystem::create_directories(registry);
    std::filesystem::create_directories(workspace);
    std::filesystem::create_directories(base / "app");
    write_file(catalog, "version = 2\n\n[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"" +
                            (base / "app").string() + "\"\ntarget = \"local\"\n");
  }
  // Both arguments are raw JSON. `projects` is a complete array, while `ticket_member` is a whole
  // further member that brings its own leading comma; left empty, the request has no catalog
  // ticket at all.
  std::string prepare_body(std::string_view projects, std::string_view ticket_member = {}) const {
    return R"({"action":"prepare_create","name":"Planner","directory":")" + workspace.string() +
           R"(","agent":{"Codex":null},"project_ids":)" + std::string(projects) + std::string(ticket_member) +
           "}";
  }
};

// Walks through the full sequence: bootstrap gives a catalog ticket, prepare_create a creation
// ticket, create a Manager identifier, and add_projects uses that identifier together with the
// catalog ticket.
TEST(WebCreation, PrepareCreateAndLinkProjects) {
  CreationFixture f;
  testing_web::RunningHost host(WebHostOptions{f.registry, std::nullopt, f.catalog, 0});
  const std::string catalog_ticket =
      member_text(host.api(R"({"action":"bootstrap"})").body, "catalog_ticket");
  ASSERT_EQ(catalog_ticket.rfind("web-catalog-", 0), 0u);

  // Once a project is named, a missing ticket and an unknown one get the same answer.
  EXPECT_EQ(host.api(f.prepare_body(R"(["p1"])")).body, R"({"error":"catalog_changed","ok":false})");
  EXPECT_EQ(host.api(f.prepare_body(R"(["p1"])", R"(,"catalog_ticket":"web-catalog-0-0-0")")).body,
            R"({"error":"catalog_changed","ok":false})");
  // Without projects no catalog is used, so a never-issued ticket does not matter.
  auto prepared = host.api(f.prepare_body("[]", R"(,"catalog_ticket":"never")"));
  ASSERT_EQ(prepared.status, 200) << prepared.body;
  const std::string ticket = member_text(prepared.body, "ticket");

  auto created = host.api(R"({"action":"create","ticket":")" + ticket + R"("})");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string manager_id = member_text(created.body, "manager_id");
  EXPECT_EQ(created.body,
            R"({"data":{"historical":false,"manager_id":")" + manager_id + R"(","saved":true},"ok":true})");
  // Repeating the request with a used ticket creates nothing new: it returns the same identifier
  // and marks the result as historical, so a client that lost the first answer can ask again.
  auto again = host.api(R"({"action":"create","ticket":")" + ticket + R"("})");
  EXPECT_EQ(again.body,
            R"({"data":{"historical":true,"manager_id":")" + manager_id + R"(","saved":true},"ok":true})");
  // A ticket that was never issued is answered as expired.
  EXPECT_EQ(host.api(R"({"action":"create","ticket":"nope"})").body,
            R"({"error":"creation_ticket_expired","ok":false})");
  EXPECT_NE(host.api(R"(["bootstrap"])")
                .body.find(R"("id":")" + manager_id + R"(","name":"Planner","project_count":0)"),
            std::string::npos);

  // The revision is the one the caller believes to be current; the change is accepted only if it
  // still is.
  const auto add = [&](std::uint64_t revision, std::string_view with_ticket) {
    return host.api(R"({"action":"add_projects","manager_id":")" + manager_id +
                    R"(","expected_configuration_revision":)" + std::to_string(revision) +
                    R"(,"project_ids":["p1"],"catalog_ticket":")" + std::string(with_ticket) + R"("})");
  };
  // The revision is right here, so the refusal comes from the ticket. Nothing is saved, which is
  // why the next call can still pass revision 0.
  EXPECT_EQ(add(0, "web-catalog-old").body, R"({"error":"catalog_changed","ok":false})");
  auto linked = add(0, catalog_ticket);
  EXPECT_EQ(linked.body, R"({"data":{"configuration_revision":1,"saved":true},"ok":true})");
  // The link above raised the revision from 0 to 1, so the same request is now out of date.
  EXPECT_EQ(add(0, catalog_ticket).body, R"({"error":"stale_configuration","ok":false})");

  // A second host on the same registry, bound to the new Manager, refuses both steps of creation.
  // The scope is reported even for a ticket this host did not issue, instead of calling it
  // expired.
  testing_web::RunningHost bound(WebHostOptions{f.registry, manager_id, f.catalog, 0});
  EXPECT_EQ(bound.api(f.prepare_body("[]")).body, R"({"error":"scope_changed","ok":false})");
  EXPECT_EQ(bound.api(R"({"action":"create","ticket":")" + ticket + R"("})").body,
            R"({"error":"scope_changed","ok":false})");
}

TEST(WebCreation, CreationStoreHoldsSixtyFour) {
  CreationFixture f;
  testing_web::RunningHost host(WebHostOptions{f.registry, std::nullopt, std::nullopt, 0});
  // Each prepared creation holds a place although none is carried out, so the 65th finds the store
  // full.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(host.api(f.prepare_body("[]")).status, 200) << i;
  EXPECT_EQ(host.api(f.prepare_body("[]")).body, R"({"error":"too_many_creations","ok":false})");
  const std::string relative =
      R"({"action":"prepare_create","name":"x","directory":"rel","agent":"Codex","project_ids":[]})";
  EXPECT_EQ(host.api(relative).status, 409);
}

// An agent is given either as a bare name or as an object with exactly one member whose value is
// null or an empty object. Names are case-sensitive, and two members are refused even when both
// are known.
TEST(WebAgentKind, Forms) {
  const std::pair<std::string, bool> cases[] = {
      {R"("Codex")", true},
      {R"({"Codex":null})", true},
      {R"({"Codex":{}})", true},
      {R"("OpenCode")", true},
      {R"("codex")", false},
      {R"({"Codex":1})", false},
      {R"({"Codex":{"a":1}})", false},
      {R"({})", false},
      {R"({"Codex":null,"OpenCode":null})", false},
      {"0", false},
      {"null", false},
  };
  for (const auto& [agent, accepted] : cases) {
    const std::string body = R"({"action":"prepare_create","name":"n","directory":"/d","agent":)" + agent +
                             R"(,"project_ids":[]})";
    // This only reads the request, so the folder "/d" need not exist.
    auto command = read_api_command(body);
    EXPECT_EQ(command.has_value(), accepted) << agent;
    // Being accepted is not enough: the name must also lead to the right kind, not to a default.
    if (command && agent.find("Open") != std::string::npos) {
      EXPECT_EQ(std::get<command::PrepareCreate>(*command).agent, manager::ManagerAgentKind::OpenCode);
    }
  }
  // Linking projects without a catalog ticket is refused while reading, whereas prepare_create may
  // leave the ticket out and is judged later by the host.
  EXPECT_FALSE(read_api_command(
      R"({"action":"add_projects","manager_id":"manager-a","expected_configuration_revision":0,"project_ids":[]})"));
  // Project identifiers must be strings; a number in the array rejects the whole command.
  EXPECT_FALSE(read_api_command(
      R"({"action":"prepare_create","name":"n","directory":"/d","agent":"Codex","project_ids":[1]})"));
  // The short array form puts the action first and its argument, here the ticket, by position
  // after it.
  EXPECT_TRUE(read_api_command(R"(["create","t"])"));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
