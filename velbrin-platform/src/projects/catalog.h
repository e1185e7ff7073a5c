#pragma once

// The project catalog of projects.toml: SSH hosts and projects, read from version 1 or 2,
// validated as a whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace velbrin::projects {

namespace connection {
struct Alias {
  std::string ssh_alias;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Alias&, const Alias&) = default;
};
struct Direct {
  std::string hostname;
  std::string user;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Direct&, const Direct&) = default;
};
}  // namespace connection
using SshConnection = std::variant<connection::Alias, connection::Direct>;

struct CatalogHost {
  std::string id;
  std::string name;
  SshConnection connection;
  friend bool operator==(const CatalogHost&, const CatalogHost&) = default;
};

namespace catalog_target {
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Wsl {
  std::string distro;
  friend bool operator==(const Wsl&, const Wsl&) = default;
};
struct Ssh {
  std::string host_id;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
}  // namespace catalog_target
using CatalogTarget = std::variant<catalog_target::Local, catalog_target::Wsl, catalog_target::Ssh>;

struct CatalogProject {
  CatalogTarget target;
  std::string id;
  std::string name;
  std::string path;
  friend bool operator==(const CatalogProject&, const CatalogProject&) = default;
};

enum class CatalogSource { Empty, Version1, Version2 };

// Far more than anyone lists by hand; each entry costs the program memory in every list that
// shows it, so a file past either bound is refused whole instead of loaded in part.
inline constexpr std::size_t kMaxCatalogHosts = 1000;
inline constexpr std::size_t kMaxCatalogProjects = 5000;

struct ProjectCatalog {
  std::vector<CatalogHost> ssh_hosts;
  std::vector<CatalogProject> projects;
  std::uint32_t version = 2;
  CatalogSource source = CatalogSource::Empty;
  friend bool operator==(const ProjectCatalog&, const ProjectCatalog&) = default;
};

namespace catalog_error {
struct Toml {
  std::string message;  // the TOML reader's own text
  friend bool operator==(const Toml&, const Toml&) = default;
};
struct UnsupportedVersion {
  std::uint32_t version = 0;
  friend bool operator==(const UnsupportedVersion&, const UnsupportedVersion&) = default;
};
struct EmptyId {
  std::string kind;  // "SSH host" or "project"
  friend bool operator==(const EmptyId&, const EmptyId&) = default;
};
struct EmptyField {
  std::string field;  // "SSH host name", "project name" or "project path"
  friend bool operator==(const EmptyField&, const EmptyField&) = default;
};
struct DuplicateHostId {
  std::string id;
  friend bool operator==(const DuplicateHostId&, const DuplicateHostId&) = default;
};
struct DuplicateProjectId {
  std::string id;
  friend bool operator==(const DuplicateProjectId&, const DuplicateProjectId&) = default;
};
struct InvalidHostConnection {
  std::string id;
  friend bool operator==(const InvalidHostConnection&, const InvalidHostConnection&) = default;
};
struct InvalidProjectTarget {
  std::string project_id;
  std::string target;
  friend bool operator==(const InvalidProjectTarget&, const InvalidProjectTarget&) = default;
};
struct DanglingHost {
  std::string project_id;
  std::string host_id;
  friend bool operator==(const DanglingHost&, const DanglingHost&) = default;
};
struct DuplicateLocation {
  std::string first;
  std::string second;
  friend bool operator==(const DuplicateLocation&, const DuplicateLocation&) = default;
};
struct TooManyEntries {
  std::string kind;  // "SSH hosts" or "projects"
  std::size_t limit = 0;
  friend bool operator==(const TooManyEntries&, const TooManyEntries&) = default;
};
// A host, user, alias or distribution name that would reach an ssh or wsl command line as an
// option.
struct OptionLikeValue {
  std::string field;
  std::string owner_id;
  friend bool operator==(const OptionLikeValue&, const OptionLikeValue&) = default;
};
}  // namespace catalog_error

using CatalogError =
    std::variant<catalog_error::Toml, catalog_error::UnsupportedVersion, catalog_error::EmptyId,
                 catalog_error::EmptyField, catalog_error::DuplicateHostId, catalog_error::DuplicateProjectId,
                 catalog_error::InvalidHostConnection, catalog_error::InvalidProjectTarget,
                 catalog_error::DanglingHost, catalog_error::DuplicateLocation, catalog_error::TooManyEntries,
                 catalog_error::OptionLikeValue>;

std::string catalog_error_text(const CatalogError& error);

// Returns the first broken rule: version, the number of entries, then hosts in order, then
// projects in order.
expected<void, CatalogError> validate_catalog(const ProjectCatalog& catalog);

// Refuses more hosts or projects than the catalog holds.
expected<void, CatalogError> check_entry_counts(std::size_t hosts, std::size_t projects);

// Reads a version 1 or 2 text (blank: the empty catalog) and validates it.
expected<ProjectCatalog, CatalogError> parse_project_catalog(std::string_view text);

// A text without a "version" key: projects with inline targets, hosts made from them.
expected<ProjectCatalog, CatalogError> read_v1_project_catalog(std::string_view text);

// Where a project lives: "local|", "wsl|<distro>|" or "ssh|<host id>|" and the normalised path.
std::string project_location_key(const CatalogProject& project);

// Slash normalisation: empty pieces dropped, one leading "/" kept.
std::string normalize_posix_path(std::string_view path);

// "<prefix><n>" with n zero-padded to at least four digits.
std::string numbered_id(std::string_view prefix, std::uint64_t n);

}  // namespace velbrin::projects
