/*
 * Checks a whole project catalog against the rules it must meet and turns each refusal into text.
 * validate_catalog walks the hosts first and the projects second, because a project's SSH target
 * is looked up among the host ids gathered before. It stops at the first broken rule, so the order
 * of the checks decides which error is reported. Two projects clash when project_location_key
 * gives both the same text, built from the target and a path with its separators tidied. Paths are
 * compared as text only, without looking at the disk.
 */
#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "projects/catalog.h"
#include "projects/text_rules.h"

namespace velbrin::projects {
namespace ce = catalog_error;

// Each branch returns and the chain has no fallback, so an alternative added to CatalogError needs
// a branch of its own here.
std::string catalog_error_text(const CatalogError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ce::Toml>) return "invalid projects.toml: " + e.message;
        if constexpr (std::is_same_v<E, ce::UnsupportedVersion>) {
          return fmt::format("unsupported projects.toml version {}", e.version);
        }
        if constexpr (std::is_same_v<E, ce::EmptyId>) return e.kind + " ID must not be empty";
        if constexpr (std::is_same_v<E, ce::EmptyField>) return e.field + " must not be empty";
        if constexpr (std::is_same_v<E, ce::DuplicateHostId>) return "duplicate SSH host ID '" + e.id + "'";
        if constexpr (std::is_same_v<E, ce::DuplicateProjectId>) return "duplicate project ID '" + e.id + "'";
        if constexpr (std::is_same_v<E, ce::InvalidHostConnection>) {
          return "SSH host '" + e.id + "' has an invalid connection definition";
        }
        if constexpr (std::is_same_v<E, ce::InvalidProjectTarget>) {
          return "project '" + e.project_id + "' has invalid target '" + e.target + "'";
        }
        if constexpr (std::is_same_v<E, ce::DanglingHost>) {
          return "project '" + e.project_id + "' references missing SSH host '" + e.host_id + "'";
        }
        if constexpr (std::is_same_v<E, ce::DuplicateLocation>) {
          return "projects '" + e.first + "' and '" + e.second + "' resolve to the same location";
        }
        if constexpr (std::is_same_v<E, ce::TooManyEntries>) {
          return fmt::format("projects.toml lists more than {} {}", e.limit, e.kind);
        }
        if constexpr (std::is_same_v<E, ce::OptionLikeValue>) {
          return e.field + " of '" + e.owner_id + "' must not start with '-'";
        }
      },
      error);
}

namespace {

// Such a value would be read by ssh or wsl as an option.
bool option_like(std::string_view value) {
  // Trimming first means ' -v' is caught as well as '-v'.
  return trim_unicode_white_space(value, MalformedUtf8::not_white_space).starts_with('-');
}

// An absent port is accepted and an explicit 0 is refused; the 16-bit type already caps the value
// at 65535.
bool valid_port(const std::optional<std::uint16_t>& port) { return !port || *port != 0; }

// The blank and port tests come before the dash tests, so a host with both faults is reported as
// InvalidHostConnection. The errors name the host by its id, which the caller has checked by then.
expected<void, CatalogError> check_connection(const CatalogHost& host) {
  if (const auto* alias = std::get_if<connection::Alias>(&host.connection)) {
    if (is_blank(alias->ssh_alias) || !valid_port(alias->port))
      return fail(ce::InvalidHostConnection{host.id});
    if (option_like(alias->ssh_alias)) return fail(ce::OptionLikeValue{"SSH alias", host.id});
    return {};
  }
  // std::get throws when the variant holds something else, so a third connection kind would need
  // its own branch above this line.
  const auto& direct = std::get<connection::Direct>(host.connection);
  if (is_blank(direct.hostname) || is_blank(direct.user) || !valid_port(direct.port)) {
    return fail(ce::InvalidHostConnection{host.id});
  }
  if (option_like(direct.hostname)) return fail(ce::OptionLikeValue{"SSH hostname", host.id});
  if (option_like(direct.user)) return fail(ce::OptionLikeValue{"SSH user", host.id});
  return {};
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only the shapes that cannot be an ordinary Linux path count as Windows paths: a drive
// letter and colon, or a UNC prefix. A backslash alone is a legal Linux file-name character.
bool has_windows_shape(std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return true;
  // Two forward slashes count as a UNC prefix too, so '//srv/share' is taken as a Windows path
  // while '/srv' is not.
  return path.size() >= 2 && ((path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\'));
}

// Gives equal Windows paths one spelling: slashes become backslashes, runs shrink to one and
// trailing ones go, so 'C:/work//app/' becomes 'C:\work\app'. Letter case and '..' parts stay as
// they are.
std::string normalize_windows_path(std::string_view original) {
  std::string path(original);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  // The prefix must be noted here because the skip below drops all leading backslashes; it is put
  // back when out is built.
  const bool unc = path.size() > 1 && path[0] == '\\' && path[1] == '\\';
  const bool rooted = !path.empty() && path[0] == '\\';
  std::string rest;
  std::size_t i = 0;
  while (i < path.size() && path[i] == '\\') ++i;
  for (; i < path.size(); ++i) {
    if (path[i] == '\\' && !rest.empty() && rest.back() == '\\') continue;
    rest += path[i];
  }
  std::string out = unc ? "\\\\" : (rooted ? "\\" : "");
  out += rest;
  // A drive root such as 'C:\' is three characters long and keeps its backslash, since 'C:' alone
  // means the current folder on that drive.
  const std::size_t keep = unc ? 4 : 3;
  while (out.size() > keep && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

// Joins the non-empty parts with single slashes and keeps a leading one: '/a//b/' becomes '/a/b',
// '//' becomes '/' and an empty path stays empty. A '.' or '..' part is kept as text, so 'a/./b'
// and 'a/b' differ.
std::string normalize_posix_path(std::string_view path) {
  std::string out = path.starts_with('/') ? "/" : "";
  bool first = true;
  std::size_t start = 0;
  // When start equals the size the part is empty and nothing is added; end + 1 then passes the
  // size and ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!first) out += '/';
      out.append(path.substr(start, end - start));
      first = false;
    }
    start = end + 1;
  }
  return out;
}

// Equal keys mean the same place. The kind and the distro or host id come first, so '/srv/app' on
// host h1 gives 'ssh|h1|/srv/app' and differs from the local 'local|/srv/app'.
std::string project_location_key(const CatalogProject& project) {
  return std::visit(
      [&](const auto& t) -> std::string {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, catalog_target::Local>) {
          // The Windows shape is tested for local projects alone; WSL and SSH paths are normalized
          // as POSIX whatever they look like.
          return "local|" + (has_windows_shape(project.path) ? normalize_windows_path(project.path)
                                                             : normalize_posix_path(project.path));
        } else if constexpr (std::is_same_v<T, catalog_target::Wsl>) {
          return "wsl|" + t.distro + "|" + normalize_posix_path(project.path);
        } else {
          return "ssh|" + t.host_id + "|" + normalize_posix_path(project.path);
        }
      },
      project.target);
}

// Four digits are a minimum width: with prefix 'p', 7 gives 'p0007' and 12345 gives 'p12345'.
std::string numbered_id(std::string_view prefix, std::uint64_t n) {
  return fmt::format("{}{:04}", prefix, n);
}

// A count equal to the limit passes. When both counts are over, the error names the hosts.
expected<void, CatalogError> check_entry_counts(std::size_t hosts, std::size_t projects) {
  if (hosts > kMaxCatalogHosts) return fail(ce::TooManyEntries{"SSH hosts", kMaxCatalogHosts});
  if (projects > kMaxCatalogProjects) return fail(ce::TooManyEntries{"projects", kMaxCatalogProjects});
  return {};
}

expected<void, CatalogError> validate_catalog(const ProjectCatalog& catalog) {
  if (catalog.version != 2) return fail(ce::UnsupportedVersion{catalog.version});
  if (auto counted = check_entry_counts(catalog.ssh_hosts.size(), catalog.projects.size()); !counted)
    return counted;
  // The sets hold views into the catalog's own strings, so the catalog must stay unchanged while
  // this runs.
  std::unordered_set<std::string_view> host_ids;
  for (const auto& host : catalog.ssh_hosts) {
    if (is_blank(host.id)) return fail(ce::EmptyId{"SSH host"});
    if (is_blank(host.name)) return fail(ce::EmptyField{"SSH host name"});
    if (!host_ids.insert(host.id).second) return fail(ce::DuplicateHostId{host.id});
    if (auto checked = check_connection(host); !checked) return checked;
  }
  std::unordered_set<std::string_view> project_ids;
  // The keys are owned strings because project_location_key returns a temporary; the values are
  // views of project ids.
  std::unordered_map<std::string, std::string_view> locations;
  for (const auto& project : catalog.projects) {
    if (is_blank(project.id)) return fail(ce::EmptyId{"project"});
    if (is_blank(project.name)) return fail(ce::EmptyField{"project name"});
    if (is_blank(project.path)) return fail(ce::EmptyField{"project path"});
    if (!project_ids.insert(project.id).second) return fail(ce::DuplicateProjectId{project.id});
    // A blank host id needs no test of its own: the host loop refused blank ids, so the set cannot
    // contain one.
    if (const auto* ssh = std::get_if<catalog_target::Ssh>(&project.target);
        ssh && !host_ids.contains(ssh->host_id)) {
      return fail(ce::DanglingHost{project.id, ssh->host_id});
    }
    if (const auto* wsl = std::get_if<catalog_target::Wsl>(&project.target);
        wsl && option_like(wsl->distro)) {
      return fail(ce::OptionLikeValue{"WSL distribution", project.id});
    }
    // try_emplace leaves an existing entry alone, so place->second is still the earlier project.
    // If p1 and p2 share a place, the error has p1 as first and p2 as second.
    auto [place, inserted] = locations.try_emplace(project_location_key(project), project.id);
    if (!inserted) return fail(ce::DuplicateLocation{std::string(place->second), project.id});
  }
  return {};
}

}  // namespace velbrin::projects
