/*
 * Brings a TOML document in line with a ProjectCatalog by editing its tables in place.
 * write_catalog_document sets the version, then matches host and project tables to records by id.
 * migrate_catalog_document matches projects by their position in the file instead, gives them ids
 * and builds the host tables anew; it leaves the version key alone. Edits go straight into the
 * document, so a failure can leave earlier ones behind.
 */
#include "projects/catalog_document.h"

#include <unordered_set>

namespace velbrin::projects {
using toml_edit::KeyPath;
using toml_edit::TableRef;
using toml_edit::TomlDocument;
using toml_edit::TomlItemKind;
using toml_edit::TomlValue;

namespace {

TomlValue text(const std::string& value) { return TomlValue{value}; }

// Writes nothing for an absent port, so callers must remove the old key first.
void set_port(TomlDocument& document, const TableRef& table, const std::optional<std::uint16_t>& port) {
  if (port) document.set(table, {"port"}, TomlValue{static_cast<std::int64_t>(*port)});
}

// A missing id and an id that is not a string look the same to the caller, and sync_tables removes
// the table in both cases.
std::optional<std::string> table_id(const TomlDocument& document, const TableRef& table) {
  auto id = document.get(table, {"id"});
  if (!id) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&id->data)) return *s;
  return std::nullopt;
}

// Drops the tables whose id is not wanted, then writes each record into the first table with
// its id, or into a new table at the end.
template <class Record, class Write>
expected<void, std::string> sync_tables(TomlDocument& document, std::string_view key,
                                        const std::vector<Record>& records, Write write) {
  auto count = catalog_table_array(document, key);
  if (!count) return fail(count.error());
  const KeyPath array{std::string(key)};
  // Holds views into the records' own id strings, which outlive the set.
  std::unordered_set<std::string_view> wanted;
  for (const auto& record : records) wanted.insert(record.id);
  // Runs backwards so that removing a table does not shift the indexes still to be visited.
  for (std::size_t i = *count; i-- > 0;) {
    auto id = table_id(document, TableRef{array, i});
    if (!id || !wanted.contains(*id)) document.remove_table(TableRef{array, i});
  }
  for (const auto& record : records) {
    std::optional<TableRef> target;
    // Counted again for each record, because append_table below makes the array grow.
    const std::size_t now = document.table_count(array);
    for (std::size_t i = 0; i < now && !target; ++i) {
      if (table_id(document, TableRef{array, i}) == record.id) target = TableRef{array, i};
    }
    if (!target) target = document.append_table(array);
    write(document, *target, record);
  }
  return {};
}

}  // namespace

expected<std::size_t, std::string> catalog_table_array(const TomlDocument& document, std::string_view key) {
  const KeyPath path{std::string(key)};
  switch (document.kind(path)) {
    case TomlItemKind::missing:
      return std::size_t{0};
    case TomlItemKind::array_of_tables:
      return document.table_count(path);
    default:
      return fail("'" + std::string(key) + "' must be an array of tables");
  }
}

void write_host_table(TomlDocument& document, const TableRef& table, const CatalogHost& host) {
  document.set(table, {"id"}, text(host.id));
  document.set(table, {"name"}, text(host.name));
  // The connection keys are cleared before either form is written. Otherwise a host changed from
  // alias to direct would keep both forms, which read_v2_host refuses, and a port that was taken
  // away would stay.
  for (const char* key : {"ssh_alias", "hostname", "user", "port"}) document.remove(table, {key});
  if (const auto* alias = std::get_if<connection::Alias>(&host.connection)) {
    document.set(table, {"ssh_alias"}, text(alias->ssh_alias));
    set_port(document, table, alias->port);
  } else {
    const auto& direct = std::get<connection::Direct>(host.connection);
    document.set(table, {"hostname"}, text(direct.hostname));
    document.set(table, {"user"}, text(direct.user));
    set_port(document, table, direct.port);
  }
}

void write_project_table(TomlDocument& document, const TableRef& table, const CatalogProject& project) {
  document.set(table, {"id"}, text(project.id));
  document.set(table, {"name"}, text(project.name));
  document.set(table, {"path"}, text(project.path));
  // Clears what an earlier target or a version 1 table left behind: a local project that still had
  // a host_id would be refused by read_v2_project.
  for (const char* key : {"distro", "host_id", "host", "user", "port"}) document.remove(table, {key});
  std::visit(
      [&](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, catalog_target::Local>) {
          document.set(table, {"target"}, text("local"));
        } else if constexpr (std::is_same_v<T, catalog_target::Wsl>) {
          document.set(table, {"target"}, text("wsl"));
          document.set(table, {"distro"}, text(t.distro));
        } else {
          // Reached by Ssh, the one type left. A new target type without a host_id member would
          // fail to compile here.
          document.set(table, {"target"}, text("ssh"));
          document.set(table, {"host_id"}, text(t.host_id));
        }
      },
      project.target);
}

expected<void, std::string> migrate_catalog_document(TomlDocument& document, const ProjectCatalog& catalog) {
  auto count = catalog_table_array(document, "project");
  if (!count) return fail(count.error());
  const KeyPath array{"project"};
  // Runs backwards so that a removal leaves the lower indexes alone: each k must still be the
  // project's position in the version 1 file, as the id is derived from it.
  for (std::size_t k = *count; k-- > 0;) {
    const TableRef table{array, k};
    if (k >= document.table_count(array))
      return fail(std::string("legacy project disappeared during migration"));
    // Must give the same ids as read_v1, which counts from 1 in file order: the table at index 2
    // is "project-v1-0003".
    const std::string id = numbered_id("project-v1-", k + 1);
    auto found = std::find_if(catalog.projects.begin(), catalog.projects.end(),
                              [&](const CatalogProject& p) { return p.id == id; });
    // read_v1 drops a project whose location was already taken, so its table goes as well.
    if (found == catalog.projects.end()) {
      document.remove_table(table);
      continue;
    }
    document.set(table, {"id"}, text(id));
    if (const auto* ssh = std::get_if<catalog_target::Ssh>(&found->target)) {
      // An SSH project swaps its inline address for the id of a host table; name, path and target
      // stay as they are.
      for (const char* key : {"host", "user", "port"}) document.remove(table, {key});
      document.set(table, {"host_id"}, text(ssh->host_id));
    }
  }
  // read_v1 never looks at "ssh_host", so tables found here have no place in the catalog and are
  // removed before its own hosts are appended.
  document.remove({"ssh_host"});
  for (const auto& host : catalog.ssh_hosts)
    write_host_table(document, document.append_table({"ssh_host"}), host);
  return {};
}

expected<void, std::string> write_catalog_document(TomlDocument& document, const ProjectCatalog& catalog) {
  document.set({"version"}, TomlValue{static_cast<std::int64_t>(catalog.version)});
  if (auto hosts = sync_tables(document, "ssh_host", catalog.ssh_hosts, write_host_table); !hosts)
    return hosts;
  return sync_tables(document, "project", catalog.projects, write_project_table);
}

}  // namespace velbrin::projects
