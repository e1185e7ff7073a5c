/*
 * Reads and writes registry entries in two JSON forms. read_registry_entry parses the text once,
 * tries the one-field index on a copy, then falls back to the full workspace record on the
 * untouched value. read_home_index and write_registry_index deal with the index form alone,
 * through the same codec.
 */
#include "manager_storage/registry_entry.h"

#include "ledger/workspace_json.h"
#include "manager_json/json_record.h"
#include "manager_storage/manager_file_io.h"

namespace velbrin::manager_json {

using manager::HomeIndex;

namespace {
constexpr FieldDef<HomeIndex> kFields[] = {field<&HomeIndex::manager_directory>("manager_directory")};
constexpr RecordDef<HomeIndex> kDef{"struct HomeIndex", "struct HomeIndex with 1 element", "struct HomeIndex",
                                    UnknownKeys::reject, kFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(HomeIndex, kDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Values the index form refuses by their shape alone; a whole record is never copied for it.
bool may_be_index(const Value& value) {
  // The index has a single field, so an array of any other length cannot be one.
  if (const ValueArray* array = value.array()) return array->size() == 1;
  if (const ValueObject* object = value.object()) {
    for (const auto& [key, member] : *object)
      if (key != "manager_directory") return false;
  }
  // An empty object and plain scalars also get here; the codec then decides on them.
  return true;
}

}  // namespace

ReadResult<RegistryEntry> read_registry_entry(std::string_view bytes) {
  TextReader reader(bytes);
  auto value = reader.read_value();
  if (!value) return fail(std::move(value.error()));
  RegistryEntry entry;
  // The index attempt may consume parts of the value, so it works on a copy.
  std::optional<HomeIndex> index;
  if (may_be_index(*value)) {
    Value copy = *value;
    if (auto read = Json<HomeIndex>::read_content(copy)) index = std::move(*read);
  }
  if (index) {
    entry = std::move(*index);
  } else if (auto record = read_workspace_snapshot_content(*value)) {
    // The record is held by pointer, so the variant stays small when it carries an index.
    entry = std::make_unique<WorkspaceSnapshot>(std::move(*record));
  } else {
    return fail(custom_error("data did not match any variant of untagged enum RegistryEntry"));
  }
  // Trailing text is checked last, so a value of neither form reports the variant error even when
  // more text follows it.
  if (auto end = reader.finish(); !end) return fail(std::move(end.error()));
  return entry;
}

ReadResult<HomeIndex> read_home_index(std::string_view bytes) { return read_document<HomeIndex>(bytes); }

StorageResult<> write_registry_index(const std::filesystem::path& target, const HomeLocation& location) {
  return write_manager_json_file(
      target, [&](JsonWriter& writer) { return Json<HomeIndex>::write(writer, HomeIndex{location}); },
      {WriteMode::create_new, {}});
}

}  // namespace velbrin::manager
