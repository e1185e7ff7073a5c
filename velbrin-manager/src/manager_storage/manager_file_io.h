#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "manager_json/json_codec.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// The whole of a plain file of at most `cap` bytes, checked before anything is allocated and
// again while reading (the file may grow). A link is never followed; an opened entry that is not a
// plain file is the not-a-regular-file sentence; a larger file is `too_large`.
StorageResult<std::string> read_bounded_file(const std::filesystem::path& path, std::uint64_t cap,
                                             const ManagerStorageError& too_large);

// A Manager file (at most 16 MiB) read whole and parsed by `parse`; a parse failure is `Format`
// with the reader's message and position.
StorageResult<std::string> read_manager_file_bytes(const std::filesystem::path& path);

template <class T>
StorageResult<T> parse_manager_json(std::string_view bytes,
                                    manager_json::ReadResult<T> (*parse)(std::string_view)) {
  auto value = parse(bytes);
  if (!value) return storage_format(value.error().text());
  return std::move(*value);
}

template <class T>
StorageResult<T> read_manager_json_file(const std::filesystem::path& path,
                                        manager_json::ReadResult<T> (*parse)(std::string_view)) {
  auto bytes = read_manager_file_bytes(path);
  if (!bytes) return fail(std::move(bytes.error()));
  return parse_manager_json<T>(*bytes, parse);
}

enum class WriteMode { replace, create_new };

// Serializes a record compactly into a 16 MiB buffer, adds the line feed and stores it by one
// atomic rename: over the old file, or only where no file of that name exists. Serialization
// finishes before the disk is touched; any failure leaves the target as it was.
StorageResult<> write_manager_json_file(
    const std::filesystem::path& target,
    const std::function<manager_json::WriteResult(manager_json::JsonWriter&)>& write,
    WriteMode mode = WriteMode::replace);

}  // namespace velbrin::manager
