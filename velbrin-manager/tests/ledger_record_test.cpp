// Manager record validation, creation, the version and budget check, configuration changes and
// project links.
#include <gtest/gtest.h>

#include <set>

#include "ledger/workspace_record.h"
#include "ledger_test_support.h"

namespace velbrin::manager {
namespace {

using namespace ledger_testing;

// Holds the version, the ids and the validation error independently, so a test can pair the right
// ids with a wrong version, or a matching version with a broken catalog, and know which check
// refused it.
class FakeCatalog final : public ProjectCatalogView {
 public:
  FakeCatalog(std::uint32_t version, std::set<std::string> ids,
              std::optional<std::string> error = std::nullopt)
      : version_(version), ids_(std::move(ids)), error_(std::move(error)) {}
  std::uint32_t version() const override { return version_; }
  std::optional<std::string> validation_error() const override { return error_; }
  // The set uses the default comparison, which has no look-up by string_view, so the id is copied
  // into a string first.
  bool has_project(std::string_view id) const override { return ids_.contains(std::string(id)); }

 private:
  std::uint32_t version_;
  std::set<std::string> ids_;
  std::optional<std::string> error_;
};

// The baseline that passes validation. It is returned by value, so each case can damage its own
// copy in one place. One project leaves its agent open and the other names one.
CreationReceipt receipt() {
  CreationReceipt r;
  r.request_id = "manager-create-1_2-3";
  r.request.settings = CreationSettings{"Mgr", "/home/u/ws", ManagerAgentKind::ClaudeCode};
  r.request.initial_projects = {CreationProject{"p1", std::nullopt},
                                CreationProject{"p2", ManagerAgentKind::Codex}};
  r.resolved_workspace = "/home/u/ws";
  // A fingerprint of 64 lower-case characters is accepted; the same length in upper case is
  // refused below.
  r.catalog = CreationCatalogSource{"/home/u/.config/velbrin/projects.toml", std::string(64, 'a')};
  return r;
}

// p3 is in the catalog but not in the receipt, which lets tests tell an unlinked project from one
// the catalog lacks. p9, used further down, is in neither.
const FakeCatalog kCatalog{2, {"p1", "p2", "p3"}};

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. On failure
// the caller gets an empty record and goes on, with the reason already reported.
WorkspaceSnapshot built() {
  auto record = build_manager_record("manager-one", receipt(), &kCatalog);
  EXPECT_TRUE(record) << (record ? "" : manager_error_text(record.error()));
  return record ? std::move(*record) : WorkspaceSnapshot{};
}

// Turns success into "ok", so a table can hold accepted and refused cases in the same column.
std::string sentence(const ManagerResult<>& result) {
  return result ? std::string("ok") : manager_error_text(result.error());
}

TEST(ManagerRecord, BuildFromAReceipt) {
  WorkspaceSnapshot record = built();
  EXPECT_EQ(record.version, 3u);
  EXPECT_EQ(record.id, "manager-one");
  EXPECT_EQ(record.settings.workspace, "/home/u/ws");
  EXPECT_EQ(record.projects.size(), 2u);
  EXPECT_EQ(record.projects.at("p2").agent, ManagerAgentKind::Codex);
  // The budget is optional, so this comparison also proves that a value is present: a new record
  // says Unspecified outright and does not leave the budget out.
  EXPECT_EQ(record.native_launch_budget, NativeLaunchBudget{launch_budget::Unspecified{}});
  EXPECT_EQ(record.ledger.revision(), 0u);

  // The receipt names a catalog source, so passing no catalog is refused with the same sentence as
  // passing one of another version.
  EXPECT_EQ(invalid_sentence(build_manager_record("manager-one", receipt(), nullptr).error()),
            "creation catalog does not match receipt source");
  const FakeCatalog v1{1, {"p1", "p2"}};
  EXPECT_EQ(invalid_sentence(build_manager_record("manager-one", receipt(), &v1).error()),
            "creation catalog does not match receipt source");
  // Version and ids fit the receipt here, which leaves the catalog's own validation error as the
  // reason; its text is carried on behind a fixed prefix.
  const FakeCatalog broken{2, {"p1", "p2"}, std::string("duplicate project id 'p1'")};
  EXPECT_EQ(manager_error_text(build_manager_record("manager-one", receipt(), &broken).error()),
            "invalid project catalog: duplicate project id 'p1'");
  // p1 is found and p2 is not, so the error must carry the id that is missing and not simply the
  // first one requested.
  const FakeCatalog missing{2, {"p1"}};
  EXPECT_EQ(build_manager_record("manager-one", receipt(), &missing).error(),
            ManagerError(manager_error::MissingProject{"p2"}));
  // The projects have to go together with the catalog source, since initial projects without a
  // source are invalid. The rule then works both ways: without a source a null catalog is accepted
  // and a supplied one is refused.
  CreationReceipt no_catalog = receipt();
  no_catalog.catalog.reset();
  no_catalog.request.initial_projects.clear();
  EXPECT_TRUE(build_manager_record("manager-one", no_catalog, nullptr));
  EXPECT_EQ(invalid_sentence(build_manager_record("manager-one", no_catalog, &kCatalog).error()),
            "creation catalog does not match receipt source");
}

TEST(ManagerRecord, CreationRequestValidation) {
  const struct {
    const char* name;
    // A plain function pointer is enough because none of these lambdas captures anything.
    void (*edit)(CreationReceipt&);
    const char* sentence;
  } cases[] = {
      {"request id of 128 bytes", [](CreationReceipt& r) { r.request_id = std::string(128, 'A'); }, "ok"},
      {"request id of 129 bytes", [](CreationReceipt& r) { r.request_id = std::string(129, 'A'); },
       "invalid Manager creation request ID"},
      {"request id with a dot", [](CreationReceipt& r) { r.request_id = "a.b"; },
       "invalid Manager creation request ID"},
      {"blank name", [](CreationReceipt& r) { r.request.settings.name = "\t"; }, "empty Manager field"},
      {"relative workspace", [](CreationReceipt& r) { r.request.settings.workspace = "ws"; },
       "Manager workspace must be absolute"},
      {"relative result", [](CreationReceipt& r) { r.resolved_workspace = "ws"; },
       "invalid Manager creation result"},
      {"initial revision", [](CreationReceipt& r) { r.initial_configuration_revision = 1; },
       "invalid Manager creation result"},
      {"duplicate project",
       [](CreationReceipt& r) {
         // The receipt already starts with p1, so this third entry repeats its id.
         r.request.initial_projects.push_back(CreationProject{"p1", std::nullopt});
       },
       "duplicate initial Manager project"},
      {"blank project first",
       [](CreationReceipt& r) {
         // A single space counts as empty. The entry goes in front of two valid projects, so a
         // good list behind it does not save the request.
         r.request.initial_projects.insert(r.request.initial_projects.begin(), {" ", {}});
       },
       "empty Manager field"},
      {"projects without catalog", [](CreationReceipt& r) { r.catalog.reset(); },
       "initial Manager projects require a catalog source"},
      {"upper-case fingerprint", [](CreationReceipt& r) { r.catalog->fingerprint = std::string(64, 'A'); },
       "invalid creation catalog source"},
      {"relative catalog", [](CreationReceipt& r) { r.catalog->path = "projects.toml"; },
       "invalid creation catalog source"},
  };
  for (const auto& c : cases) {
    // A fresh receipt for each case keeps an earlier edit from causing a later refusal.
    CreationReceipt r = receipt();
    c.edit(r);
    EXPECT_EQ(sentence(validate_creation_request(r)), c.sentence) << c.name;
  }
}

// What a record must share with its receipt depends on its revision. At revision 0 the name and
// the budget must still match it; from revision 1 they may differ. The workspace stays tied to the
// resolved one, compared as a path, so "/home/u//ws/" equals "/home/u/ws".
TEST(ManagerRecord, WorkspaceValidation) {
  const struct {
    const char* name;
    void (*edit)(WorkspaceSnapshot&);
    const char* sentence;
  } cases[] = {
      {"as built", [](WorkspaceSnapshot&) {}, "ok"},
      {"version four", [](WorkspaceSnapshot& m) { m.version = 4; },
       "invalid Manager workspace schema/budget"},
      {"version one with a budget",
       [](WorkspaceSnapshot& m) {
         // The receipt is removed because it belongs to version three alone; that leaves the
         // limited budget as the part version one does not allow.
         m.version = 1;
         m.creation_receipt.reset();
         m.native_launch_budget = launch_budget::Limited{1};
       },
       "invalid Manager workspace schema/budget"},
      {"version two with a receipt", [](WorkspaceSnapshot& m) { m.version = 2; },
       "Manager creation receipt requires workspace version three"},
      {"version three without a receipt", [](WorkspaceSnapshot& m) { m.creation_receipt.reset(); },
       "Manager creation receipt requires workspace version three"},
      {"initial revision with a limited budget",
       [](WorkspaceSnapshot& m) { m.native_launch_budget = launch_budget::Limited{3}; },
       "initial Manager configuration differs from creation receipt"},
      {"initial revision with another name", [](WorkspaceSnapshot& m) { m.settings.name = "Other"; },
       "initial Manager configuration differs from creation receipt"},
      {"later revision with another name and budget",
       [](WorkspaceSnapshot& m) {
         // The same change of name is refused at revision 0 in the case above. Here name, budget
         // and projects all depart from the receipt and the record is still valid.
         m.revision = 1;
         m.settings.name = "Other";
         m.native_launch_budget = launch_budget::Limited{3};
         m.projects.clear();
       },
       "ok"},
      {"another workspace", [](WorkspaceSnapshot& m) { m.settings.workspace = "/home/u/other"; },
       "Manager configuration differs from creation result"},
      {"same workspace written differently",
       [](WorkspaceSnapshot& m) { m.settings.workspace = "/home/u//ws/"; }, "ok"},
      {"blank name later",
       [](WorkspaceSnapshot& m) {
         // A revision above 0 takes the comparison with the receipt out of play, so the blank name
         // is refused on its own account.
         m.revision = 2;
         m.settings.name = " ";
       },
       "empty Manager field"},
      {"blank project id later",
       [](WorkspaceSnapshot& m) {
         // Project ids are map keys here, and a blank key is refused just like a blank name.
         m.revision = 2;
         m.projects[" "] = {};
       },
       "empty Manager field"},
      {"version one relative workspace",
       [](WorkspaceSnapshot& m) {
         // Without a receipt there is no resolved workspace to compare with, so the path has to be
         // checked by itself.
         m.version = 1;
         m.creation_receipt.reset();
         m.settings.workspace = "ws";
       },
       "Manager workspace must be absolute"},
  };
  for (const auto& c : cases) {
    WorkspaceSnapshot m = built();
    c.edit(m);
    EXPECT_EQ(sentence(validate_workspace_snapshot(m)), c.sentence) << c.name;
  }
}

TEST(ManagerRecord, ValidationReplaysTheLedgerAndChecksProtocolOwners) {
  WorkspaceSnapshot m = built();
  // The project is not among those in the receipt; revision 1 marks the configuration as one that
  // may have moved on from it.
  m.projects["p"] = {};
  m.revision = 1;
  // Two counters are in use. The 1 beside the record equals m.revision and stays put over these
  // commits, while the expected revision inside the request follows the ledger and goes from 0 to
  // 1.
  ASSERT_TRUE(commit_decision(m, 1, DecisionRequest{"e1", "o1", 0, "r", {create_task("t")}}));
  // The refused decision must leave no trace: the next commit uses the same event, operation and
  // ledger revision 1 again, and succeeds.
  ASSERT_TRUE(
      commit_decision(
          m, 1,
          DecisionRequest{
              "e2", "o2", 1, "r", {change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), protocol(2)}}})
          .error() == ManagerError(manager_error::Invalid{"Worker protocol belongs to another Manager"}));
  WorkerReceiptProtocol own = protocol(2);
  // The protocol from the helper names another manager, so it has to be given this record's id
  // before the commit is accepted.
  own.manager_id = m.id;
  ASSERT_TRUE(commit_decision(
      m, 1,
      DecisionRequest{
          "e2", "o2", 1, "r", {change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), own}}}));
  EXPECT_EQ(sentence(validate_workspace_snapshot(m)), "ok");
  // Changes the derived state without a decision in the journal. Replay still arrives at
  // dispatching, so the two disagree.
  m.ledger.tasks.at("t").phase = TaskPhase::accepted;
  EXPECT_EQ(sentence(validate_workspace_snapshot(m)), "ledger state disagrees with committed decisions");
  // Puts the phase back, so that the new id is the remaining difference. The protocol in the
  // journal still names manager-one.
  m.ledger.tasks.at("t").phase = TaskPhase::dispatching;
  m.id = "manager-two";
  EXPECT_EQ(sentence(validate_workspace_snapshot(m)), "Worker protocol belongs to another Manager");
}

// A missing budget is filled in as Unspecified for version one, and refused for version three. The
// caller therefore has to use the returned record, not the one passed in.
TEST(ManagerRecord, VersionAndBudgetCheck) {
  WorkspaceSnapshot one = built();
  one.version = 1;
  one.creation_receipt.reset();
  one.native_launch_budget.reset();
  auto loaded = check_workspace_version_budget(one);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->native_launch_budget, NativeLaunchBudget{launch_budget::Unspecified{}});
  // Presence alone decides here: version one may not carry even the Unspecified value that the
  // check itself would supply.
  one.native_launch_budget = launch_budget::Unspecified{};
  EXPECT_EQ(invalid_sentence(check_workspace_version_budget(one).error()),
            "version-one workspace cannot contain a native launch budget");
  WorkspaceSnapshot three = built();
  three.native_launch_budget.reset();
  EXPECT_EQ(invalid_sentence(check_workspace_version_budget(three).error()),
            "workspace versions two and three require an explicit native launch budget");
  // Zero and four lie just outside the supported versions one to three.
  for (std::uint32_t version : {0u, 4u}) {
    WorkspaceSnapshot other = built();
    other.version = version;
    EXPECT_EQ(invalid_sentence(check_workspace_version_budget(other).error()),
              "unsupported Manager workspace version");
  }
  // Version and budget are in order, so the refusal shows that this check also applies the full
  // record validation.
  WorkspaceSnapshot invalid = built();
  invalid.settings.name = "Changed";
  EXPECT_EQ(invalid_sentence(check_workspace_version_budget(invalid).error()),
            "initial Manager configuration differs from creation receipt");
}

// A usable link needs the project in the record and also in a valid catalog of version two. Each
// call below breaks one of these conditions.
TEST(ManagerRecord, ProjectLinks) {
  WorkspaceSnapshot m = built();
  EXPECT_TRUE(check_project_link(m, "p1", kCatalog));
  // The catalog knows p3, so the refusal comes from the record's own links.
  EXPECT_EQ(check_project_link(m, "p3", kCatalog).error(),
            ManagerError(manager_error::UnlinkedProject{"p3"}));
  EXPECT_EQ(manager_error_text(check_project_link(m, "p3", kCatalog).error()),
            "project 'p3' is not linked to this Manager");
  // p1 is linked and present, which leaves the catalog version as the obstacle.
  EXPECT_EQ(invalid_sentence(check_project_link(m, "p1", FakeCatalog{1, {"p1"}}).error()),
            "save the project catalog as v2 before linking");
  EXPECT_EQ(manager_error_text(check_project_link(m, "p1", FakeCatalog{2, {"p2"}}).error()),
            "linked project 'p1' is missing from the catalog");
  // Version and id are right again; the reported validation error is enough to refuse the link.
  EXPECT_EQ(
      manager_error_text(check_project_link(m, "p1", FakeCatalog{2, {"p1"}, std::string("bad")}).error()),
      "invalid project catalog: bad");
}

TEST(ManagerConfiguration, EditsApplyAllOrNothing) {
  WorkspaceSnapshot m = built();
  const WorkspaceSnapshot before = m;
  using namespace config_edit;
  // The list of edits is empty, yet the expected revision 1 is still compared with the actual 0: a
  // stale caller is told so even when there is nothing to apply.
  EXPECT_EQ(apply_configuration_change(m, 1, {}, kCatalog).error(),
            ManagerError(manager_error::StaleRevision{1, 0}));
  // Unlinking and relinking with the current agent changes nothing.
  ASSERT_TRUE(
      apply_configuration_change(m, 0, {UnlinkProject{"p1"}, LinkProject{"p1", std::nullopt}}, kCatalog));
  // Equality covers the whole record, and the revision has not moved either, which is why the next
  // call passes 0 again.
  EXPECT_TRUE(workspace_snapshot_equals(m, before));
  // Linking a project that is already linked replaces its agent. This is a real change, so the
  // revision goes from 0 to 1.
  ASSERT_TRUE(apply_configuration_change(m, 0, {LinkProject{"p1", ManagerAgentKind::OpenCode}}, kCatalog));
  EXPECT_EQ(m.revision, 1u);
  EXPECT_EQ(m.projects.at("p1").agent, ManagerAgentKind::OpenCode);
  const WorkspaceSnapshot linked = m;
  // The first edit is valid by itself, as the catalog has p3. The second fails, and the comparison
  // with the earlier copy shows that p3 was not left behind.
  EXPECT_EQ(apply_configuration_change(m, 1, {LinkProject{"p3", std::nullopt}, UnlinkProject{"p9"}}, kCatalog)
                .error(),
            ManagerError(manager_error::UnlinkedProject{"p9"}));
  EXPECT_TRUE(workspace_snapshot_equals(m, linked));
  EXPECT_EQ(
      sentence(apply_configuration_change(m, 1, {SetNameAndAgent{"  ", ManagerAgentKind::Codex}}, kCatalog)),
      "empty Manager field");
  // Linking p9 looks to the catalog, while unlinking it above looked to the record, hence two
  // different errors for the same id.
  EXPECT_EQ(sentence(apply_configuration_change(m, 1, {LinkProject{"p9", std::nullopt}}, kCatalog)),
            "linked project 'p9' is missing from the catalog");
  EXPECT_EQ(sentence(validate_workspace_snapshot(m)), "ok");
}

// Version one cannot hold a limited budget, so setting one raises the record to version two. It
// does not become three, which would need a creation receipt.
TEST(ManagerConfiguration, VersionOneIsUpgradedAndOverflowRefused) {
  WorkspaceSnapshot m = built();
  m.version = 1;
  m.creation_receipt.reset();
  ASSERT_TRUE(apply_configuration_change(
      m, 0, {config_edit::SetNativeLaunchBudget{launch_budget::Limited{3}}}, kCatalog));
  EXPECT_EQ(m.version, 2u);
  EXPECT_EQ(m.revision, 1u);
  // One more step would wrap the revision round to 0. The change is refused instead, and the name
  // shows that no part of it was applied.
  m.revision = UINT64_MAX;
  EXPECT_EQ(sentence(apply_configuration_change(
                m, UINT64_MAX, {config_edit::SetNameAndAgent{"New", ManagerAgentKind::Codex}}, kCatalog)),
            "Manager configuration revision overflow");
  EXPECT_EQ(m.settings.name, "Mgr");
}

}  // namespace
}  // namespace velbrin::manager
