#pragma once

// Views derived from the catalog: the index of projects with resolved launch targets, and the
// sidebar's grouped, filtered project list.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/expected.h"
#include "projects/catalog.h"
#include "projects/project_target.h"

namespace velbrin::projects {

struct CatalogProjectEntry {
  std::string id;
  std::string name;
  std::string path;
  ProjectTarget target;
  friend bool operator==(const CatalogProjectEntry&, const CatalogProjectEntry&) = default;
};

expected<std::vector<CatalogProjectEntry>, CatalogError> index_catalog(const ProjectCatalog& catalog);

struct ProjectRow {
  std::string id;
  std::string name;
  std::string path;
  friend bool operator==(const ProjectRow&, const ProjectRow&) = default;
};

struct WslProjectGroup {
  std::string distro;
  std::vector<ProjectRow> projects;
  bool expanded = false;
  friend bool operator==(const WslProjectGroup&, const WslProjectGroup&) = default;
};

struct SshHostGroup {
  std::string host_id;
  std::string name;
  std::string label;
  std::vector<ProjectRow> projects;
  bool expanded = false;
  bool testing = false;
  friend bool operator==(const SshHostGroup&, const SshHostGroup&) = default;
};

struct ProjectGroups {
  std::vector<ProjectRow> local;
  std::vector<WslProjectGroup> wsl;
  std::vector<SshHostGroup> ssh;
  std::vector<std::string> warnings;
  friend bool operator==(const ProjectGroups&, const ProjectGroups&) = default;
};

enum class ProjectGroupKind { Wsl, Ssh };

struct ProjectGroupKey {
  ProjectGroupKind kind = ProjectGroupKind::Wsl;
  std::string text;  // distribution name or host id
  friend bool operator==(const ProjectGroupKey&, const ProjectGroupKey&) = default;
};

struct ProjectGroupKeyHash {
  std::size_t operator()(const ProjectGroupKey& key) const;
};

struct ProjectPanelState {
  std::unordered_set<ProjectGroupKey, ProjectGroupKeyHash> expanded_groups;
  std::unordered_map<std::string, bool> testing_hosts;
};

// "user@hostname[:port]" or "alias[:port]".
std::string host_label(const SshConnection& connection);

bool project_matches_filter(const CatalogProject& project, std::string_view lowered_filter);

ProjectGroups build_project_groups(const ProjectCatalog& catalog, const ProjectPanelState& state,
                                   std::string_view filter);

}  // namespace velbrin::projects
