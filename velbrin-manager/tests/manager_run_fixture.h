/*
 * Builds two Managers whose records are advanced by the real commit calls, then offers what a test
 * needs to launch from either one. The constructor moves both Managers to the shared root and
 * commits a project link, a task and a prepared run to each. After that, start claims a directory,
 * opens the registry for one Manager and passes launch, claim and decision on together. Both
 * Managers use the same task and run ids, so a launch is told apart by its Manager id.
 */
#pragma once

// Two Managers of one registry root, each with a task and a local run prepared in one project
// folder, ready for a native start that registers the run's receipt location.

#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "manager_storage/directory_registry.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager::storage_testing {

struct TwoManagers {
  // Members initialize in declaration order, so the folder comes first: the paths derive from it,
  // and place_manager writes files below base before the constructor body runs.
  testing_support::TempFolder folder;
  std::filesystem::path base = std::filesystem::canonical(folder.path());
  std::filesystem::path root = base / "registry";
  std::filesystem::path project = base / "proj";
  std::filesystem::path receipts = base / "receipts";
  PlacedManager first = place_manager(base / "m1", "manager-one");
  PlacedManager second = place_manager(base / "m2", "manager-two");

  TwoManagers() {
    std::filesystem::create_directories(project);
    std::filesystem::create_directories(root);
    for (PlacedManager* m : {&first, &second}) {
      move_to_root(*m);
      // The handle lives for one loop pass, so a single lock covers the three commits and is
      // released before the next Manager is opened.
      auto open = open_locked_manager(root, m->id);
      EXPECT_TRUE(open) << error_text(open);
      // This is a reference because the commits advance open->snapshot: the second decision must
      // read the ledger revision that the first one left.
      WorkspaceSnapshot& record = open->snapshot;
      // Linking the project moves the configuration revision from 0 to 1, which is why the two
      // commits that follow expect 1.
      EXPECT_TRUE(
          commit_configuration_change(*open, 0, {config_edit::LinkProject{"p", std::nullopt}}, AnyProject{}));
      EXPECT_TRUE(commit_fresh_intent(
          *open, 1,
          DecisionRequest{
              "plan", "plan", record.ledger.revision(), "plan", {ledger_testing::create_task("t", "p")}}));
      EXPECT_TRUE(commit_fresh_intent(*open, 1,
                                      DecisionRequest{"prepare",
                                                      "prepare",
                                                      record.ledger.revision(),
                                                      "prepare",
                                                      {change::PrepareRun{run_request()}}}));
    }
  }

  // Accepts whatever project name is asked for, so linking "p" needs no real catalog.
  struct AnyProject final : ProjectCatalogView {
    std::uint32_t version() const override { return 2; }
    std::optional<std::string> validation_error() const override { return std::nullopt; }
    bool has_project(std::string_view) const override { return true; }
  };

  void move_to_root(PlacedManager& m) {
    // The old index entry must go while the location still names the old root; once registry_root
    // changes, the same call yields the new path.
    std::filesystem::remove(registry_entry_path(m.anchor.location));
    std::filesystem::remove(manager_registration_path(m.workspace));
    m.anchor.location.registry_root = root;
    m.registry_root = root;
    EXPECT_TRUE(write_manager_registration_file(manager_registration_path(m.workspace), m.anchor));
    EXPECT_TRUE(write_registry_index(registry_entry_path(m.anchor.location), m.anchor.location));
  }

  RunRequest run_request() const {
    RunRequest request = ledger_testing::request("r", "t");
    request.location.directory = project.native();
    return request;
  }
  ReceiptLaunch launch(const PlacedManager& m) const {
    return ReceiptLaunch{m.id, ledger_testing::ref(run_request()), 1};
  }
  // Expects ledger revision 2: creating the task moved it from 0 to 1, and preparing the run from
  // 1 to 2.
  DecisionRequest start_decision(const std::string& event) const {
    return DecisionRequest{
        event, event, 2, "start", {change::BeginNativeLaunch{ledger_testing::ref(run_request())}}};
  }

  // The claimed directory is the caller's choice and may differ from the project folder named in
  // the run request.
  LaunchResult<DirectoryStart> start(const PlacedManager& m, const std::filesystem::path& claimed,
                                     const std::string& event = "start") {
    auto claim = claim_local_directory_identity(claimed);
    EXPECT_TRUE(claim);
    auto registry = open_directory_registry(root, m.id);
    if (!registry) return fail(std::move(registry.error()));
    return register_directory_start(std::move(*registry), launch(m), *claim, receipts, start_decision(event));
  }
};

template <class T>
std::string launch_text(const LaunchResult<T>& result) {
  return result ? std::string("<ok>") : interactive_launch_error_text(result.error());
}

}  // namespace velbrin::manager::storage_testing
