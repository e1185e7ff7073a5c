#pragma once

// Records turned into generic JSON values, so that every caller assembling JSON as values writes
// them the same way. Objects come out with their members sorted by key.

#include <filesystem>

#include "manager_json/json_value.h"
#include "manager_records/context_records.h"
#include "manager_records/run_ref.h"

namespace velbrin::manager {

manager_json::Value json_value_run_ref(const RunRef& run);
// Fails with "path contains invalid UTF-8 characters".
expected<manager_json::Value, std::string> json_value_path(const std::filesystem::path& path);
manager_json::Value json_value_source_record(const SourceRecord& record);

// The roots of an import version as {"kind", "path"}, in order.
manager_json::Value preview_roots(const std::vector<SourceRoot>& roots);
// Every version as {"imported_at_ms", "revision"}, in version order.
manager_json::Value version_summaries(const std::vector<ImportVersion>& versions);

}  // namespace velbrin::manager
