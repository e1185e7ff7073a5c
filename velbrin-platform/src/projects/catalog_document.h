#pragma once

// In-place edits of projects.toml: only the version, the "ssh_host" and "project" tables and
// the keys the program owns inside them change; everything else keeps its text.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "projects/catalog.h"
#include "toml_edit/toml_document.h"

namespace velbrin::projects {

// Makes the document say exactly what the catalog says.
expected<void, std::string> write_catalog_document(toml_edit::TomlDocument& document,
                                                   const ProjectCatalog& catalog);

// Rewrites the project tables of a version 1 document (read as `catalog`) into version 2 form
// and replaces its host tables.
expected<void, std::string> migrate_catalog_document(toml_edit::TomlDocument& document,
                                                     const ProjectCatalog& catalog);

// The number of tables in the root array of tables under `key` (none when the key is missing);
// fails when the key holds anything else.
expected<std::size_t, std::string> catalog_table_array(const toml_edit::TomlDocument& document,
                                                       std::string_view key);

void write_host_table(toml_edit::TomlDocument& document, const toml_edit::TableRef& table,
                      const CatalogHost& host);
void write_project_table(toml_edit::TomlDocument& document, const toml_edit::TableRef& table,
                         const CatalogProject& project);

}  // namespace velbrin::projects
