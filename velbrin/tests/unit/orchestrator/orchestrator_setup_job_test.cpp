// The setup form's background job against a real registry folder, project catalog and lock files:
// loads, creations (retried by request ID), project links, and the failures a user meets.
#include "orchestrator/setup_job.h"

#include <gtest/gtest.h>

#include <fstream>

#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage/storage_paths.h"
#include "orchestrator/setup_form.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;

// The load test expects these rows in file order, p1 then p2. The ids are what creations and link
// changes carry.
constexpr char kCatalog[] =
    "version = 2\n\n"
    "[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"/srv/app\"\ntarget = \"local\"\n\n"
    "[[project]]\nid = \"p2\"\nname = \"Api\"\npath = \"/srv/api\"\ntarget = \"local\"\n";

// Each test gets its own temporary root. The root must stay the first member, because the registry
// and catalog initialisers read its path and members are initialised in declaration order. Only
// the catalog file is written here; the registry folder does not exist yet, so a test that needs
// it before the first job creates it itself.
struct SetupFolders {
  testing_support::TempFolder root;
  std::filesystem::path registry = root.path() / "managers";
  std::filesystem::path catalog = root.path() / "projects.toml";

  SetupFolders() { write_catalog(kCatalog); }
  void write_catalog(const std::string& text) const { std::ofstream(catalog) << text; }

  // Without a manager the target serves plain loads and creations; with an id it names the
  // Orchestrator to read back or relink.
  orchestrator_setup::SetupTarget target(std::optional<std::string> manager = std::nullopt) const {
    return orchestrator_setup::SetupTarget{registry, registry.string(), catalog, std::move(manager)};
  }
  orchestrator_setup::SetupRequest load(std::optional<std::string> manager = std::nullopt) const {
    return orchestrator_setup::SetupRequest{
        target(std::move(manager)), 0, 1, orchestrator_setup::SetupRequestKind::Load, false, std::nullopt};
  }
  // Runs the job on the calling thread. ASSERT cannot be used in a function that returns a value,
  // so a wrong alternative is recorded as a failure with its variant index and a default
  // SetupLoaded comes back instead of std::get throwing.
  orchestrator_setup::SetupLoaded loaded(std::optional<std::string> manager = std::nullopt) const {
    orchestrator_setup::SetupResult result = setup_job(load(std::move(manager)));
    EXPECT_TRUE(std::holds_alternative<orchestrator_setup::SetupLoaded>(result)) << result.index();
    return std::holds_alternative<orchestrator_setup::SetupLoaded>(result)
               ? std::get<orchestrator_setup::SetupLoaded>(result)
               : orchestrator_setup::SetupLoaded{};
  }
  // The save a form makes for a new Orchestrator named `name` in `folder` linking `projects`.
  orchestrator_setup::SetupRequest creation(const std::string& name, const std::string& folder,
                                            std::vector<std::string> projects) const {
    // The catalog source comes from a real load made now, which ties the request to the catalog as
    // it stands at this moment. A later edit of the file makes the save fail with code 4.
    auto source = loaded().catalog_source;
    // The folder is taken below the temporary root, so "ops" is a fresh directory while "managers"
    // is the registry folder itself. The 0 is read back later as the loaded agent.
    auto creation =
        new_creation_request(name, (root.path() / folder).string(), std::move(projects), 0, source);
    EXPECT_TRUE(creation);
    orchestrator_setup::SetupSave save{target(), std::move(*creation)};
    return orchestrator_setup::SetupRequest{target(), 0,   1, orchestrator_setup::SetupRequestKind::Save,
                                            false,    save};
  }
  orchestrator_setup::SetupRequest links(const std::string& manager, std::uint64_t revision,
                                         std::vector<std::string> ids) const {
    // The revision is the caller's and may be old, but the catalog source is loaded afresh. A
    // stale request is therefore refused for its revision and not for a changed catalog.
    orchestrator_setup::SetupLinks change{manager, revision, std::move(ids), *loaded(manager).catalog_source};
    orchestrator_setup::SetupSave save{target(manager), std::move(change)};
    return orchestrator_setup::SetupRequest{
        target(manager), 0, 1, orchestrator_setup::SetupRequestKind::Save, false, save};
  }
};

// Gives an empty string when the result is not a SetupSaved, after recording the failure, so the
// caller can stop on an empty id.
std::string created_id(const orchestrator_setup::SetupResult& result) {
  const auto* saved = std::get_if<orchestrator_setup::SetupSaved>(&result);
  EXPECT_NE(saved, nullptr) << result.index();
  return saved ? saved->manager_id : "";
}

TEST(OrchestratorSetupJob, ALoadListsTheCatalogInOrderWithItsSource) {
  SetupFolders f;
  const orchestrator_setup::SetupLoaded loaded = f.loaded();
  ASSERT_TRUE(loaded.catalog);
  EXPECT_EQ(*loaded.catalog, (std::vector<orchestrator_setup::SetupCatalogProject>{
                                 {"p1", "App", "/srv/app"}, {"p2", "Api", "/srv/api"}}));
  ASSERT_TRUE(loaded.catalog_source);
  // No code accompanies a catalog that was read, and no name is filled in because the target names
  // no Orchestrator.
  EXPECT_EQ(loaded.catalog_code, std::nullopt);
  EXPECT_EQ(loaded.name, std::nullopt);
}

TEST(OrchestratorSetupJob, ALoadWithoutOrWithABrokenCatalogSaysWhy) {
  SetupFolders f;
  orchestrator_setup::SetupRequest request = f.load();
  // A target with no catalog path at all gives the same code 0 as a path whose file is gone, which
  // is tried next.
  request.target.catalog.reset();
  EXPECT_EQ(std::get<orchestrator_setup::SetupLoaded>(setup_job(request)).catalog_code, 0);
  std::filesystem::remove(f.catalog);
  const orchestrator_setup::SetupLoaded missing = f.loaded();
  EXPECT_FALSE(missing.catalog);
  EXPECT_EQ(missing.catalog_code, 0);  // an unreadable catalog: save projects first
  std::string many = "version = 2\n";
  // Writes 129 projects, q0 to q128, with distinct ids and paths so that duplicates cannot be the
  // reason for the refusal. The whole catalog is then refused with code 6; no shortened list comes
  // back.
  for (int i = 0; i < 129; ++i)
    many += "\n[[project]]\nid = \"q" + std::to_string(i) + "\"\nname = \"n\"\npath = \"/s/" +
            std::to_string(i) + "\"\ntarget = \"local\"\n";
  f.write_catalog(many);
  const orchestrator_setup::SetupLoaded oversized = f.loaded();
  EXPECT_FALSE(oversized.catalog);
  EXPECT_EQ(oversized.catalog_code, 6);
}

TEST(OrchestratorSetupJob, ACreationWritesTheOrchestratorOnceAndARetryFindsIt) {
  SetupFolders f;
  orchestrator_setup::SetupRequest request = f.creation("Ops", "ops", {"p1"});
  const std::string id = created_id(setup_job(request));
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(std::filesystem::exists(manager::registry_entry_path(f.registry, id)));
  EXPECT_TRUE(std::filesystem::exists(manager::manager_record_path(f.root.path() / "ops")));
  // The very same request is run again, now marked as a retry. Building a new one with creation()
  // would not test that the first result is found.
  request.retry = true;
  EXPECT_EQ(created_id(setup_job(request)), id);
  // Each comparison adds 0 or 1, so other files in the folder do not count. A retry that wrote a
  // second record would make this 2.
  std::size_t records = 0;
  for (const auto& entry : std::filesystem::directory_iterator(f.registry))
    records += entry.path().extension() == ".json";
  EXPECT_EQ(records, 1u);

  // Loading by id reads the saved values back from disk, which shows that the name, directory,
  // agent and links were stored and not just acknowledged.
  const orchestrator_setup::SetupLoaded loaded = f.loaded(id);
  EXPECT_EQ(loaded.name, "Ops");
  EXPECT_EQ(loaded.directory, (f.root.path() / "ops").string());
  EXPECT_EQ(loaded.agent, 0);
  EXPECT_EQ(loaded.linked, std::vector<std::string>{"p1"});
}

TEST(OrchestratorSetupJob, LinkingProjectsRaisesTheRevisionAndAStaleRevisionIsRefused) {
  SetupFolders f;
  const std::string id = created_id(setup_job(f.creation("Ops", "ops", {})));
  // The starting revision is read rather than assumed, and later only compared as greater, so the
  // test does not depend on how revisions are numbered.
  const std::uint64_t revision = f.loaded(id).configuration_revision;
  const orchestrator_setup::SetupResult linked = setup_job(f.links(id, revision, {"p2"}));
  ASSERT_TRUE(std::holds_alternative<orchestrator_setup::SetupSaved>(linked)) << linked.index();
  EXPECT_TRUE(std::get<orchestrator_setup::SetupSaved>(linked).links_only);
  const orchestrator_setup::SetupLoaded after = f.loaded(id);
  EXPECT_EQ(after.linked, std::vector<std::string>{"p2"});
  EXPECT_GT(after.configuration_revision, revision);

  // The same links again at the old revision: refused, unless the form is retrying them.
  orchestrator_setup::SetupRequest stale = f.links(id, revision, {"p1"});
  // The p2 save moved the revision on, so a request still carrying the old one is refused with
  // code 8.
  EXPECT_EQ(setup_job(stale), orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{8}));
  stale.retry = true;
  // The retry flag alone does not excuse an old revision: p1 is not what was saved, so this cannot
  // be a repeat of the earlier change.
  EXPECT_EQ(setup_job(stale), orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{8}));
  orchestrator_setup::SetupRequest repeated = f.links(id, revision, {"p2"});
  repeated.retry = true;
  // Here the stored links already equal the requested ones, p2, so a retry at the old revision
  // counts as saved. This is the case of a save that went through but whose answer never reached
  // the form.
  EXPECT_TRUE(std::holds_alternative<orchestrator_setup::SetupSaved>(setup_job(repeated)));
}

TEST(OrchestratorSetupJob, SavesMeetBusyLocksChangedCatalogsAndOverlappingFolders) {
  SetupFolders f;
  // Nothing has been saved yet, so the registry folder is made by hand before its lock is taken.
  std::filesystem::create_directories(f.registry);
  {
    auto held = manager::lock_manager_storage(manager::registry_lock_target(f.registry));
    ASSERT_TRUE(held);
    // creation() performs a load while the lock is held and expects it to succeed, so only the
    // save may be refused, with code 9. The lock is released at the end of this block, before the
    // next cases.
    EXPECT_EQ(setup_job(f.creation("Ops", "ops", {})),
              orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{9}));
  }
  // This must be built before the edit, so that it carries the older catalog source.
  const orchestrator_setup::SetupRequest before_edit = f.creation("Ops", "ops", {"p1"});
  // Only a trailing comment is added and both projects stay the same, yet the save is refused with
  // code 4.
  f.write_catalog(std::string(kCatalog) + "\n# edited\n");
  EXPECT_EQ(setup_job(before_edit), orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{4}));
  // Built after the edit, so its catalog source is current and the refusal with code 1 comes from
  // the folder, which is the registry itself.
  const orchestrator_setup::SetupRequest inside = f.creation("Ops", "managers", {});
  EXPECT_EQ(setup_job(inside), orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{1}));
}

TEST(OrchestratorSetupJob, ACreationWhereAFileStandsIsRefusedForCertainAndSaysSo) {
  SetupFolders f;
  // The temporary stream closes at the end of this statement, so the file is on disk before any
  // job runs.
  std::ofstream(f.root.path() / "notes") << "a file, not a folder\n";
  // Covers both the chosen path being a file and one of its parents being a file.
  for (const char* folder : {"notes", "notes/ops"}) {
    const orchestrator_setup::SetupResult result = setup_job(f.creation("Ops", folder, {}));
    EXPECT_EQ(result, orchestrator_setup::SetupResult(orchestrator_setup::SetupFailure{12})) << folder;
  }
  EXPECT_EQ(setup_error_text(setup_error_for_failure(12)),
            "The Orchestrator directory is a file, not a folder. Choose a folder.");
  // A refused creation must leave no record behind. The iterator throws if the registry folder is
  // missing, so this also relies on the jobs above having created it.
  for (const auto& entry : std::filesystem::directory_iterator(f.registry))
    EXPECT_NE(entry.path().extension(), ".json") << entry.path();
}

}  // namespace
}  // namespace velbrin::orchestrator
