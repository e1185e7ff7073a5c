/*
 * Tests the two ways a catalog is prepared for use: index_catalog resolves each project to a
 * concrete target, and build_project_groups arranges projects into local, WSL and SSH groups for a
 * panel state and a filter text. Both work on one sample catalog, and the expected positions
 * depend on its order. They differ on a project whose host is missing: the index fails, while the
 * groups carry on and add a warning.
 */
#include <gtest/gtest.h>

#include "projects/project_groups.h"
#include "projects/text_rules.h"

namespace velbrin::projects {
namespace {

// The entries cover the edge cases: distributions that differ only in case, a host without
// projects, and ports that are unset, unusual or an explicit 22.
ProjectCatalog sample() {
  ProjectCatalog catalog;
  catalog.ssh_hosts = {
      CatalogHost{"box", "Build Box", connection::Direct{"build.example", "me", std::nullopt}},
      CatalogHost{"al", "Alias host", connection::Alias{"myalias", 2222}},
      CatalogHost{"idle", "Idle", connection::Direct{"idle.example", "u", 22}}};
  catalog.projects = {
      CatalogProject{catalog_target::Local{}, "l1", "Notes", "/home/me/notes"},
      CatalogProject{catalog_target::Wsl{"Ubuntu"}, "w1", "Web", "/srv/web"},
      CatalogProject{catalog_target::Wsl{"ubuntu"}, "w2", "Api", "/srv/api"},
      CatalogProject{catalog_target::Ssh{"box"}, "s1", "Site", "/srv/site"},
      CatalogProject{catalog_target::Ssh{"box"}, "s2", "Docs", "/srv/docs"},
      CatalogProject{catalog_target::Ssh{"al"}, "s3", "Tools", "/opt/tools"},
  };
  return catalog;
}

TEST(ProjectIndex, ResolvesTargets) {
  auto index = index_catalog(sample());
  ASSERT_TRUE(index);
  ASSERT_EQ(index->size(), 6u);
  EXPECT_EQ((*index)[2].target, ProjectTarget(target::Wsl{"ubuntu"}));
  EXPECT_EQ((*index)[3].target, ProjectTarget(target::Ssh{"build.example", "me", std::nullopt}));
  // An alias goes into the host field with an empty user, leaving the user to the ssh
  // configuration.
  EXPECT_EQ((*index)[5].target, ProjectTarget(target::Ssh{"myalias", "", 2222}));
  EXPECT_TRUE(index_catalog(ProjectCatalog{})->empty());

  ProjectCatalog dangling = sample();
  dangling.projects.push_back(CatalogProject{catalog_target::Ssh{"gone"}, "x", "X", "/x"});
  EXPECT_EQ(index_catalog(dangling).error(), CatalogError(catalog_error::DanglingHost{"x", "gone"}));
}

TEST(ProjectGroupsView, EmptyFilterShowsEveryGroup) {
  ProjectPanelState state;
  state.expanded_groups.insert(ProjectGroupKey{ProjectGroupKind::Ssh, "al"});
  state.testing_hosts["box"] = true;
  auto groups = build_project_groups(sample(), state, "");
  ASSERT_EQ(groups.local.size(), 1u);
  ASSERT_EQ(groups.wsl.size(), 2u);
  EXPECT_EQ(groups.wsl[0].distro, "Ubuntu");
  EXPECT_EQ(groups.wsl[1].distro, "ubuntu");
  ASSERT_EQ(groups.ssh.size(), 3u);
  EXPECT_EQ(groups.ssh[0].label, "me@build.example");
  EXPECT_TRUE(groups.ssh[0].testing);
  EXPECT_FALSE(groups.ssh[0].expanded);
  EXPECT_EQ(groups.ssh[1].label, "myalias:2222");
  EXPECT_TRUE(groups.ssh[1].expanded);
  // An explicit port is shown even when it is 22, the ssh default. A host without projects still
  // gets its group.
  EXPECT_EQ(groups.ssh[2].label, "u@idle.example:22");
  EXPECT_TRUE(groups.ssh[2].projects.empty());
  EXPECT_TRUE(groups.warnings.empty());
  // The state still mentions "al" and "box", but state alone creates no groups.
  EXPECT_TRUE(build_project_groups(ProjectCatalog{}, state, "") == ProjectGroups{});
}

TEST(ProjectGroupsView, Filtering) {
  ProjectCatalog catalog = sample();
  catalog.projects.push_back(CatalogProject{catalog_target::Ssh{"gone"}, "x", "Lost", "/x"});
  // A host that matches shows all its projects, expanded.
  auto host = build_project_groups(catalog, {}, "  BUILD ");
  ASSERT_EQ(host.ssh.size(), 1u);
  EXPECT_EQ(host.ssh[0].projects.size(), 2u);
  EXPECT_TRUE(host.ssh[0].expanded);
  EXPECT_TRUE(host.local.empty());
  EXPECT_TRUE(host.wsl.empty());
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "Project 'Lost' references missing SSH host 'gone'");
  // One matching project keeps its host with just that project.
  auto project = build_project_groups(catalog, {}, "docs");
  ASSERT_EQ(project.ssh.size(), 1u);
  ASSERT_EQ(project.ssh[0].projects.size(), 1u);
  EXPECT_EQ(project.ssh[0].projects[0].id, "s2");
  // A distribution name matches its group.
  auto distro = build_project_groups(catalog, {}, "ubun");
  EXPECT_EQ(distro.wsl.size(), 2u);
  // Lowercasing can lengthen text: these 3 bytes become 4, so offsets in one string do not fit the
  // other.
  EXPECT_EQ(lowercase("\xC4\xB0X"), "i\xCC\x87x");
}

}  // namespace
}  // namespace velbrin::projects
