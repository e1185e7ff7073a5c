#pragma once

// Finding a project's reference documents on disk: the project folder's instruction, read-me and
// memory files and the documents of up to four selected folders, each read twice and described by
// its state. Every folder is held open and verified; no link is ever followed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manager_context/context_error.h"
#include "manager_records/context_records.h"
#include "manager_storage/receipt_directory.h"

namespace velbrin::manager {

inline constexpr std::size_t kSelectedFolderLimit = 4;
inline constexpr std::size_t kCandidateLimit = 64;
inline constexpr std::uint64_t kFolderEntryLimit = 2'048;
inline constexpr std::uint64_t kFolderDepthLimit = 6;
inline constexpr std::uint64_t kContextDocumentCap = 131'072;

struct DiscoveredSource {
  SourceRecord record;
  std::optional<std::string> text;  // exactly when the state is imported
  friend bool operator==(const DiscoveredSource&, const DiscoveredSource&) = default;
};

struct SourceDiscovery {
  std::vector<SourceRoot> roots;
  std::vector<DiscoveredSource> sources;
  bool discovery_limited = false;
};

// `earlier_sources` carry root indexes already mapped onto the new roots; they are ranked first and
// kept in view (as missing) when the scan no longer finds them.
ContextResult<SourceDiscovery> discover_context_sources(
    const std::filesystem::path& project_directory,
    const std::vector<std::filesystem::path>& selected_directories,
    const std::vector<SourceRecord>& earlier_sources, bool include_project_sources);

// Every source read again must be exactly as given, under roots that still resolve to the same folders.
ContextResult<> verify_context_sources(const std::vector<SourceRoot>& roots,
                                       const std::vector<DiscoveredSource>& sources);

// Never fails: every problem becomes the document's state.
DiscoveredSource read_context_source(const ReceiptDirectory& root, std::uint64_t root_index,
                                     std::string_view root_kind, std::string_view source_path);

}  // namespace velbrin::manager
