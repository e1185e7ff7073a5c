/*
 * Loads projects.toml, applies edits to it and saves the result. A load returns the parsed catalog
 * together with the exact bytes, and a save compares those bytes with the file before it goes on.
 * The save then carries two forms side by side: the parsed catalog, which takes the edit and is
 * validated, and the TOML document, which is updated from it and rendered. The rendered text must
 * parse back to the same entries before any folder, backup or catalog file is written. Failures
 * travel as CatalogStoreError values, and the first one ends the operation.
 */
#include "projects/catalog_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>

#include "os/atomic_write.h"
#include "os/file_write.h"
#include "os/link_target.h"
#include "os/private_folder.h"
#include "projects/catalog_document.h"
#include "projects/text_rules.h"
#include "stores/store_file.h"

namespace velbrin::projects {
namespace fs = std::filesystem;
namespace se = store_error;

// A Catalog error passes through with the wording of catalog_error_text; the other kinds get their
// text here. An alternative added to CatalogStoreError needs its own branch, as there is no
// fallback.
std::string catalog_store_error_text(const CatalogStoreError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, se::Catalog>) return catalog_error_text(e.error);
        if constexpr (std::is_same_v<E, se::IoFailed>) return "Could not write projects.toml: " + e.message;
        if constexpr (std::is_same_v<E, se::BackupFailed>)
          return "Could not back up projects.toml: " + e.message;
        if constexpr (std::is_same_v<E, se::Malformed>)
          return "Existing projects.toml is malformed: " + e.message;
        if constexpr (std::is_same_v<E, se::ChangedOnDisk>)
          return "projects.toml changed on disk; reload before saving";
        if constexpr (std::is_same_v<E, se::NoLongerExists>)
          return e.kind + " '" + e.id + "' no longer exists";
        if constexpr (std::is_same_v<E, se::AlreadyExists>) return e.kind + " '" + e.id + "' already exists";
        if constexpr (std::is_same_v<E, se::HostInUse>) {
          return fmt::format("SSH host '{}' still contains {} project(s); confirm cascade removal", e.host_id,
                             e.project_count);
        }
      },
      error);
}

// Walks the bytes one encoded character at a time and describes the first bad one. For E2 82 41
// the byte 41 fails at k = 2, which gives 'invalid utf-8 sequence of 2 bytes from index 0'; E2 82
// at the end of the input is reported as incomplete instead. Empty input is valid.
std::optional<std::string> utf8_error_text(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t width = 0;
    // Some lead bytes narrow this range: E0 and F0 to shut out overlong forms, ED to shut out
    // surrogates, F4 to stay within U+10FFFF. Later bytes use the full 80 to BF.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      width = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      width = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      width = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      // Reached for a stray continuation byte and for C0, C1 and F5 to FF, which cannot start a
      // character.
      return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i);
    }
    for (std::size_t k = 1; k < width; ++k) {
      // The end is tested byte by byte, so a wrong byte before the end is reported as invalid even
      // when the sequence is also cut short.
      if (i + k >= bytes.size()) return fmt::format("incomplete utf-8 byte sequence from index {}", i);
      const unsigned char c = byte(i + k);
      const bool ok = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
      if (!ok) return fmt::format("invalid utf-8 sequence of {} bytes from index {}", k, i);
    }
    i += width;
  }
  return std::nullopt;
}

// A missing file and an empty one look the same to callers, so a first save can start from a load
// that found nothing.
expected<std::string, CatalogStoreError> read_catalog_bytes(const fs::path& path) {
  auto bytes = stores::read_file_bytes(path);
  if (!bytes) return fail(se::IoFailed{bytes.error().message});
  return bytes->value_or(std::string());
}

namespace {

// The encoding is checked before parsing, so bad bytes are reported as Malformed with their index,
// while a parser refusal becomes a Catalog error.
expected<ProjectCatalog, CatalogStoreError> decode_and_parse(std::string_view bytes) {
  if (auto bad = utf8_error_text(bytes)) return fail(se::Malformed{*bad});
  auto catalog = parse_project_catalog(bytes);
  if (!catalog) return fail(se::Catalog{catalog.error()});
  return std::move(*catalog);
}

template <class Record>
auto find_id(std::vector<Record>& records, const std::string& id) {
  return std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
}

// Declared ahead because the two functions call each other: a batch holds edits, and an edit may
// itself be a batch.
expected<void, CatalogStoreError> apply_one(ProjectCatalog& catalog, catalog_edit::Batch& batch);

// Checks only that ids exist or are free, and moves the records out of the edit. Other rules, such
// as a project naming a missing host, are left to validate_catalog, so a batch may pass through
// states that would not validate.
expected<void, CatalogStoreError> apply_change(ProjectCatalog& catalog, CatalogEdit& edit) {
  namespace ed = catalog_edit;
  return std::visit(
      [&](auto& e) -> expected<void, CatalogStoreError> {
        using E = std::decay_t<decltype(e)>;
        auto& hosts = catalog.ssh_hosts;
        auto& projects = catalog.projects;
        // The returned predicate keeps a reference to the id, so the string passed in must outlive
        // it; here it is the edit's own e.id.
        auto uses_host = [&](const std::string& host_id) {
          return [&host_id](const CatalogProject& p) {
            const auto* ssh = std::get_if<catalog_target::Ssh>(&p.target);
            return ssh && ssh->host_id == host_id;
          };
        };
        if constexpr (std::is_same_v<E, ed::AddHost>) {
          if (find_id(hosts, e.host.id) != hosts.end()) return fail(se::AlreadyExists{e.host.id, "SSH host"});
          hosts.push_back(std::move(e.host));
        } else if constexpr (std::is_same_v<E, ed::UpdateHost>) {
          // The record is replaced whole and in its old position, so the order of the list does
          // not change.
          auto found = find_id(hosts, e.host.id);
          if (found == hosts.end()) return fail(se::NoLongerExists{e.host.id, "SSH host"});
          *found = std::move(e.host);
        } else if constexpr (std::is_same_v<E, ed::RemoveHost>) {
          if (find_id(hosts, e.id) == hosts.end()) return fail(se::NoLongerExists{e.id, "SSH host"});
          // Counted before anything is erased, so a refusal leaves both lists untouched. With two
          // projects on the host and no cascade, the error carries a count of 2.
          auto count =
              static_cast<std::uint64_t>(std::count_if(projects.begin(), projects.end(), uses_host(e.id)));
          if (count != 0 && !e.cascade) return fail(se::HostInUse{e.id, count});
          std::erase_if(hosts, [&](const CatalogHost& h) { return h.id == e.id; });
          if (e.cascade) std::erase_if(projects, uses_host(e.id));
        } else if constexpr (std::is_same_v<E, ed::AddProject>) {
          if (find_id(projects, e.project.id) != projects.end()) {
            return fail(se::AlreadyExists{e.project.id, "project"});
          }
          projects.push_back(std::move(e.project));
        } else if constexpr (std::is_same_v<E, ed::UpdateProject>) {
          auto found = find_id(projects, e.project.id);
          if (found == projects.end()) return fail(se::NoLongerExists{e.project.id, "project"});
          *found = std::move(e.project);
        } else if constexpr (std::is_same_v<E, ed::RemoveProject>) {
          // The number of erased records doubles as the existence test; 0 means the id was not
          // there.
          if (std::erase_if(projects, [&](const CatalogProject& p) { return p.id == e.id; }) == 0) {
            return fail(se::NoLongerExists{e.id, "project"});
          }
        } else {
          return apply_one(catalog, e);
        }
        return {};
      },
      edit.change);
}

// Edits run in order, so a later one can rely on a host added earlier. A failure stops the batch
// but does not undo the edits already applied; save_project_catalog copes by working on its own
// catalog and dropping it.
expected<void, CatalogStoreError> apply_one(ProjectCatalog& catalog, catalog_edit::Batch& batch) {
  for (auto& edit : batch.edits) {
    if (auto applied = apply_change(catalog, edit); !applied) return applied;
  }
  return {};
}

expected<void, CatalogStoreError> write_catalog_file(const fs::path& path, std::string_view text) {
  auto written = os::write_file_atomically(os::write_destination(path), text, os::kPrivateFileMode);
  if (!written) return fail(se::IoFailed{written.error().message});
  return {};
}

}  // namespace

// The edit is taken by value because apply_change moves records out of it.
expected<void, CatalogStoreError> apply_catalog_edit(ProjectCatalog& catalog, CatalogEdit edit) {
  return apply_change(catalog, edit);
}

expected<LoadedCatalog, CatalogStoreError> load_project_catalog(const fs::path& path) {
  auto bytes = read_catalog_bytes(path);
  if (!bytes) return fail(bytes.error());
  auto catalog = decode_and_parse(*bytes);
  if (!catalog) return fail(catalog.error());
  return LoadedCatalog{std::move(*catalog), std::move(*bytes)};
}

expected<void, CatalogStoreError> backup_v1_catalog(const fs::path& path, std::string_view content) {
  // A path without a file name is taken as a folder, so 'conf/' gives 'conf/projects.toml.v1.bak',
  // the same as 'conf/projects.toml'.
  fs::path backup = path.has_filename() ? path : path / "projects.toml";
  backup += ".v1.bak";
  struct stat info {};
  // stat follows links, so a link to a regular file also counts as an existing backup.
  if (::stat(backup.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return {};
    return fail(se::BackupFailed{backup.string() + " exists but is not a file"});
  }
  // stat also fails on a link whose target is gone. lstat sees the link itself, so the taken name
  // gets a clear error.
  if (::lstat(backup.c_str(), &info) == 0)
    return fail(se::BackupFailed{backup.string() + " exists but is not a file"});
  // O_EXCL makes the open fail if the name has appeared since the checks above, so an existing
  // file is not overwritten.
  const int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, os::kPrivateFileMode);
  if (fd < 0) return fail(se::BackupFailed{io_error_from_errno(errno).message});
  auto written = os::write_all_file(fd, content);
  const bool synced = written && ::fsync(fd) == 0;
  // Saved at once because close may change errno. The descriptor is closed before any error is
  // returned, so no failure leaks it.
  const int sync_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) return fail(se::BackupFailed{written.error().message});
  if (!synced) return fail(se::BackupFailed{io_error_from_errno(sync_error).message});
  if (!closed) return fail(se::BackupFailed{io_error_from_errno(errno).message});
  return {};
}

expected<SavedCatalog, CatalogStoreError> save_project_catalog(const fs::path& path,
                                                               const LoadedCatalog& loaded,
                                                               CatalogEdit edit) {
  auto bytes = read_catalog_bytes(path);
  if (!bytes) return fail(bytes.error());
  // The comparison covers every byte, so even a changed comment refuses the save. After a save
  // that altered the text, the old LoadedCatalog no longer matches and the caller needs a fresh
  // load.
  if (*bytes != loaded.content) return fail(se::ChangedOnDisk{});
  auto working = decode_and_parse(*bytes);
  if (!working) return fail(working.error());
  // Must be read before source is set to Version2 below; it decides on the migration, the backup
  // and the migrated flag.
  const bool was_v1 = working->source == CatalogSource::Version1;

  toml_edit::TomlDocument document;
  // A blank file leaves the default document in place, to be filled by write_catalog_document.
  if (!is_blank(*bytes)) {
    auto parsed = toml_edit::TomlDocument::parse(*bytes);
    if (!parsed) return fail(se::Malformed{parsed.error()});
    document = std::move(*parsed);
  }
  // Migration runs before the edit, while the document and the parsed catalog still describe the
  // same entries.
  if (was_v1) {
    if (auto migrated = migrate_catalog_document(document, *working); !migrated) {
      return fail(se::Malformed{migrated.error()});
    }
  }
  if (auto applied = apply_catalog_edit(*working, std::move(edit)); !applied) return fail(applied.error());
  working->source = CatalogSource::Version2;
  if (auto valid = validate_catalog(*working); !valid) return fail(se::Catalog{valid.error()});
  if (auto written = write_catalog_document(document, *working); !written)
    return fail(se::Malformed{written.error()});

  const std::string text = document.render();
  auto read_back = parse_project_catalog(text);
  if (!read_back) return fail(se::Catalog{read_back.error()});
  // Hosts and projects are compared as lists, so a changed order fails as well as a changed value.
  if (read_back->projects != working->projects || read_back->ssh_hosts != working->ssh_hosts) {
    return fail(se::Malformed{"rendered catalog did not round-trip"});
  }

  // A bare file name has no parent path, so there is no folder to create.
  if (path.has_parent_path()) {
    if (auto created = os::create_private_folders(path.parent_path()); !created) {
      return fail(se::IoFailed{created.error().message});
    }
  }
  // The backup comes before the replacement, so if it fails the version 1 file is still in place.
  // Empty content has nothing to keep.
  if (was_v1 && !bytes->empty()) {
    if (auto backed_up = backup_v1_catalog(path, *bytes); !backed_up) return fail(backed_up.error());
  }
  if (auto written = write_catalog_file(path, text); !written) return fail(written.error());
  return SavedCatalog{std::move(*read_back), was_v1};
}

}  // namespace velbrin::projects
