#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_record.h"

namespace velbrin::manager {

// A directory's object identity on a Windows volume: serial number and 128-bit file id.
struct WindowsDirectoryObject {
  std::uint64_t volume_serial_number = 0;
  std::array<std::uint8_t, 16> file_id{};

  friend bool operator==(const WindowsDirectoryObject&, const WindowsDirectoryObject&) = default;
};

// A directory's object identity on a Unix file system: device and inode.
struct UnixDirectoryObject {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const UnixDirectoryObject&, const UnixDirectoryObject&) = default;
};

using LocalDirectoryObject = std::variant<WindowsDirectoryObject, UnixDirectoryObject>;
inline constexpr std::string_view kLocalDirectoryObjectNames[] = {"Windows", "Unix"};

// A local directory's canonical name when it was claimed, with its object identity.
struct LocalDirectoryIdentity {
  std::string canonical_at_claim;
  LocalDirectoryObject object;

  friend bool operator==(const LocalDirectoryIdentity&, const LocalDirectoryIdentity&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::WindowsDirectoryObject);
VELBRIN_JSON_CODEC(manager::UnixDirectoryObject);
VELBRIN_JSON_CODEC(manager::LocalDirectoryObject);
VELBRIN_JSON_CODEC(manager::LocalDirectoryIdentity);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<LocalDirectoryIdentity> read_local_directory_identity(
    manager_json::TextReader& reader);
manager_json::ReadResult<LocalDirectoryIdentity> read_local_directory_identity_content(
    manager_json::Value& value);
manager_json::ReadResult<LocalDirectoryObject> read_local_directory_object(manager_json::TextReader& reader);
manager_json::ReadResult<LocalDirectoryObject> read_local_directory_object_content(
    manager_json::Value& value);

// The member `key` holding the identity, into the capped ledger writer.
manager_json::WriteResult json_write_local_directory_identity(manager_json::JsonWriter& writer,
                                                              std::string_view key,
                                                              const LocalDirectoryIdentity& identity);
// The same bytes into a growing buffer, inside the object the buffer's writer has open.
void json_buffer_write_local_directory_identity(manager_json::JsonWriter& writer, std::string_view key,
                                                const LocalDirectoryIdentity& identity);

}  // namespace velbrin::manager
