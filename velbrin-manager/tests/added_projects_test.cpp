/*
 * Checks which requested project ids resolve_added_projects turns into link edits, given the ids
 * already linked and those in the catalog. One test walks a table of cases. For every row the
 * helper builds both inputs from plain id lists, runs the resolver and flattens the outcome to ids
 * or an error code, so a single comparison covers success and refusal.
 */
#include <gtest/gtest.h>

#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/configuration_change.h"

namespace velbrin::manager {
namespace {

using Ids = std::vector<std::string>;

projects::ProjectCatalog catalog_of(const Ids& ids) {
  projects::ProjectCatalog catalog;
  for (const std::string& id : ids) {
    catalog.projects.push_back({projects::catalog_target::Local{}, id, id, "/srv/" + id});
  }
  return catalog;
}

// The linked ids, or the error's code; every edit must link without an agent.
std::variant<Ids, SetupErrorCode> resolved(const Ids& requested, const Ids& linked_ids,
                                           const Ids& catalog_ids) {
  ManagerProjectMap linked;
  for (const std::string& id : linked_ids) linked.emplace(id, ManagerProject{ManagerAgentKind::Codex});
  const projects::ProjectCatalog catalog = catalog_of(catalog_ids);
  auto edits = resolve_added_projects(requested, linked, CatalogSnapshotView(catalog));
  if (!edits) return edits.error();
  Ids ids;
  for (const ConfigurationEdit& edit : *edits) {
    // An edit of another kind makes std::get throw, which fails the test instead of passing over
    // it.
    const auto& link = std::get<config_edit::LinkProject>(edit);
    EXPECT_EQ(link.agent, std::nullopt);
    ids.push_back(link.project_id);
  }
  return ids;
}

struct Case {
  const char* name;
  Ids requested;
  Ids linked;
  Ids catalog;
  std::variant<Ids, SetupErrorCode> expected_result;
};

TEST(ResolveAddedProjects, LinkedSkippedCatalogLinkedUnknownFails) {
  // A linked p1 missing from the catalog gives an empty list, not MissingProject, so being linked
  // settles the matter before the catalog does. An unknown p9 discards p1 and p2 with it.
  const std::vector<Case> cases = {
      {"nothing requested", {}, {"p1"}, {"p1"}, Ids{}},
      {"linked one left out", {"p1", "p2"}, {"p1"}, {"p1", "p2"}, Ids{"p2"}},
      {"request order kept", {"p3", "p2"}, {}, {"p2", "p3"}, Ids{"p3", "p2"}},
      {"linked but gone from the catalog", {"p1"}, {"p1"}, {}, Ids{}},
      {"every one linked already", {"p1", "p2"}, {"p1", "p2"}, {"p1", "p2"}, Ids{}},
      {"unknown fails the whole list", {"p1", "p9", "p2"}, {}, {"p1", "p2"}, SetupErrorCode::MissingProject},
      {"letter case differs", {"P1"}, {"p1"}, {"p1"}, SetupErrorCode::MissingProject},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolved(c.requested, c.linked, c.catalog), c.expected_result) << c.name;
}

}  // namespace
}  // namespace velbrin::manager
