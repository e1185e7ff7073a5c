#pragma once

// What a long-lived reader (an MCP server process, the web host) keeps between loads of its
// Managers: for each Manager file, the bytes it held when last parsed and what they parsed to.
// Every load still reads every file whole and makes every path and consistency check; only the
// parse (with the ledger replay inside it) is skipped when a file holds exactly the bytes parsed
// before. Bytes, not timestamps or inode numbers: a rewrite within one clock tick, or onto a reused
// inode, is still seen by the next load.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_records/home_anchor.h"
#include "manager_storage/newest_first_memo.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// The parsed files of one path kind, newest first, at most `capacity` paths. Safe to share between
// threads; files are read and parsed outside the lock.
template <class T>
class ParsedFileMemo {
 public:
  using Parse = StorageResult<T> (*)(std::string_view);

  explicit ParsedFileMemo(std::size_t capacity) : parsed_(capacity) {}

  // The file at `path` read whole (with the bounded read's checks) and parsed, or the value
  // parsed last time from the very same bytes.
  StorageResult<std::shared_ptr<const T>> read(const std::filesystem::path& path, Parse parse);

 private:
  struct Parsed {
    std::string bytes;
    std::shared_ptr<const T> value;
  };
  NewestFirstMemo<std::filesystem::path, Parsed> parsed_;
};

class ManagerLoadMemo {
 public:
  // Records can be large (up to 16 MiB each): few are kept.
  static constexpr std::size_t kEntries = 64;
  static constexpr std::size_t kRecords = 4;

  ParsedFileMemo<RegistryEntry> entries{kEntries};
  ParsedFileMemo<HomeAnchor> registrations{kEntries};
  ParsedFileMemo<WorkspaceSnapshot> records{kRecords};
};

// A loaded Manager whose parsed files may be shared with the memo and with other loads.
struct SharedLoadedManager {
  std::shared_ptr<const WorkspaceSnapshot> snapshot;
  std::filesystem::path record_path;
  std::shared_ptr<const HomeAnchor> anchor;  // null for a record kept in its registry entry
};

// `open_manager` through `memo`: the same checks, failures and record.
StorageResult<SharedLoadedManager> open_manager_through(ManagerLoadMemo& memo,
                                                        const std::filesystem::path& registry_root,
                                                        std::string_view manager_id);

}  // namespace velbrin::manager
