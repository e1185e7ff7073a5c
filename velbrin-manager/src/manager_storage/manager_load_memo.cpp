/*
 * Loads Managers through a cache of parsed files that is keyed by path and confirmed by content.
 * `open_manager_through` runs the shared load steps with `MemoFiles`, which sends each file to its
 * own memo and passes the parsed values on as shared pointers instead of copies. A failed read or
 * parse is returned and not kept.
 */
#include "manager_storage/manager_load_memo.h"

#include "manager_storage/manager_file_io.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_load_steps.h"

namespace velbrin::manager {

template <class T>
StorageResult<std::shared_ptr<const T>> ParsedFileMemo<T>::read(const std::filesystem::path& path,
                                                                Parse parse) {
  auto bytes = read_manager_file_bytes(path);
  if (!bytes) return fail(std::move(bytes.error()));
  const auto same_path = [&](const std::filesystem::path& kept) { return kept == path; };
  if (auto known = parsed_.find(same_path); known && known->bytes == *bytes) return known->value;
  auto value = parse(*bytes);
  if (!value) return fail(std::move(value.error()));
  // Value and bytes are kept together in one immutable object, so a thread holding it can never
  // pair new bytes with an old value.
  auto parsed =
      std::make_shared<const Parsed>(Parsed{std::move(*bytes), std::make_shared<const T>(std::move(*value))});
  parsed_.keep(path, parsed, same_path);
  return parsed->value;
}

// The member's body lives in this source file, so each type the memo serves needs an instantiation
// here, or other files that use it fail to link.
template class ParsedFileMemo<RegistryEntry>;
template class ParsedFileMemo<HomeAnchor>;
template class ParsedFileMemo<WorkspaceSnapshot>;

namespace {

StorageResult<RegistryEntry> parse_registry_entry(std::string_view bytes) {
  return parse_manager_json<RegistryEntry>(bytes, &read_registry_entry);
}

StorageResult<HomeAnchor> parse_registration(std::string_view bytes) {
  return parse_manager_json<HomeAnchor>(bytes, &read_home_anchor);
}

// Each file through its memo; the result shares the parsed values.
struct MemoFiles {
  using Loaded = SharedLoadedManager;
  ManagerLoadMemo& memo;

  auto entry(const std::filesystem::path& path) { return memo.entries.read(path, &parse_registry_entry); }
  auto registration(const std::filesystem::path& path) {
    return memo.registrations.read(path, &parse_registration);
  }
  auto record(const std::filesystem::path& path) { return memo.records.read(path, &parse_manager_record); }
  SharedLoadedManager whole_record(std::shared_ptr<const RegistryEntry> entry, std::filesystem::path path) {
    // `load` calls this after finding the pointer alternative, so `std::get` cannot throw. The
    // aliasing `shared_ptr` points at the record inside the entry while owning the entry as a
    // whole; the raw pointer is taken before `entry` is moved.
    const WorkspaceSnapshot* record = std::get<std::unique_ptr<WorkspaceSnapshot>>(*entry).get();
    return SharedLoadedManager{std::shared_ptr<const WorkspaceSnapshot>(std::move(entry), record),
                               std::move(path), nullptr};
  }
  SharedLoadedManager current(std::shared_ptr<const WorkspaceSnapshot> snapshot, std::filesystem::path path,
                              std::shared_ptr<const HomeAnchor> anchor) {
    return SharedLoadedManager{std::move(snapshot), std::move(path), std::move(anchor)};
  }
};

}  // namespace

StorageResult<SharedLoadedManager> open_manager_through(ManagerLoadMemo& memo,
                                                        const std::filesystem::path& registry_root,
                                                        std::string_view manager_id) {
  if (!registry_root.is_absolute()) return fail(ManagerStorageError(storage_error::InvalidPath{}));
  MemoFiles files{memo};
  return load_steps::load(files, registry_root, manager_id);
}

}  // namespace velbrin::manager
