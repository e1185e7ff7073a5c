/*
 * Turns catalog text into a ProjectCatalog or the first error met. parse_project_catalog picks a
 * reader by the version key: none means version 1, 2 means version 2, and other numbers are
 * refused. Both readers fetch fields through typed helpers whose messages carry the position in
 * the text. Version 1 projects are all read first, then given numbered ids, and their inline SSH
 * addresses are gathered into shared hosts. Only parse_project_catalog validates the finished
 * catalog.
 */
#include <fmt/format.h>

#include <toml++/toml.h>
#include <map>
#include <tuple>
#include <unordered_set>

#include "projects/catalog.h"
#include "projects/text_rules.h"
#include "toml_fields/toml_fields.h"

namespace velbrin::projects {
namespace ce = catalog_error;

namespace {

using TomlError = std::string;
// The field helpers fail with plain text, which the code that calls them later wraps in ce::Toml.
template <class T>
using TomlResult = expected<T, TomlError>;

// Scalars are shown with their value, so a port written as "22" is reported as string "22", which
// tells the reader that the quotes are the problem.
std::string describe(const toml::node& node) {
  if (auto s = node.as_string()) return fmt::format("string \"{}\"", s->get());
  if (auto i = node.as_integer()) return fmt::format("integer `{}`", i->get());
  if (auto f = node.as_floating_point()) return fmt::format("float `{}`", f->get());
  if (auto b = node.as_boolean()) return fmt::format("boolean `{}`", b->get());
  if (node.is_array()) return "array";
  if (node.is_table()) return "table";
  // Only date, time and date-time nodes get this far, and they share one word.
  return "datetime";
}

TomlError at(const toml::node& node, std::string message) {
  const auto& where = node.source().begin;
  // toml++ counts lines from 1 and uses 0 for a node without a known position, so no position is
  // added then.
  if (where.line == 0) return message;
  return fmt::format("{} at line {} column {}", message, where.line, where.column);
}

TomlError invalid_type(const toml::node& node, std::string_view expected) {
  return at(node, fmt::format("invalid type: {}, expected {}", describe(node), expected));
}

// A key of a table: absent, or a string.
TomlResult<std::optional<std::string>> optional_string(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (!node) return std::nullopt;
  if (auto s = node->as_string()) return std::optional(s->get());
  return fail(invalid_type(*node, "a string"));
}

TomlResult<std::string> required_string(const toml::table& table, std::string_view key) {
  auto value = optional_string(table, key);
  if (!value) return fail(value.error());
  // The outer result holds a type error, the inner optional an absent key. An absent key has no
  // node of its own, so the message points at the table.
  if (!*value) return fail(at(table, fmt::format("missing field `{}`", key)));
  return std::move(**value);
}

TomlResult<std::optional<std::int64_t>> optional_integer(const toml::table& table, std::string_view key,
                                                         std::int64_t max, std::string_view type_name) {
  const toml::node* node = table.get(key);
  if (!node) return std::nullopt;
  auto i = node->as_integer();
  if (!i) return fail(invalid_type(*node, type_name));
  // Zero and max are both allowed; type_name only shapes the message. A port of 70000 gives
  // "invalid value: integer `70000`, expected u16" and the position.
  if (i->get() < 0 || i->get() > max) {
    return fail(at(*node, fmt::format("invalid value: integer `{}`, expected {}", i->get(), type_name)));
  }
  return std::optional(i->get());
}

TomlResult<std::optional<std::uint16_t>> optional_port(const toml::table& table) {
  // The bound makes the cast below lossless. 0 passes here; read_v2_host turns it down with an
  // error that names the host.
  auto port = optional_integer(table, "port", 65535, "u16");
  if (!port) return fail(port.error());
  if (!*port) return std::nullopt;
  return std::optional(static_cast<std::uint16_t>(**port));
}

// The tables of a root array ("ssh_host", "project"); absent means none.
TomlResult<std::vector<const toml::table*>> root_tables(const toml::table& root, std::string_view key,
                                                        std::string_view record) {
  // These point into root, so the parsed document must outlive the list.
  std::vector<const toml::table*> tables;
  const toml::node* node = root.get(key);
  if (!node) return tables;
  const toml::array* array = node->as_array();
  // A single [project] table instead of [[project]] ends here, with "invalid type: table, expected
  // a sequence".
  if (!array) return fail(invalid_type(*node, "a sequence"));
  for (const auto& element : *array) {
    const toml::table* table = element.as_table();
    if (!table) return fail(invalid_type(element, fmt::format("struct {}", record)));
    tables.push_back(table);
  }
  return tables;
}

// Reads every key before judging how they fit together, so a key of the wrong type is reported
// ahead of a bad combination.
expected<CatalogHost, CatalogError> read_v2_host(const toml::table& table) {
  auto id = required_string(table, "id");
  if (!id) return fail(ce::Toml{id.error()});
  auto name = required_string(table, "name");
  if (!name) return fail(ce::Toml{name.error()});
  auto alias = optional_string(table, "ssh_alias");
  if (!alias) return fail(ce::Toml{alias.error()});
  auto hostname = optional_string(table, "hostname");
  if (!hostname) return fail(ce::Toml{hostname.error()});
  auto user = optional_string(table, "user");
  if (!user) return fail(ce::Toml{user.error()});
  auto port = optional_port(table);
  if (!port) return fail(ce::Toml{port.error()});

  // A blank text counts as absent.
  auto present = [](const std::optional<std::string>& s) { return s && !is_blank(*s); };
  if (*port && **port == 0) return fail(ce::InvalidHostConnection{*id});
  // One form must be present and the other wholly absent. A hostname without a user, or an alias
  // beside a user, matches neither test and falls through to the error.
  if (present(*alias) && !present(*hostname) && !present(*user)) {
    return CatalogHost{*id, *name, connection::Alias{**alias, *port}};
  }
  if (!present(*alias) && present(*hostname) && present(*user)) {
    return CatalogHost{*id, *name, connection::Direct{**hostname, **user, *port}};
  }
  return fail(ce::InvalidHostConnection{*id});
}

expected<CatalogProject, CatalogError> read_v2_project(const toml::table& table) {
  auto id = required_string(table, "id");
  if (!id) return fail(ce::Toml{id.error()});
  auto name = required_string(table, "name");
  if (!name) return fail(ce::Toml{name.error()});
  auto path = required_string(table, "path");
  if (!path) return fail(ce::Toml{path.error()});
  auto target = required_string(table, "target");
  if (!target) return fail(ce::Toml{target.error()});
  auto distro = optional_string(table, "distro");
  if (!distro) return fail(ce::Toml{distro.error()});
  auto host_id = optional_string(table, "host_id");
  if (!host_id) return fail(ce::Toml{host_id.error()});

  // The key a target needs must hold a non-blank text; a key it does not use must be missing.
  auto usable = [](const std::optional<std::string>& s) { return s && !is_blank(*s); };
  // An empty text in an unused key still counts as present: target "local" with distro = "" is
  // refused, whereas a host's blank keys are ignored.
  if (*target == "local" && !*distro && !*host_id)
    return CatalogProject{catalog_target::Local{}, *id, *name, *path};
  if (*target == "wsl" && usable(*distro) && !*host_id) {
    return CatalogProject{catalog_target::Wsl{**distro}, *id, *name, *path};
  }
  if (*target == "ssh" && usable(*host_id) && !*distro) {
    return CatalogProject{catalog_target::Ssh{**host_id}, *id, *name, *path};
  }
  // An unknown target name also ends here, reported with the project's id and without a position
  // in the text.
  return fail(ce::InvalidProjectTarget{*id, *target});
}

expected<ProjectCatalog, CatalogError> read_v2(const toml::table& root) {
  ProjectCatalog catalog;
  catalog.source = CatalogSource::Version2;
  // The third argument is used only in the message for an array element that is not a table.
  auto hosts = root_tables(root, "ssh_host", "SshHostWire");
  if (!hosts) return fail(ce::Toml{hosts.error()});
  auto projects = root_tables(root, "project", "ProjectWire");
  if (!projects) return fail(ce::Toml{projects.error()});
  // Counted before any entry is read.
  if (auto counted = check_entry_counts(hosts->size(), projects->size()); !counted)
    return fail(counted.error());
  // Hosts are read before projects, so a broken host is reported first wherever it stands in the
  // file.
  for (const toml::table* table : *hosts) {
    auto host = read_v2_host(*table);
    if (!host) return fail(host.error());
    catalog.ssh_hosts.push_back(std::move(*host));
  }
  for (const toml::table* table : *projects) {
    auto project = read_v2_project(*table);
    if (!project) return fail(project.error());
    catalog.projects.push_back(std::move(*project));
  }
  return catalog;
}

// One project of a version 1 file with its inline target.
struct V1Project {
  std::string name;
  std::string path;
  std::string target;  // "local", "wsl" or "ssh"
  // Filled only for "wsl".
  std::string distro;
  // This, user and port are filled only for "ssh".
  std::string host;
  std::string user;
  std::optional<std::uint16_t> port;
};

TomlResult<V1Project> read_v1_project(const toml::table& table) {
  V1Project project;
  auto name = required_string(table, "name");
  if (!name) return fail(name.error());
  auto path = required_string(table, "path");
  if (!path) return fail(path.error());
  auto target = required_string(table, "target");
  if (!target) return fail(target.error());
  project.name = std::move(*name);
  project.path = std::move(*path);
  project.target = std::move(*target);
  // Only the keys the target needs are looked at: a stray distro in a local project is ignored
  // here, while read_v2_project refuses it.
  if (project.target == "wsl") {
    auto distro = required_string(table, "distro");
    if (!distro) return fail(distro.error());
    project.distro = std::move(*distro);
  } else if (project.target == "ssh") {
    auto host = required_string(table, "host");
    if (!host) return fail(host.error());
    // The key must exist but may be blank; read_v1 takes a blank user to mean that host is an SSH
    // alias.
    auto user = required_string(table, "user");
    if (!user) return fail(user.error());
    auto port = optional_port(table);
    if (!port) return fail(port.error());
    project.host = std::move(*host);
    project.user = std::move(*user);
    project.port = *port;
  } else if (project.target != "local") {
    return fail(at(
        table, fmt::format("unknown variant `{}`, expected one of `local`, `wsl`, `ssh`", project.target)));
  }
  return project;
}

expected<ProjectCatalog, CatalogError> read_v1(const toml::table& root) {
  auto tables = root_tables(root, "project", "Project");
  if (!tables) return fail(ce::Toml{tables.error()});
  // Each project may bring a host of its own.
  if (auto counted = check_entry_counts(0, tables->size()); !counted) return fail(counted.error());
  std::vector<V1Project> read;
  for (const toml::table* table : *tables) {
    auto project = read_v1_project(*table);
    if (!project) return fail(ce::Toml{project.error()});
    read.push_back(std::move(*project));
  }

  ProjectCatalog catalog;
  catalog.source = CatalogSource::Version1;
  // Maps host, user and port to the id given to that host, so projects with the same address share
  // one entry. The port is part of the key: the same host and user with no port and with port 22
  // make two hosts.
  std::map<std::tuple<std::string, std::string, std::optional<std::uint16_t>>, std::string> hosts;
  std::unordered_set<std::string> locations;
  std::uint64_t project_counter = 0;
  for (auto& v1 : read) {
    // Projects dropped below are counted too, so the id follows the position in the file.
    // migrate_catalog_document derives the same id from the table index and depends on this.
    ++project_counter;
    CatalogTarget target = catalog_target::Local{};
    if (v1.target == "wsl") {
      target = catalog_target::Wsl{v1.distro};
    } else if (v1.target == "ssh") {
      auto key = std::make_tuple(v1.host, v1.user, v1.port);
      auto found = hosts.find(key);
      if (found == hosts.end()) {
        // Taken before the new entry is added, so the first host gets 1 and becomes
        // "host-v1-0001".
        std::string id = numbered_id("host-v1-", hosts.size() + 1);
        SshConnection connection = is_blank(v1.user)
                                       ? SshConnection(connection::Alias{v1.host, v1.port})
                                       : SshConnection(connection::Direct{v1.host, v1.user, v1.port});
        catalog.ssh_hosts.push_back(CatalogHost{id, v1.host, std::move(connection)});
        found = hosts.emplace(key, id).first;
      }
      target = catalog_target::Ssh{found->second};
    }
    CatalogProject project{std::move(target), numbered_id("project-v1-", project_counter), std::move(v1.name),
                           std::move(v1.path)};
    // insert tells whether the location is new. When two projects share one, the first in the file
    // is kept and the later one is left out without an error.
    if (locations.insert(project_location_key(project)).second)
      catalog.projects.push_back(std::move(project));
  }
  return catalog;
}

}  // namespace

// Reads the text as version 1 whatever its version key says, and returns the catalog without
// calling validate_catalog.
expected<ProjectCatalog, CatalogError> read_v1_project_catalog(std::string_view text) {
  auto root = toml_fields::parse_toml_text(text);
  if (!root) return fail(ce::Toml{root.error()});
  return read_v1(*root);
}

expected<ProjectCatalog, CatalogError> parse_project_catalog(std::string_view text) {
  // Blank text is no error: it gives the default catalog, with version 2, source Empty and no
  // entries.
  if (is_blank(text)) return ProjectCatalog{};
  auto root = toml_fields::parse_toml_text(text);
  if (!root) return fail(ce::Toml{root.error()});
  // The bound is the largest 32-bit value, so the cast for UnsupportedVersion loses nothing. A
  // version of -1 or "2" in quotes fails here as a Toml error.
  auto version = optional_integer(*root, "version", 4294967295LL, "u32");
  if (!version) return fail(ce::Toml{version.error()});
  expected<ProjectCatalog, CatalogError> catalog = ProjectCatalog{};
  // Version 1 is recognised by the missing key alone: a text that says version = 1 gets
  // UnsupportedVersion, just as version = 3 does.
  if (!*version) {
    catalog = read_v1(*root);
  } else if (**version == 2) {
    catalog = read_v2(*root);
  } else {
    return fail(ce::UnsupportedVersion{static_cast<std::uint32_t>(**version)});
  }
  if (!catalog) return catalog;
  // Catalogs from both readers pass through here, so a converted version 1 file must meet the same
  // rules as a version 2 file.
  if (auto valid = validate_catalog(*catalog); !valid) return fail(valid.error());
  return catalog;
}

}  // namespace velbrin::projects
