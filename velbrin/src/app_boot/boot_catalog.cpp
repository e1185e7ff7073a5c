/*
 * Picks the project catalog from the first candidate that both loads and indexes, and derives the
 * project entries and the store migration from a catalog. A candidate that fails is logged and the
 * search goes on, so a broken file leads to an empty catalog with a problem text rather than a
 * failed boot. The index is not kept with the catalog: the later functions build it again when
 * they need it.
 */
#include "app_boot/boot_catalog.h"

#include <system_error>

#include "base/log.h"
#include "diagnostics/panic.h"
#include "projects/catalog_store.h"
#include "projects/project_groups.h"
#include "stores/launch_config.h"
#include "stores/recent_sessions.h"

namespace velbrin::app_boot {
namespace {

// The error_code overload keeps a failed query from throwing. An error counts as nothing there, so
// such a candidate is passed over without a log line.
bool something_exists_at(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status);
}

expected<projects::ProjectCatalog, projects::CatalogStoreError> load_and_index(
    const std::filesystem::path& path) {
  auto loaded = projects::load_project_catalog(path);
  if (!loaded) return fail(loaded.error());
  // The index serves only as a check here and is dropped; the catalog itself is returned.
  if (auto indexed = projects::index_catalog(loaded->catalog); !indexed) {
    return fail(projects::store_error::Catalog{indexed.error()});
  }
  return std::move(loaded->catalog);
}

}  // namespace

BootCatalog load_boot_catalog(const std::vector<std::filesystem::path>& candidates) {
  std::optional<std::string> problem;
  for (const std::filesystem::path& candidate : candidates) {
    if (!something_exists_at(candidate)) continue;
    auto catalog = load_and_index(candidate);
    if (!catalog) {
      const std::string reason = projects::catalog_store_error_text(catalog.error());
      log::info(log::kApp, "failed to parse {}: {}", candidate.string(), reason);
      // Each failure is logged, but the first is the one kept. If the first file is broken and the
      // second loads, the problem is dropped; if both are broken, it names the first.
      if (!problem) problem = candidate.string() + ": " + reason + "; no projects loaded";
      continue;
    }
    log::info(log::kApp, "loaded {} project(s) from {}", catalog->projects.size(), candidate.string());
    return BootCatalog{std::move(*catalog), candidate, std::nullopt};
  }
  if (problem) {
    log::info(log::kApp, "projects.toml could not be loaded; project view will be empty");
  } else {
    log::info(log::kApp, "no projects.toml found; project view will be empty");
  }
  auto empty = projects::parse_project_catalog("");
  if (!empty) diagnostics::panic("the empty project catalog is valid");
  return BootCatalog{std::move(*empty), std::nullopt, std::move(problem)};
}

void reconcile_catalog_stores(const std::optional<std::filesystem::path>& recent_launch_store,
                              const std::optional<std::filesystem::path>& launch_config_store,
                              const projects::ProjectCatalog& catalog) {
  // Needs just the project list, so it does not wait for the index.
  stores::fill_recent_launch_project_ids(recent_launch_store, catalog.projects);
  // Only validated catalogs reach here, so indexing cannot fail.
  if (auto index = projects::index_catalog(catalog)) {
    stores::migrate_launch_default_keys(stores::LaunchConfigStore{launch_config_store}, *index);
  }
}

// A failed index and a catalog without projects both give an empty list, so callers cannot tell
// them apart.
std::vector<projects::CatalogProjectEntry> project_entries(const projects::ProjectCatalog& catalog) {
  return projects::index_catalog(catalog).value_or(std::vector<projects::CatalogProjectEntry>{});
}

}  // namespace velbrin::app_boot
