#include "projects/project_groups.h"

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "projects/text_rules.h"

namespace velbrin::projects {

std::size_t ProjectGroupKeyHash::operator()(const ProjectGroupKey& key) const {
  return std::hash<std::string>{}(key.text) ^ static_cast<std::size_t>(key.kind);
}

namespace {

ProjectTarget resolve(const connection::Alias& alias) { return target::Ssh{alias.ssh_alias, "", alias.port}; }
ProjectTarget resolve(const connection::Direct& direct) {
  return target::Ssh{direct.hostname, direct.user, direct.port};
}

bool contains(std::string_view text, std::string_view lowered_filter) {
  return lowercase(text).find(lowered_filter) != std::string::npos;
}

ProjectRow row(const CatalogProject& project) { return ProjectRow{project.id, project.name, project.path}; }

}  // namespace

expected<std::vector<CatalogProjectEntry>, CatalogError> index_catalog(const ProjectCatalog& catalog) {
  if (auto valid = validate_catalog(catalog); !valid) return fail(valid.error());
  std::unordered_map<std::string_view, const CatalogHost*> hosts;
  for (const auto& host : catalog.ssh_hosts) hosts.emplace(host.id, &host);
  std::vector<CatalogProjectEntry> entries;
  entries.reserve(catalog.projects.size());
  for (const auto& project : catalog.projects) {
    ProjectTarget resolved = target::Local{};
    if (const auto* wsl = std::get_if<catalog_target::Wsl>(&project.target)) {
      resolved = target::Wsl{wsl->distro};
    } else if (const auto* ssh = std::get_if<catalog_target::Ssh>(&project.target)) {
      auto found = hosts.find(ssh->host_id);
      if (found == hosts.end()) return fail(catalog_error::DanglingHost{project.id, ssh->host_id});
      resolved = std::visit([](const auto& c) { return resolve(c); }, found->second->connection);
    }
    entries.push_back(CatalogProjectEntry{project.id, project.name, project.path, std::move(resolved)});
  }
  return entries;
}

std::string host_label(const SshConnection& connection) {
  if (const auto* alias = std::get_if<connection::Alias>(&connection)) {
    return alias->port ? fmt::format("{}:{}", alias->ssh_alias, *alias->port) : alias->ssh_alias;
  }
  const auto& direct = std::get<connection::Direct>(connection);
  if (direct.port) return fmt::format("{}@{}:{}", direct.user, direct.hostname, *direct.port);
  return direct.user + "@" + direct.hostname;
}

bool project_matches_filter(const CatalogProject& project, std::string_view lowered_filter) {
  return lowered_filter.empty() || contains(project.name, lowered_filter) ||
         contains(project.path, lowered_filter) || contains(project.id, lowered_filter);
}

ProjectGroups build_project_groups(const ProjectCatalog& catalog, const ProjectPanelState& state,
                                   std::string_view filter) {
  const std::string lowered = lowercase(trim_unicode_white_space(filter, MalformedUtf8::not_white_space));
  const bool filtering = !lowered.empty();
  ProjectGroups groups;

  for (const auto& project : catalog.projects) {
    if (std::holds_alternative<catalog_target::Local>(project.target) &&
        project_matches_filter(project, lowered)) {
      groups.local.push_back(row(project));
    }
  }

  std::vector<std::string_view> distros;
  for (const auto& project : catalog.projects) {
    const auto* wsl = std::get_if<catalog_target::Wsl>(&project.target);
    if (wsl && std::find(distros.begin(), distros.end(), wsl->distro) == distros.end())
      distros.push_back(wsl->distro);
  }
  for (auto distro : distros) {
    const bool group_matches = !filtering || contains(distro, lowered);
    WslProjectGroup group{std::string(distro), {}, false};
    for (const auto& project : catalog.projects) {
      const auto* wsl = std::get_if<catalog_target::Wsl>(&project.target);
      if (wsl && wsl->distro == distro && (group_matches || project_matches_filter(project, lowered))) {
        group.projects.push_back(row(project));
      }
    }
    if (!group_matches && group.projects.empty()) continue;
    group.expanded = filtering || state.expanded_groups.contains(
                                      ProjectGroupKey{ProjectGroupKind::Wsl, std::string(distro)});
    groups.wsl.push_back(std::move(group));
  }

  std::unordered_set<std::string_view> host_ids;
  for (const auto& host : catalog.ssh_hosts) {
    host_ids.insert(host.id);
    std::string label = host_label(host.connection);
    const bool host_matches =
        !filtering || contains(host.name, lowered) || contains(label, lowered) || contains(host.id, lowered);
    SshHostGroup group{host.id, host.name, std::move(label), {}, false, false};
    for (const auto& project : catalog.projects) {
      const auto* ssh = std::get_if<catalog_target::Ssh>(&project.target);
      if (ssh && ssh->host_id == host.id && (host_matches || project_matches_filter(project, lowered))) {
        group.projects.push_back(row(project));
      }
    }
    if (!host_matches && group.projects.empty()) continue;
    auto testing = state.testing_hosts.find(host.id);
    group.testing = testing != state.testing_hosts.end() && testing->second;
    group.expanded =
        filtering || state.expanded_groups.contains(ProjectGroupKey{ProjectGroupKind::Ssh, host.id});
    groups.ssh.push_back(std::move(group));
  }

  for (const auto& project : catalog.projects) {
    const auto* ssh = std::get_if<catalog_target::Ssh>(&project.target);
    if (ssh && !host_ids.contains(ssh->host_id)) {
      groups.warnings.push_back("Project '" + project.name + "' references missing SSH host '" +
                                ssh->host_id + "'");
    }
  }
  return groups;
}

}  // namespace velbrin::projects
