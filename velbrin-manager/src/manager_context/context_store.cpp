/*
 * Keeps a project's imported context in two files that have to agree: a binding file beside the
 * manager record and a versioned JSON document under the workspace. A target is resolved first and
 * carries the expected binding and both opened folders, which loading and saving then work from.
 * Loading compares the stored binding with the expected one and validates the document before
 * handing it out. Saving runs the same validation, measures the output, rechecks the folders and
 * writes the binding of a new store before its document.
 */
#include "manager_context/context_store.h"

#include <algorithm>
#include <set>

#include "base/utf8.h"
#include "manager_context/source_path.h"
#include "manager_storage/manager_file_io.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/plan_documents.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {

namespace {

using Error = ProjectContextError;

constexpr std::string_view kStateFolder = ".velbrin";

// The record path is compared through same_path, while the ids, the version and the workspace
// identity have to be equal as stored.
bool binding_equals(const Binding& a, const Binding& b) {
  return a.version == b.version && a.manager_id == b.manager_id && a.project_id == b.project_id &&
         same_path(a.record_path, b.record_path) && a.directory == b.directory;
}

// Upper-case digits pass too, so two source ids that differ only in case count as distinct in the
// duplicate check.
bool is_hex64(std::string_view text) {
  return text.size() == 64 && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The root at index 0 has to be the project folder and later ones selected folders. The path must
// match the canonical name in its identity byte for byte, and it must be UTF-8 because it is
// stored as a JSON string.
bool valid_root(const SourceRoot& root, bool first) {
  return root.path.is_absolute() && is_valid_utf8(root.path.native()) &&
         root.path.native() == root.identity.canonical_at_claim &&
         root.kind == (first ? "project" : "selected");
}

// Besides judging the version, this adds each text hash it accepts to `referenced`, which the
// caller needs afterwards to find texts that no version uses.
bool valid_version(const ImportVersion& version, std::uint64_t revision, const ContextDocument& document,
                   std::set<std::string>& referenced) {
  // The caller passes the version's position plus one, so the first version must have revision 1
  // and revisions run without gaps.
  if (version.revision != revision || version.roots.empty() || version.roots.size() > kContextRootLimit ||
      version.sources.empty() || version.sources.size() > kVersionSourceLimit)
    return false;
  for (std::size_t i = 0; i < version.roots.size(); ++i)
    if (!valid_root(version.roots[i], i == 0)) return false;
  // Source ids need to be unique within one version only; the same id may return in a later
  // version.
  std::set<std::string> ids;
  std::uint64_t text_bytes = 0;
  for (const SourceRecord& source : version.sources) {
    // `root` is an index into this version's roots. Code that later indexes `roots` with it, such
    // as the execution context builder, relies on this bound.
    if (!is_hex64(source.id) || !ids.insert(source.id).second || !is_valid_source_path(source.path) ||
        source.root >= version.roots.size())
      return false;
    // A source that was not imported has no text, so a hash on it is an error. It adds nothing to
    // the text budget.
    if (source.state != SourceState::Imported) {
      if (source.hash) return false;
      continue;
    }
    if (!source.hash) return false;
    const auto text = document.contents.find(*source.hash);
    // The stored text is hashed again, so a text altered on disk no longer matches its key. The
    // per-source limit of 131,072 bytes lets four full sources reach the budget of 524,288
    // exactly.
    if (text == document.contents.end() || sha256_hex(text->second) != *source.hash ||
        source.bytes != text->second.size() || source.bytes > 131'072)
      return false;
    // Two sources that share one stored text are both counted, so the budget covers the sum over
    // sources and not the size of `contents`.
    text_bytes += source.bytes;
    referenced.insert(*source.hash);
  }
  return text_bytes <= kVersionTextBudget;
}

// An empty optional inside a success means that the file is absent, which callers must tell apart
// from a failed read. The size cap is the one saving measures against.
ContextResult<std::optional<std::string>> read_store_file(const ReceiptDirectory& folder,
                                                          std::string_view name) {
  auto bytes = read_receipt_file(folder, name, kManagerFileCap, ReceiptFileOpener::whole);
  if (!bytes) return fail(Error::unavailable);
  return std::move(*bytes);
}

}  // namespace

std::string context_document_file_name(std::string_view project_id) {
  return "project-" + sha256_hex(project_id) + ".json";
}

ContextResult<ContextTarget> resolve_context_target(const std::filesystem::path& registry_folder,
                                                    const WorkspaceSnapshot& manager,
                                                    std::string_view project_id) {
  if (!manager.projects.contains(std::string(project_id))) return fail(Error::not_linked);
  auto registry = canonicalize(registry_folder);
  if (!registry) return fail(Error::unavailable);
  auto record_path = open_manager_for_update(*registry, manager.id);
  if (!record_path) return fail(context_error_from_storage(record_path.error()));
  auto workspace = resolve_receipt_directory(manager.settings.workspace);
  if (!workspace) return fail(Error::unavailable);
  auto record_folder = resolve_receipt_directory(record_path->parent_path());
  if (!record_folder) return fail(Error::unavailable);
  // Reads the workspace's identity, so it has to be built before `workspace` is moved into the
  // target below.
  Binding binding{1, manager.id, *record_path, std::string(project_id),
                  LocalDirectoryIdentity{workspace->canonical_text(), workspace->object()}};
  // Hashing the project id gives the file name a fixed-length part without path separators,
  // whatever the id contains.
  std::string binding_file = "." + manager.id + "-context-" + sha256_hex(project_id) + ".registered";
  return ContextTarget{std::move(binding), std::move(binding_file), std::move(*workspace),
                       std::move(*record_folder)};
}

// Goes down one folder at a time from the workspace. Only a not_found error counts as absence;
// other failures become unavailable even when `create` is true.
ContextResult<std::optional<ReceiptDirectory>> open_context_store(const ReceiptDirectory& workspace,
                                                                  bool create) {
  ReceiptDirectory folder = workspace;
  for (std::string_view name : {kStateFolder, kContextStoreFolder}) {
    auto child = open_receipt_child(folder, name);
    if (!child && child.error().kind == IoErrorKind::not_found) {
      if (!create) return std::optional<ReceiptDirectory>();
      child = create_receipt_child(folder, name);
    }
    if (!child) return fail(Error::unavailable);
    folder = std::move(*child);
  }
  return std::optional<ReceiptDirectory>(std::move(folder));
}

// Absence is a normal result only when binding and document are both missing. One without the
// other is an error, so a caller does not take a damaged store for a new one.
ContextResult<std::optional<ContextDocument>> load_project_context(const ContextTarget& target) {
  auto binding_text = read_store_file(target.record_folder, target.binding_file_name);
  if (!binding_text) return fail(binding_text.error());
  auto store = open_context_store(target.workspace, false);
  if (!store) return fail(store.error());
  if (!*store) {
    // The binding says that a store was set up, yet its folder is gone.
    if (*binding_text) return fail(Error::unavailable);
    return std::optional<ContextDocument>();
  }
  auto document_text = read_store_file(**store, context_document_file_name(target.binding.project_id));
  if (!document_text) return fail(document_text.error());
  // The store folder can exist with neither file in it, since saving creates the folder before it
  // writes the binding.
  if (!*binding_text && !*document_text) return std::optional<ContextDocument>();
  if (!*binding_text || !*document_text) return fail(Error::unavailable);
  auto binding = manager_json::read_document<Binding>(**binding_text);
  if (!binding) return fail(Error::unavailable);
  // Compared before the document is parsed, so a changed workspace or record is reported as
  // scope_changed and not as the unavailable that document validation returns for a mismatch.
  if (!binding_equals(*binding, target.binding)) return fail(Error::scope_changed);
  auto document = read_context_document(**document_text);
  if (!document) return fail(Error::unavailable);
  if (auto valid = validate_context_document(*document, target); !valid) return fail(valid.error());
  return std::optional<ContextDocument>(std::move(*document));
}

// Applied both after reading and before writing, so a rule changed here affects stores already on
// disk as well as new saves.
ContextResult<> validate_context_document(const ContextDocument& document, const ContextTarget& target) {
  if (!binding_equals(document.binding, target.binding) || document.versions.empty() ||
      document.versions.size() > kContextVersionLimit)
    return fail(Error::unavailable);
  std::set<std::string> request_ids;
  std::set<std::string> referenced;
  for (std::size_t i = 0; i < document.versions.size(); ++i) {
    const ImportVersion& version = document.versions[i];
    // Request ids must be unique across the whole document, which lets one identify a single
    // version.
    if (!valid_transaction_identifier(version.request_id) || !request_ids.insert(version.request_id).second ||
        !valid_version(version, i + 1, document, referenced))
      return fail(Error::unavailable);
  }
  // Runs after the loop because a text may be used by an older version alone. A text that no
  // version names makes the document invalid, so it has to be removed together with its last
  // reference.
  for (const auto& [hash, text] : document.contents)
    if (!referenced.contains(hash)) return fail(Error::unavailable);
  return {};
}

// The entry at the path is checked first, so a refusal there leaves the current document as it
// was.
ContextResult<> write_context_document(const std::filesystem::path& path, const ContextDocument& document) {
  if (auto entry = check_regular_file_entry(path); !entry)
    return fail(context_error_from_storage(entry.error()));
  auto written = write_manager_json_file(
      path,
      [&](manager_json::JsonWriter& writer) {
        return manager_json::Json<ContextDocument>::write(writer, document);
      },
      WriteMode::replace);
  if (!written) return fail(context_error_from_storage(written.error()));
  return {};
}

ContextResult<> save_project_context(const ContextTarget& target, const ContextDocument& document,
                                     bool document_is_new, const OpenManager& manager) {
  if (auto valid = validate_context_document(document, target); !valid) return valid;
  // A trial run that only counts bytes. A document over the file cap fails here, before a folder
  // or file has been created.
  manager_json::CountingWriter counter{0, kManagerFileCap, false, os::kLedgerSerializationLimit};
  manager_json::CountingSink sink(counter);
  manager_json::JsonWriter measure(sink);
  if (!manager_json::Json<ContextDocument>::write(measure, document)) return fail(Error::too_large);
  if (!verify_receipt_directory(target.workspace)) return fail(Error::scope_changed);
  if (auto registered = open_registered_manager_directory(manager); !registered)
    return fail(context_error_from_storage(registered.error()));
  auto store = open_context_store(target.workspace, true);
  if (!store) return fail(store.error());
  // Written once, in create_new mode, so that an existing binding is not overwritten. Later saves
  // leave it alone and replace only the document.
  if (document_is_new) {
    auto bound = write_manager_json_file(
        target.record_folder.canonical_path() / target.binding_file_name,
        [&](manager_json::JsonWriter& writer) { return json_write_binding(writer, target.binding); },
        WriteMode::create_new);
    if (!bound) return fail(context_error_from_storage(bound.error()));
  }
  // The folders and the manager's registration are verified again because the document is written
  // by path name, and the folder behind that name may have changed during the steps above.
  if (!verify_receipt_directory(**store) || !verify_receipt_directory(target.record_folder))
    return fail(Error::scope_changed);
  if (auto registered = open_registered_manager_directory(manager); !registered)
    return fail(context_error_from_storage(registered.error()));
  return write_context_document(
      (*store)->canonical_path() / context_document_file_name(target.binding.project_id), document);
}

}  // namespace velbrin::manager
