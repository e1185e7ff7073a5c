#pragma once

// File handling shared by the per-user stores: their paths in the data folder, reading a
// whole store as UTF-8 text, and replacing it so that a store file that does not load is kept
// aside (as <name>.bad) instead of being overwritten.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app_paths/app_paths.h"
#include "base/io_error.h"

namespace velbrin::stores {

// Creates the folder with its parents; a failure logs "failed to create <what> dir <folder>: <error>".
void create_store_folder(const std::filesystem::path& folder, std::string_view what);

// `folder` joined with `file_name`, after creating the folder with its parents. A failed
// creation logs "failed to create <what> dir <folder>: <error>" and the path is still given.
std::filesystem::path store_file_in(const std::filesystem::path& folder, std::string_view what,
                                    std::string_view file_name);

// The same in the data folder; absent when the data folder is.
std::optional<std::filesystem::path> data_store_path(const AppPaths& paths, std::string_view what,
                                                     std::string_view file_name);
std::optional<std::filesystem::path> data_store_path(std::string_view what, std::string_view file_name);

// The whole file; absent when the file does not exist.
expected<std::optional<std::string>, IoError> read_file_bytes(const std::filesystem::path& path);

// The whole file as UTF-8 text; absent when the file does not exist. Text that is not UTF-8
// is an invalid_data error.
expected<std::optional<std::string>, IoError> read_text_file(const std::filesystem::path& path);

// Reads a store for loading: absent when the path or the file is absent, or when reading fails
// (logged as "<what> load failed at <path>: <error>").
std::optional<std::string> load_store_text(const std::optional<std::filesystem::path>& path,
                                           std::string_view what);

// Where a store file that does not load is kept before a save replaces it.
std::filesystem::path damaged_copy_path(const std::filesystem::path& path);

// Replaces the file with `bytes` through the atomic-write helper. When the file there cannot
// be read, is not UTF-8 or `loads` refuses its text, it is first kept at damaged_copy_path
// (replacing an older copy) and one line is logged; when that fails nothing is written.
expected<void, IoError> replace_store_file(const std::filesystem::path& path, std::string_view bytes,
                                           const std::function<bool(std::string_view)>& loads);

// replace_store_file with a failure logged as "<what> save failed: <error>". Returns success.
bool save_store_text(const std::filesystem::path& path, std::string_view what, std::string_view bytes,
                     const std::function<bool(std::string_view)>& loads);

}  // namespace velbrin::stores
