/*
 * Builds JSON values from records by wrapping their fields in small helpers and passing each
 * object through one sorting step. Lists keep the order of their input, and an empty list gives an
 * empty array.
 */
#include "manager_read/json_values.h"

#include "base/utf8.h"
#include "manager_read/read_document.h"
#include "small_readers/manager_values.h"

namespace velbrin::manager {

using manager_json::Value;
using manager_json::ValueArray;
using manager_json::ValueObject;

namespace {

// Sorting here lets callers list members in any order without changing the result.
Value sorted(ValueObject members) {
  Value value{std::move(members)};
  sort_object_keys(value);
  return value;
}

Value text(std::string_view s) { return Value{std::string(s)}; }
Value number(std::uint64_t n) { return Value{n}; }

}  // namespace

Value json_value_run_ref(const RunRef& run) {
  return sorted({{"run_id", text(run.run_id)},
                 {"task_revision", number(run.task_revision)},
                 {"launch_id", text(run.launch_id)}});
}

// The bytes are checked before a value is made, so a path that is not UTF-8 becomes an error for
// the caller to map.
expected<Value, std::string> json_value_path(const std::filesystem::path& path) {
  if (!is_valid_utf8(path.native())) return fail(std::string("path contains invalid UTF-8 characters"));
  return text(path.native());
}

// A record without a hash keeps its "hash" key with a default value, so the six keys are the same
// for every record.
Value json_value_source_record(const SourceRecord& record) {
  return sorted({{"id", text(record.id)},
                 {"root", number(record.root)},
                 {"path", text(record.path)},
                 {"state", text(small_readers::source_state_name(record.state))},
                 {"hash", record.hash ? text(*record.hash) : Value{}},
                 {"bytes", number(record.bytes)}});
}

Value preview_roots(const std::vector<SourceRoot>& roots) {
  ValueArray out;
  for (const SourceRoot& root : roots)
    out.push_back(sorted({{"kind", text(root.kind)}, {"path", text(root.path.native())}}));
  return Value{std::move(out)};
}

// Revision 3 imported at 500 becomes {"imported_at_ms":500,"revision":3}, although the revision is
// listed first.
Value version_summaries(const std::vector<ImportVersion>& versions) {
  ValueArray out;
  for (const ImportVersion& version : versions)
    out.push_back(
        sorted({{"revision", number(version.revision)}, {"imported_at_ms", number(version.imported_at_ms)}}));
  return Value{std::move(out)};
}

}  // namespace velbrin::manager
