#pragma once

// Manager folders on disk for the storage tests: records built the way creation builds them,
// and whole files read and written byte for byte.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ledger/workspace_record.h"
#include "manager_storage/storage_error.h"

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
