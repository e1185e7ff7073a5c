/*
 * Turns a project folder and its selected folders into a list of documents, each with a state, and
 * can later check that list against the disk. Discovery resolves the roots in order, scans each
 * recursively into a set of relative paths, adds the paths of earlier imports, ranks and trims the
 * candidates, and only then reads them. Root 0 is the project folder and the selected folders
 * follow; this index ties roots, open folders, candidates and records together. Reaching a limit
 * sets a shared flag and shortens the result, while a folder found changed at verification fails
 * the call.
 */
#include "manager_context/context_discovery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "base/utf8.h"
#include "ledger/ledger_text.h"
#include "manager_context/source_path.h"
#include "manager_storage/folder_entries.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"
#include "projects/text_rules.h"

namespace velbrin::manager {

namespace {

using Error = ProjectContextError;

// Compared with lowercased names, so the entries in these three lists must be lowercase. The skip
// applies at every depth, in selected folders too.
constexpr std::string_view kSkippedFolders[] = {".git", ".velbrin", "node_modules", "target", ".venv"};
constexpr std::string_view kTopLevelFolders[] = {"docs", "doc", "memory", ".claude", ".agents"};
constexpr std::string_view kTopLevelDocuments[] = {"agents.md", "agents.override.md", "claude.md",
                                                   "memory.md", "readme.md"};
constexpr std::size_t kExtensionLimit = 15;

bool listed_in(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// The extension starts after the last dot, in any ASCII case: "notes.v2.MD" passes, while ".md"
// does not, since its only dot comes first.
bool has_document_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() > kExtensionLimit || !is_valid_utf8(extension)) return false;
  return ascii_iequal(extension, "md") || ascii_iequal(extension, "txt") ||
         ascii_iequal(extension, "markdown");
}

// The entries of the held folder, counted against the root's budget and sorted by name.
ContextResult<std::vector<FolderEntry>> list_folder(const ReceiptDirectory& folder, std::uint64_t& counter,
                                                    bool& limited) {
  std::vector<FolderEntry> entries;
  bool unreadable = false;
  auto listed = for_each_folder_entry(folder.fd(), [&](const FolderEntry& entry) {
    // The counter runs on through all folders of one root, so 2,048 is the budget of the whole
    // tree; entry 2,049 sets the flag and is left out.
    if (++counter > kFolderEntryLimit) {
      limited = true;
      return false;
    }
    // One such entry fails the whole listing instead of being passed over.
    if (!is_valid_utf8(entry.name) || entry.kind == FolderEntry::Kind::unknown) {
      unreadable = true;
      return false;
    }
    entries.push_back(entry);
    return true;
  });
  if (!listed || unreadable) return fail(Error::source_unavailable);
  // Directory order is not fixed by the system; sorting makes a scan that stops at a limit pick
  // the same paths on an unchanged tree.
  std::ranges::sort(entries, {}, &FolderEntry::name);
  return entries;
}

// State shared by the recursion through one root. The counter and paths start afresh for each
// root, but `limited` refers to the discovery's own flag, so a limit met in one root marks the
// whole result.
struct RootScan {
  bool project_root = false;
  std::uint64_t counter = 0;
  std::set<std::string> paths;
  bool& limited;
};

// A selected folder is entered everywhere except for the skipped names. The project root opens
// only its listed top-level folders, and directly below .claude and .agents only "memory"; deeper
// down the skip list alone decides.
bool enters_folder(const RootScan& scan, std::string_view prefix, std::uint64_t depth,
                   std::string_view lower) {
  if (listed_in(kSkippedFolders, lower)) return false;
  if (!scan.project_root) return true;
  if (depth == 0) return listed_in(kTopLevelFolders, lower);
  if (prefix == ".claude" || prefix == ".agents") return lower == "memory";
  return true;
}

// At the top of the project only the five listed names count, and directly in .claude only
// claude.md. Everywhere else the extension decides, so docs/plan.txt is taken but plan.txt beside
// it at the top is not.
bool takes_file(const RootScan& scan, std::string_view prefix, std::uint64_t depth, std::string_view lower,
                std::string_view name) {
  if (scan.project_root && depth == 0) return listed_in(kTopLevelDocuments, lower);
  if (scan.project_root && prefix == ".claude") return lower == "claude.md";
  return has_document_extension(name);
}

ContextResult<> scan_source_directory(const ReceiptDirectory& folder, const std::string& prefix,
                                      std::uint64_t depth, RootScan& scan) {
  auto entries = list_folder(folder, scan.counter, scan.limited);
  if (!entries) return fail(entries.error());
  for (const FolderEntry& entry : *entries) {
    const std::string rel = prefix.empty() ? entry.name : prefix + "/" + entry.name;
    const std::string lower = projects::lowercase(entry.name);
    if (entry.kind == FolderEntry::Kind::link) {
      // A link is not followed, yet it may hide documents, so the result is marked as incomplete.
      scan.limited = true;
    } else if (entry.kind == FolderEntry::Kind::directory) {
      if (enters_folder(scan, prefix, depth, lower)) {
        // The root has depth 0, so files in a/b/c/d/e/f (depth 6) are still taken, but a folder g
        // below it is not opened. Folders ruled out by name never reach this test and leave the
        // flag alone.
        if (depth == kFolderDepthLimit) {
          scan.limited = true;
        } else if (auto child = open_receipt_child(folder, entry.name); !child) {
          // A child that cannot be opened only limits the result; an error while scanning an
          // opened child ends the whole scan.
          scan.limited = true;
        } else if (auto scanned = scan_source_directory(*child, rel, depth + 1, scan); !scanned) {
          return scanned;
        }
      }
    } else if (takes_file(scan, prefix, depth, lower, entry.name) && is_valid_source_path(rel)) {
      scan.paths.insert(rel);
    }
    // Both totals belong to the root, so once one is reached each enclosing call stops after its
    // current entry as well. Reaching exactly 64 paths already sets the flag.
    if (scan.paths.size() >= kCandidateLimit || scan.counter > kFolderEntryLimit) {
      scan.limited = true;
      break;
    }
  }
  // Checked after the children, so a change to this folder during the scan is noticed, even when
  // the loop stopped early.
  if (!verify_receipt_directory(folder)) return fail(Error::source_changed);
  return {};
}

struct Candidate {
  bool is_new = true;
  std::uint64_t root = 0;
  std::string path;
};

// Drops empty and "." parts: "a//./b" gives "a" and "b", and an empty path gives no parts.
std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

DiscoveredSource source_in_state(SourceRecord record, SourceState state) {
  record.state = state;
  return DiscoveredSource{std::move(record), std::nullopt};
}

// Path and folder object together, so that a different folder put at the same path does not
// compare equal.
LocalDirectoryIdentity identity_of(const ReceiptDirectory& folder) {
  return LocalDirectoryIdentity{folder.canonical_text(), folder.object()};
}

}  // namespace

// Walks down from the held root one component at a time, then reads the file relative to its own
// folder. The record starts as Unavailable with no hash and zero bytes, and each early return
// changes only the state.
DiscoveredSource read_context_source(const ReceiptDirectory& root, std::uint64_t root_index,
                                     std::string_view root_kind, std::string_view source_path) {
  // The project's label does not depend on where its folder lies, whereas a selected folder is
  // labelled by its canonical path.
  const std::string label = root_kind == "project" ? std::string("project") : root.canonical_text();
  SourceRecord record{context_source_id(label, source_path),
                      root_index,
                      std::string(source_path),
                      SourceState::Unavailable,
                      std::nullopt,
                      0};
  if (!is_valid_source_path(source_path)) return source_in_state(std::move(record), SourceState::Unavailable);
  std::vector<std::string_view> parts = path_components(source_path);
  if (parts.empty()) return source_in_state(std::move(record), SourceState::Unavailable);
  // Copied into a string because fstatat needs a terminated name, which a string_view does not
  // promise.
  const std::string name(parts.back());
  parts.pop_back();
  ReceiptDirectory folder = root;
  for (std::string_view part : parts) {
    auto child = open_receipt_child(folder, part);
    if (!child)
      return source_in_state(std::move(record), child.error().kind == IoErrorKind::not_found
                                                    ? SourceState::Missing
                                                    : SourceState::Unavailable);
    folder = std::move(*child);
  }
  struct stat st {};
  // A failed stat is no verdict; the reads below decide then. A file of exactly 131,072 bytes
  // still passes.
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      static_cast<std::uint64_t>(st.st_size) > kContextDocumentCap)
    return source_in_state(std::move(record), SourceState::TooLarge);
  // Two equal reads guard against a file being written meanwhile. Absent both times means Missing;
  // absent once, or differing text, means Unavailable.
  auto first = read_receipt_file(folder, name, kContextDocumentCap, ReceiptFileOpener::whole);
  auto second = read_receipt_file(folder, name, kContextDocumentCap, ReceiptFileOpener::whole);
  if (!first || !second) return source_in_state(std::move(record), SourceState::Unavailable);
  if (!*first && !*second) return source_in_state(std::move(record), SourceState::Missing);
  if (!*first || !*second || **first != **second)
    return source_in_state(std::move(record), SourceState::Unavailable);
  std::string text = std::move(**first);
  // Set before the text check, so a NotText record keeps its size but has neither hash nor text.
  record.bytes = text.size();
  if (!is_valid_utf8(text) || text.find('\0') != std::string::npos) {
    record.state = SourceState::NotText;
    return DiscoveredSource{std::move(record), std::nullopt};
  }
  record.state = SourceState::Imported;
  record.hash = sha256_hex(text);
  return DiscoveredSource{std::move(record), std::move(text)};
}

ContextResult<SourceDiscovery> discover_context_sources(
    const std::filesystem::path& project_directory,
    const std::vector<std::filesystem::path>& selected_directories,
    const std::vector<SourceRecord>& earlier_sources, bool include_project_sources) {
  if (selected_directories.size() > kSelectedFolderLimit) return fail(Error::too_large);
  // The project folder is resolved and recorded even when its sources are excluded, which keeps
  // index 0 for it and 1 onwards for the selected folders.
  std::vector<std::pair<std::string, std::filesystem::path>> wanted{{"project", project_directory}};
  for (const auto& folder : selected_directories) wanted.emplace_back("selected", folder);

  SourceDiscovery discovery;
  std::vector<ReceiptDirectory> folders;
  std::vector<Candidate> candidates;
  for (std::uint64_t index = 0; index < wanted.size(); ++index) {
    const auto& [kind, path] = wanted[index];
    auto folder = resolve_receipt_directory(path);
    if (!folder) return fail(Error::source_unavailable);
    // Each folder may be a root only once, so selecting the project folder itself is refused too.
    for (const ReceiptDirectory& earlier : folders)
      if (same_path(earlier.canonical_path(), folder->canonical_path())) return fail(Error::invalid_request);
    if (kind != "project" || include_project_sources) {
      RootScan scan{kind == "project", 0, {}, discovery.discovery_limited};
      if (auto scanned = scan_source_directory(*folder, "", 0, scan); !scanned) return fail(scanned.error());
      std::set<std::string> known;
      for (const SourceRecord& earlier : earlier_sources) {
        if (earlier.root != index || !is_valid_source_path(earlier.path)) continue;
        // Added even if the scan missed it, so a deleted document is still read and shows up as
        // Missing. Paths in `known` rank as not new.
        scan.paths.insert(earlier.path);
        known.insert(earlier.path);
      }
      for (const std::string& source : scan.paths)
        candidates.push_back({!known.contains(source), index, source});
    }
    // Roots and folders grow in step, as candidates index both. The identity must be taken before
    // the folder is moved.
    discovery.roots.push_back(SourceRoot{kind, folder->canonical_path(), identity_of(*folder)});
    folders.push_back(std::move(*folder));
  }
  // False sorts before true, so earlier sources come first, then lower root indexes, then paths.
  std::ranges::sort(candidates, {}, [](const Candidate& c) { return std::tie(c.is_new, c.root, c.path); });
  // The limit now covers all roots together: 10 earlier and 60 new candidates lose the last 6 new
  // ones.
  if (candidates.size() > kCandidateLimit) {
    discovery.discovery_limited = true;
    candidates.resize(kCandidateLimit);
  }
  for (const Candidate& candidate : candidates)
    discovery.sources.push_back(read_context_source(folders[candidate.root], candidate.root,
                                                    discovery.roots[candidate.root].kind, candidate.path));
  // All roots are checked once more after the last read, since reading one root leaves time for
  // another to change.
  for (const ReceiptDirectory& folder : folders)
    if (!verify_receipt_directory(folder)) return fail(Error::source_changed);
  return discovery;
}

ContextResult<> verify_context_sources(const std::vector<SourceRoot>& roots,
                                       const std::vector<DiscoveredSource>& sources) {
  std::vector<std::optional<ReceiptDirectory>> resolved(roots.size());
  for (const DiscoveredSource& source : sources) {
    const std::uint64_t index = source.record.root;
    if (index >= roots.size()) return fail(Error::invalid_request);
    // Each root is resolved once, when its first source needs it; roots without sources in the
    // list are not checked.
    if (!resolved[index]) {
      auto folder = resolve_receipt_directory(roots[index].path);
      if (!folder || identity_of(*folder) != roots[index].identity) return fail(Error::source_changed);
      resolved[index] = std::move(*folder);
    }
    // Compares the whole result, text included, so a source recorded as Missing must still be
    // missing.
    if (read_context_source(*resolved[index], index, roots[index].kind, source.record.path) != source)
      return fail(Error::source_changed);
  }
  return {};
}

}  // namespace velbrin::manager
