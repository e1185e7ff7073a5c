#pragma once

// Manager folders on disk for the storage tests: records built the way creation builds them,
// and whole files read and written byte for byte.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ledger/workspace_record.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_error.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager::storage_testing {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Rewrites manager.json in place with `record`, which must serialize to as many bytes as the file
// holds, and puts the file's times back: the inode, the size and the modification time stay as
// they were, so that only the bytes tell of the change.
inline void rewrite_record_unnoticed(const std::filesystem::path& path, const WorkspaceSnapshot& record) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  auto next = path;
  next += ".next";
  ASSERT_TRUE(write_manager_record(next, record, WriteMode::create_new));
  const std::string bytes = read_file(next);
  std::filesystem::remove(next);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The record renamed by the next configuration revision, written in as many bytes as before: the
// name's last letter changes, and the revision (below 9) moves on by one.
inline WorkspaceSnapshot renamed_in_place(WorkspaceSnapshot record) {
  std::string& name = record.settings.name;
  name.back() = name.back() == 'x' ? 'y' : 'x';
  EXPECT_LT(record.revision, 9u);
  ++record.revision;
  return record;
}

inline std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

inline CreationReceipt receipt_for(const std::filesystem::path& workspace,
                                   std::string request_id = "request-1") {
  return CreationReceipt{
      std::move(request_id),
      CreationRequestSummary{CreationSettings{"Planner", workspace, ManagerAgentKind::Codex}, {}}, workspace,
      std::nullopt, 0};
}

inline WorkspaceSnapshot record_for(const std::filesystem::path& workspace,
                                    std::string id = "manager-test-1") {
  auto record = build_manager_record(std::move(id), receipt_for(workspace), nullptr);
  EXPECT_TRUE(record) << (record ? "" : manager_error_text(record.error()));
  return record ? std::move(*record) : WorkspaceSnapshot{};
}

// A Manager written to disk file by file, as creation leaves it: registration, record, index.
struct PlacedManager {
  std::filesystem::path registry_root;
  std::filesystem::path workspace;
  std::string id;
  WorkspaceSnapshot record;
  HomeAnchor anchor;
};

inline PlacedManager place_manager(const std::filesystem::path& base, std::string id = "manager-test-1") {
  std::filesystem::create_directories(base / "registry");
  std::filesystem::create_directories(base / "work" / ".velbrin");
  PlacedManager placed;
  placed.registry_root = std::filesystem::canonical(base / "registry");
  placed.workspace = std::filesystem::canonical(base / "work");
  placed.id = id;
  placed.record = record_for(placed.workspace, id);
  placed.anchor = HomeAnchor{HomeLocation{1, id, placed.registry_root, placed.workspace},
                             *placed.record.creation_receipt};
  EXPECT_TRUE(write_manager_registration_file(manager_registration_path(placed.workspace), placed.anchor));
  EXPECT_TRUE(
      write_manager_record(manager_record_path(placed.workspace), placed.record, WriteMode::create_new));
  EXPECT_TRUE(write_registry_index(registry_entry_path(placed.anchor.location), placed.anchor.location));
  return placed;
}

template <class T>
std::string error_text(const StorageResult<T>& result) {
  return result ? std::string("<ok>") : storage_error_text(result.error());
}

// Runs `body` in a forked child and returns its exit status (-1 when it did not exit).
inline int run_in_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace velbrin::manager::storage_testing
