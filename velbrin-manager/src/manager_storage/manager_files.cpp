/*
 * Binds the generic JSON file helpers to the two Manager record types, choosing reader, writer and
 * write mode for each. Size limits, file checks and atomic storing all come from those helpers, so
 * these functions add no checks of their own.
 */
#include "manager_storage/manager_files.h"

#include "ledger/workspace_json.h"

namespace velbrin::manager {

using manager_json::JsonWriter;

StorageResult<> write_manager_record(const std::filesystem::path& target, const WorkspaceSnapshot& record,
                                     WriteMode mode) {
  return write_manager_json_file(
      target, [&](JsonWriter& writer) { return write_workspace_snapshot(writer, record); }, mode);
}

StorageResult<WorkspaceSnapshot> read_manager_record_file(const std::filesystem::path& path) {
  return read_manager_json_file<WorkspaceSnapshot>(path, &read_workspace_snapshot);
}

// Takes the same reader as `read_manager_record_file`, so bytes held by the load memo are accepted
// or refused by the same rules.
StorageResult<WorkspaceSnapshot> parse_manager_record(std::string_view bytes) {
  return parse_manager_json<WorkspaceSnapshot>(bytes, &read_workspace_snapshot);
}

StorageResult<> write_manager_registration_file(const std::filesystem::path& target,
                                                const HomeAnchor& anchor) {
  return write_manager_json_file(
      target, [&](JsonWriter& writer) { return manager_json::Json<HomeAnchor>::write(writer, anchor); },
      WriteMode::create_new);
}

StorageResult<HomeAnchor> read_manager_registration_file(const std::filesystem::path& path) {
  return read_manager_json_file<HomeAnchor>(path, &read_home_anchor);
}

}  // namespace velbrin::manager
