/*
 * Reads and writes the JSON form of a workspace record and of its launch budget. Reading is driven
 * by the tables kFields and kDef, which fill a StoredWorkspace; settle then moves that into a
 * WorkspaceSnapshot and applies the version rules. The text and buffered-content paths share these
 * tables and differ only in the reader functions each codec calls. Writing does not use the
 * tables: write_workspace_snapshot emits the members one after another, so a change to the format
 * has to be made on both sides.
 */
#include "ledger/workspace_json.h"

#include <utility>

#include "ledger/ledger_json.h"
#include "manager_json/json_record.h"
#include "manager_records/home_location.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Names and kBudgetVariants belong together by position, so the two lists must keep the same
// order.
constexpr std::string_view kBudgetNames[] = {"unspecified", "limited"};

NativeLaunchBudget make_unspecified() { return launch_budget::Unspecified{}; }

// The unit variant has no payload and is made by a plain function. The newtype variant needs two
// readers, one for JSON text and one for buffered content, and both must accept the same unsigned
// number.
constexpr VariantDef<NativeLaunchBudget> kBudgetVariants[] = {
    {VariantShape::unit, nullptr, nullptr, &make_unspecified},
    {VariantShape::newtype,
     [](TextReader& reader) -> ReadResult<NativeLaunchBudget> {
       auto limit = Json<std::uint64_t>::read(reader);
       if (!limit) return fail(std::move(limit.error()));
       return launch_budget::Limited{*limit};
     },
     [](Value& value) -> ReadResult<NativeLaunchBudget> {
       auto limit = Json<std::uint64_t>::read_content(value);
       if (!limit) return fail(std::move(limit.error()));
       return launch_budget::Limited{*limit};
     },
     nullptr},
};
constexpr EnumDef<NativeLaunchBudget> kBudgetDef{kBudgetNames, kBudgetVariants};

// The record as read, before its version rules: a missing budget stays missing here.
struct StoredWorkspace {
  std::uint32_t version = 0;
  std::optional<CreationReceipt> creation_receipt;
  // Stays empty when the member is absent, which lets the version check tell a missing budget from
  // one explicitly written as unspecified.
  std::optional<NativeLaunchBudget> native_launch_budget;
  std::string id;
  ManagerSettings settings;
  std::uint64_t revision = 0;
  ManagerProjectMap projects;
  ManagerLedgerState ledger;
};

// A member that may be left out but is never null.
template <class T, ReadResult<T> (*Read)(TextReader&), ReadResult<T> (*ReadContent)(Value&)>
struct PresentCodec {
  static ReadResult<std::optional<T>> read(TextReader& reader) {
    auto value = Read(reader);
    if (!value) return fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }
  static ReadResult<std::optional<T>> read_content(Value& content) {
    auto value = ReadContent(content);
    if (!value) return fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }
  // Emits nothing yet reports success, so writing a record through kDef would silently lose this
  // member.
  static WriteResult write(JsonWriter&, const std::optional<T>&) { return {}; }  // written by hand
};

template <class T, ReadResult<T> (*Read)(TextReader&), ReadResult<T> (*ReadContent)(Value&)>
struct ReadOnlyCodec {
  // Pairs a text reader with a content reader under the codec interface, so that one field table
  // serves both ways of reading.
  static ReadResult<T> read(TextReader& reader) { return Read(reader); }
  static ReadResult<T> read_content(Value& value) { return ReadContent(value); }
  static WriteResult write(JsonWriter&, const T&) { return {}; }  // written by hand
};

using ReceiptCodec = PresentCodec<CreationReceipt, &read_creation_receipt, &read_creation_receipt_content>;
using BudgetCodec =
    PresentCodec<NativeLaunchBudget, &read_native_launch_budget_text, &read_native_launch_budget>;
using ProjectsCodec =
    ReadOnlyCodec<ManagerProjectMap, &read_manager_project_map, &read_manager_project_map_content>;
using LedgerCodec = ReadOnlyCodec<ManagerLedgerState, &read_ledger_snapshot, &read_ledger_content>;

constexpr FieldDef<StoredWorkspace> kFields[] = {
    field<&StoredWorkspace::version>("version"),
    field<&StoredWorkspace::creation_receipt, ReceiptCodec>("creation_receipt"),
    field<&StoredWorkspace::native_launch_budget, BudgetCodec>("native_launch_budget"),
    field<&StoredWorkspace::id, ManagerIdCodec>("id"),
    field<&StoredWorkspace::settings>("settings"),
    field<&StoredWorkspace::revision>("revision"),
    field<&StoredWorkspace::projects, ProjectsCodec>("projects"),
    field<&StoredWorkspace::ledger, LedgerCodec>("ledger"),
};
// A member not listed in kFields is refused. The 8 in the message is the number of entries in
// kFields and has to change along with it.
constexpr RecordDef<StoredWorkspace> kDef{"struct WorkspaceSnapshot",
                                          "struct WorkspaceSnapshot with 8 elements",
                                          "struct WorkspaceSnapshot", UnknownKeys::reject, kFields};

// The version and budget rules and the record validation, on the whole record; a broken rule
// is a reading error with the rule's sentence.
ReadResult<WorkspaceSnapshot> settle(StoredWorkspace&& stored) {
  // The large parts are moved, not copied, so stored is spent afterwards.
  WorkspaceSnapshot record;
  record.version = stored.version;
  record.creation_receipt = std::move(stored.creation_receipt);
  record.native_launch_budget = std::move(stored.native_launch_budget);
  record.id = std::move(stored.id);
  record.settings = std::move(stored.settings);
  record.revision = stored.revision;
  record.projects = std::move(stored.projects);
  record.ledger = std::move(stored.ledger);
  // The ledger reader rebuilt the state from these very decisions.
  auto checked = check_workspace_version_budget(std::move(record), LedgerOrigin::replayed);
  if (!checked) return fail(custom_error(manager_error_text(checked.error())));
  return std::move(*checked);
}

}  // namespace

ReadResult<NativeLaunchBudget> read_native_launch_budget_text(TextReader& reader) {
  return read_external_enum(reader, kBudgetDef);
}

ReadResult<NativeLaunchBudget> read_native_launch_budget(Value& value) {
  return read_external_enum_content(value, kBudgetDef);
}

// Writes one of two shapes: a limit of 5 gives {"limited":5}, and a budget without a limit gives
// the bare string "unspecified".
WriteResult write_native_launch_budget(JsonWriter& writer, const NativeLaunchBudget& budget) {
  if (const auto* limited = std::get_if<launch_budget::Limited>(&budget)) {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = writer.key("limited"); !r) return r;
    if (auto r = writer.unsigned_integer(limited->limit); !r) return r;
    return writer.end_object();
  }
  return writer.string("unspecified");
}

WriteResult write_workspace_snapshot(JsonWriter& writer, const WorkspaceSnapshot& record) {
  // Each step returns at the first writer error, so after a failure the output may end in the
  // middle of the object and must not be used.
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("version"); !r) return r;
  if (auto r = writer.unsigned_integer(record.version); !r) return r;
  if (record.creation_receipt) {
    if (auto r = writer.key("creation_receipt"); !r) return r;
    if (auto r = json_write_creation_receipt(writer, *record.creation_receipt); !r) return r;
  }
  // Leaving the budget out of a version 1 record loses nothing in a valid one, since validation
  // allows no limit there. From version 2 on the reader insists on the member, so an empty
  // optional is written as a default budget instead of being skipped.
  if (record.version >= 2) {
    if (auto r = writer.key("native_launch_budget"); !r) return r;
    if (auto r =
            write_native_launch_budget(writer, record.native_launch_budget.value_or(NativeLaunchBudget{}));
        !r)
      return r;
  }
  if (auto r = writer.key("id"); !r) return r;
  if (auto r = writer.string(record.id); !r) return r;
  // No key is written here for the settings, nor for the projects and the ledger below; those
  // helpers have to write their own member names.
  if (auto r = json_write_manager_settings(writer, record.settings); !r) return r;
  if (auto r = writer.key("revision"); !r) return r;
  if (auto r = writer.unsigned_integer(record.revision); !r) return r;
  if (auto r = json_write_manager_projects(writer, record.projects); !r) return r;
  if (auto r = write_ledger_member(writer, record.ledger); !r) return r;
  return writer.end_object();
}

ReadResult<WorkspaceSnapshot> read_workspace_snapshot(std::string_view bytes) {
  TextReader reader(bytes);
  auto stored = read_record(reader, kDef);
  if (!stored) return fail(std::move(stored.error()));
  auto record = settle(std::move(*stored));
  // Rule errors arise after parsing, without the reader's involvement, so they pass through
  // reader.fix before they are returned.
  if (!record) return fail(reader.fix(std::move(record.error())));
  // Comes last, so a broken rule inside the record is reported ahead of stray text behind it.
  if (auto end = reader.finish(); !end) return fail(std::move(end.error()));
  return record;
}

// Buffered content has no text reader behind it, so there is no error fix-up and no check for
// trailing text here.
ReadResult<WorkspaceSnapshot> read_workspace_snapshot_content(Value& value) {
  auto stored = read_record_content(value, kDef);
  if (!stored) return fail(std::move(stored.error()));
  return settle(std::move(*stored));
}

}  // namespace velbrin::manager
