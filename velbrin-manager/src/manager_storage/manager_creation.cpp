/*
 * Creates a Manager for a workspace folder and enters it in the registry, in such a way that
 * repeating a request returns the earlier result. Preparation validates the input and gives it a
 * request ID; creation then locks the registry, scans it, claims the folder and writes the
 * registration, the record and finally the registry entry. The registration comes first because it
 * fixes the Manager ID that the later files depend on. Where a registration already exists, it and
 * its record are read and compared with the request instead of being written.
 */
#include "manager_storage/manager_creation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "base/utf8.h"
#include "ledger/ledger_text.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage/storage_paths.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

using Code = SetupErrorCode;

// Passes a storage failure on as a setup code, whatever value type the calling function returns.
// The result must hold an error.
template <class T>
auto code_of(const StorageResult<T>& result) {
  return fail(storage_error_code(result.error()));
}

// Reduces a catalog to the path and fingerprint kept in the receipt, so a later request can be
// compared without the catalog's contents.
std::optional<CreationCatalogSource> source_of(const std::optional<CatalogSnapshot>& catalog) {
  if (!catalog) return std::nullopt;
  return CreationCatalogSource{catalog->path, catalog->fingerprint};
}

bool catalogs_match(const std::optional<CreationCatalogSource>& recorded,
                    const std::optional<CatalogSnapshot>& asked) {
  if (recorded.has_value() != asked.has_value()) return false;
  // The presence test above makes `!recorded` mean that both are absent, which counts as a match;
  // past it both can be dereferenced.
  return !recorded || (same_path(recorded->path, asked->path) && recorded->fingerprint == asked->fingerprint);
}

// Compares contents but not the request ID, which the callers check themselves.
bool receipt_is_for(const CreationReceipt& receipt, const PreparedCreation& request) {
  return creation_request_summary_equals(receipt.request, request.request) &&
         catalogs_match(receipt.catalog, request.catalog);
}

// `inner` is `folder` or lies inside it, component by component.
bool lies_within(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  // Whole components are compared, so /a/bc is not inside /a/b although the text begins the same.
  // Links are not resolved, so both paths should already be canonical.
  auto a = inner.begin();
  for (auto b = folder.begin(); b != folder.end(); ++b, ++a) {
    if (b->empty()) continue;  // a trailing separator
    if (a == inner.end() || *a != *b) return false;
  }
  return true;
}

// What one pass over the registry yields: the folders already taken, and the outcome of this same
// request if it was completed before.
struct RegistryScan {
  std::vector<std::filesystem::path> workspaces;
  std::optional<CreationOutcome> earlier;
};

expected<RegistryScan, Code> scan_registry(const std::filesystem::path& root,
                                           const PreparedCreation& request) {
  std::error_code error;
  std::filesystem::directory_iterator entries(root, error);
  if (error) return fail(Code::Unavailable);
  RegistryScan scan;
  std::size_t seen = 0;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return fail(Code::Unavailable);
    // Every directory entry counts here, whatever its name: 16384 are accepted and the next one
    // fails.
    if (++seen > kRegistryScanEntries) return fail(Code::TooLarge);
    const auto name = it->path().filename();
    if (name.extension() != ".json") continue;
    if (scan.workspaces.size() >= kRegistryScanManagers) return fail(Code::TooLarge);
    const std::string stem = name.stem().native();
    // A .json file that cannot be tied to a Manager stops the scan instead of being skipped, since
    // it might stand for a folder in use or for this very request.
    if (!is_valid_utf8(stem) || !is_manager_id(stem)) return fail(Code::Unavailable);
    auto record = open_manager(root, stem);
    if (!record) return code_of(record);
    scan.workspaces.push_back(record->settings.workspace);
    const auto& receipt = record->creation_receipt;
    // A Manager without a receipt cannot answer a repeat, but its folder has already been added to
    // the taken ones.
    if (!receipt || receipt->request_id != request.request_id) continue;
    // The same ID with other contents is a conflict, and so is a second Manager with the ID. That
    // is why the loop goes on after a match.
    if (!receipt_is_for(*receipt, request) || scan.earlier) return fail(Code::RequestConflict);
    scan.earlier = CreationOutcome{stem, *receipt, true};
  }
  // A failed increment turns the iterator into the end iterator, so the loop can stop without
  // reaching the check inside it. Without this test a partly read registry would pass as complete.
  if (error) return fail(Code::Unavailable);
  return scan;
}

// A file where the folder or one of its parents should be gives `not_folder`: nothing was written.
expected<std::filesystem::path, Code> created_canonical(const std::filesystem::path& path,
                                                        Code not_folder = Code::Unavailable) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error == std::errc::not_a_directory || error == std::errc::file_exists) return fail(not_folder);
  if (error) return fail(Code::Unavailable);
  auto canonical = canonicalize(path);
  if (!canonical) return fail(Code::Unavailable);
  return std::move(*canonical);
}

// Settles on the canonical folder and makes its state folder, the latter only after the overlap
// and duplicate checks have passed. The caller holds the registry lock, so the list of registered
// folders stays current meanwhile.
expected<std::filesystem::path, Code> claim_workspace(const std::filesystem::path& root,
                                                      const PreparedCreation& request,
                                                      const std::vector<std::filesystem::path>& registered) {
  // The user's to mend, and certain: not said as storage that might have saved.
  auto workspace = created_canonical(request.request.settings.workspace, Code::DirectoryNotFolder);
  if (!workspace) return workspace;
  const auto state = manager_state_folder(*workspace);
  // The registry may lie elsewhere inside the workspace, but it must not be the workspace itself,
  // the state folder or a folder below that.
  if (same_path(*workspace, root) || lies_within(root, state)) return fail(Code::DirectoryOverlapsStorage);
  if (!is_valid_utf8(workspace->native())) return fail(Code::InvalidInput);
  for (const auto& other : registered) {
    if (!is_valid_utf8(other.native())) return fail(Code::InvalidInput);
    // Only equal names collide: /w/a and /w/a/b can both be workspaces.
    auto equal = compare_claimed_directory_name(other.native(), workspace->native());
    if (!equal) return fail(Code::Unavailable);
    if (*equal) return fail(Code::WorkspaceInUse);
  }
  std::error_code error;
  std::filesystem::create_directories(state, error);
  struct stat info {};
  // create_directories accepts an existing link to a directory, but lstat looks at the link itself
  // and so refuses it. The canonical comparison below also catches a link higher up in the state
  // path.
  if (error || ::lstat(state.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail(Code::Unavailable);
  auto resolved = canonicalize(state);
  if (!resolved || !same_path(*resolved, state)) return fail(Code::Unavailable);
  return workspace;
}

// The folder appears in both the location and the receipt, and both must agree with the claimed
// one.
bool anchor_is_for(const HomeAnchor& anchor, const PreparedCreation& request,
                   const std::filesystem::path& workspace) {
  return same_path(anchor.location.workspace, workspace) &&
         anchor.creation.request_id == request.request_id && receipt_is_for(anchor.creation, request) &&
         same_path(anchor.creation.resolved_workspace, workspace);
}

// The Manager record: written now for a new registration, read back for an earlier one.
expected<WorkspaceSnapshot, Code> manager_record_for(const RegistrationResult& registration,
                                                     const PreparedCreation& request,
                                                     const std::filesystem::path& record_path) {
  // An existing registration means an earlier call got here first, so its record is read back and
  // not rebuilt from the request.
  if (!registration.created) {
    auto record = read_manager_record_file(record_path);
    if (!record) return code_of(record);
    return std::move(*record);
  }
  std::optional<CatalogSnapshotView> view;
  if (request.catalog) view.emplace(request.catalog->catalog);
  auto record = build_manager_record(registration.anchor.location.manager_id, registration.anchor.creation,
                                     view ? &*view : nullptr);
  if (!record) return fail(Code::InvalidInput);
  if (request.catalog) {
    // The catalog is checked again just before the write, because its file may have changed since
    // the request was prepared.
    if (auto same = catalog_path_matches(*source_of(request.catalog)); !same) return fail(same.error());
  }
  if (auto written = write_manager_record(record_path, *record, WriteMode::create_new); !written)
    return code_of(written);
  return std::move(*record);
}

}  // namespace

// Checks the request without creating anything; the workspace need not exist yet.
expected<PreparedCreation, SetupErrorCode> prepare_manager_creation(CreationSettings settings,
                                                                    std::vector<CreationProject> projects,
                                                                    std::optional<CatalogSnapshot> catalog) {
  if (is_blank(settings.name)) return fail(Code::InvalidInput);
  if (!settings.workspace.is_absolute() || !is_valid_utf8(settings.workspace.native()))
    return fail(Code::InvalidInput);
  if (projects.size() > kCreationProjectLimit) return fail(Code::TooLarge);
  // The views point into the strings of `projects`, so the vector must not be moved or changed
  // until the loop is done.
  std::set<std::string_view> seen;
  for (const CreationProject& project : projects) {
    if (is_blank(project.project_id) || !seen.insert(project.project_id).second)
      return fail(Code::InvalidInput);
    // Naming a project without supplying a catalog fails here, while an empty project list needs
    // no catalog.
    if (!catalog || !CatalogSnapshotView(catalog->catalog).has_project(project.project_id))
      return fail(Code::MissingProject);
  }
  // The ID is new on each call, so preparing the same settings twice gives two separate requests.
  // To repeat a creation, pass the same PreparedCreation again.
  return PreparedCreation{os::unique_id("manager-create"),
                          CreationRequestSummary{std::move(settings), std::move(projects)},
                          std::move(catalog)};
}

expected<RegistrationResult, SetupErrorCode> write_manager_registration(
    const std::filesystem::path& registry_root, const PreparedCreation& request,
    const std::filesystem::path& workspace, const std::filesystem::path& registration_path) {
  if (!registration_path.has_parent_path()) return fail(Code::InvalidInput);
  struct stat info {};
  // lstat counts a dangling link as present, so it goes to the reading branch and is not taken for
  // a free place.
  if (::lstat(registration_path.c_str(), &info) == 0) {
    auto existing = read_manager_registration_file(registration_path);
    if (!existing) return code_of(existing);
    // Whether this registration belongs to the request is not decided here;
    // create_and_register_manager does that with anchor_is_for.
    return RegistrationResult{std::move(*existing), false};
  }
  // Only ENOENT shows that the file is absent. After a failure such as EACCES a registration might
  // still exist, so no new one is written.
  if (errno != ENOENT) return fail(Code::Unavailable);
  // A record without a registration still marks the folder as taken, so no second ID is issued for
  // it.
  if (::stat((registration_path.parent_path() / kRecordFileName).c_str(), &info) == 0)
    return fail(Code::WorkspaceInUse);
  if (request.catalog) {
    if (auto same = catalog_path_matches(*source_of(request.catalog)); !same) return fail(same.error());
  }
  std::string manager_id = os::unique_id("manager");
  // scan_registry applies the same test to the file names in the registry, so an ID that failed it
  // could not be scanned later.
  if (!is_manager_id(manager_id)) return fail(Code::InvalidInput);
  HomeAnchor anchor{
      HomeLocation{1, std::move(manager_id), registry_root, workspace},
      CreationReceipt{request.request_id, request.request, workspace, source_of(request.catalog), 0}};
  if (auto written = write_manager_registration_file(registration_path, anchor); !written)
    return code_of(written);
  return RegistrationResult{std::move(anchor), true};
}

expected<CreationOutcome, SetupErrorCode> create_and_register_manager(
    const std::filesystem::path& registry_root, const PreparedCreation& request) {
  if (!registry_root.is_absolute()) return fail(Code::InvalidInput);
  auto root = created_canonical(registry_root);
  if (!root) return fail(root.error());
  // The lock target comes from the canonical root, so different spellings of one registry share a
  // lock. This lock and the two taken later are locals held until return; they nest in the order
  // registry, registration, record.
  auto registry_lock = lock_manager_storage(registry_lock_target(*root));
  if (!registry_lock) return code_of(registry_lock);

  auto scan = scan_registry(*root, request);
  if (!scan) return fail(scan.error());
  // A repeat of a completed request ends here, before its workspace folder is touched.
  if (scan->earlier) return std::move(*scan->earlier);

  auto workspace = claim_workspace(*root, request, scan->workspaces);
  if (!workspace) return fail(workspace.error());
  const auto registration_path = manager_registration_path(*workspace);
  auto registration_lock = lock_manager_storage(registration_path);
  if (!registration_lock) return code_of(registration_lock);
  auto registration = write_manager_registration(*root, request, *workspace, registration_path);
  if (!registration) return fail(registration.error());
  const HomeAnchor& anchor = registration->anchor;
  if (auto index = check_manager_directory_index(anchor.location, *root, anchor.location.manager_id); !index)
    return code_of(index);
  // A registration that was read back may come from a different request for the same folder; that
  // ends as a conflict before the record is opened.
  if (!anchor_is_for(anchor, request, *workspace)) return fail(Code::RequestConflict);

  const auto record_path = manager_record_path(anchor.location.workspace);
  auto record_lock = lock_manager_storage(record_path);
  if (!record_lock) return code_of(record_lock);
  auto record = manager_record_for(*registration, request, record_path);
  if (!record) return fail(record.error());
  if (auto matches = check_directory_registration(anchor, *record); !matches) return code_of(matches);
  // The registration is read from disk once more, so the registry entry is written only if the
  // stored anchor still equals the one used for the record.
  auto again = read_manager_registration_file(registration_path);
  if (!again) return code_of(again);
  if (!home_anchor_equals(*again, anchor)) return fail(Code::RequestConflict);

  // The entry comes last because scans find Managers through it. If a call stops after the record
  // but before this line, repeating the request reads both files back and writes the entry.
  if (auto entry = write_registry_index(registry_entry_path(anchor.location), anchor.location); !entry)
    return code_of(entry);
  // The outcome is historical when the registration was already there, even if this call added the
  // registry entry.
  return CreationOutcome{anchor.location.manager_id, anchor.creation, !registration->created};
}

}  // namespace velbrin::manager
