#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "manager_json/json_record.h"

namespace velbrin::manager {

inline constexpr std::string_view kInvalidManagerId = "invalid Manager ID";

// A Manager ID: 9 to 128 bytes, "manager-" first, only a-z, 0-9, "_" and "-".
bool is_manager_id(std::string_view text);
expected<std::string, std::string> parse_manager_id(std::string_view text);

// Reads and writes a text member that must be a Manager ID; it is checked as soon as it is read.
struct ManagerIdCodec {
  static manager_json::ReadResult<std::string> read(manager_json::TextReader& reader);
  static manager_json::ReadResult<std::string> read_content(manager_json::Value& value);
  static manager_json::WriteResult write(manager_json::JsonWriter& writer, const std::string& id) {
    return writer.string(id);
  }
};

// Where a Manager lives: its ID, its registry root and its workspace.
struct HomeLocation {
  std::uint32_t version = 1;
  std::string manager_id;
  std::filesystem::path registry_root;
  std::filesystem::path workspace;

  friend bool operator==(const HomeLocation&, const HomeLocation&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::HomeLocation);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<HomeLocation> read_home_location(manager_json::TextReader& reader);
manager_json::ReadResult<HomeLocation> read_home_location_content(manager_json::Value& value);
// The member `key` ("location" or "manager_directory").
manager_json::WriteResult json_write_home_location(manager_json::JsonWriter& writer, std::string_view key,
                                                   const HomeLocation& location);

}  // namespace velbrin::manager
