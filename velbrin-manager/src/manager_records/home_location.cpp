/*
 * Checks Manager IDs and maps HomeLocation to and from JSON. The ID rule lives in is_manager_id
 * alone; parse_manager_id and both reads of ManagerIdCodec go through it. The field table attaches
 * that codec to "manager_id", so a location with a malformed ID fails while it is being read.
 */
#include "manager_records/home_location.h"

#include <algorithm>

namespace velbrin::manager {

using namespace manager_json;

bool is_manager_id(std::string_view text) {
  // The prefix is 8 bytes, so the minimum of 9 demands at least one more: "manager-" fails and
  // "manager-a" passes.
  if (text.size() < 9 || text.size() > 128 || !text.starts_with("manager-")) return false;
  // The prefix is scanned again, which is harmless because its characters are all allowed.
  // Explicit ranges keep the result independent of the locale.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

expected<std::string, std::string> parse_manager_id(std::string_view text) {
  if (!is_manager_id(text)) return fail(std::string(kInvalidManagerId));
  return std::string(text);
}

ReadResult<std::string> ManagerIdCodec::read(TextReader& reader) {
  auto text = Json<std::string>::read(reader);
  if (!text) return text;
  // This form passes the error through the reader's fix; the buffered form below has no reader and
  // returns it as built.
  if (!parse_manager_id(*text)) return fail(reader.fix(custom_error(std::string(kInvalidManagerId))));
  return text;
}

ReadResult<std::string> ManagerIdCodec::read_content(Value& value) {
  auto text = Json<std::string>::read_content(value);
  if (!text) return text;
  if (!parse_manager_id(*text)) return fail(custom_error(std::string(kInvalidManagerId)));
  return text;
}

}  // namespace velbrin::manager

namespace velbrin::manager_json {

using manager::HomeLocation;

namespace {
constexpr FieldDef<HomeLocation> kFields[] = {
    field<&HomeLocation::version>("version"),
    field<&HomeLocation::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&HomeLocation::registry_root>("registry_root"),
    field<&HomeLocation::workspace>("workspace"),
};
constexpr RecordDef<HomeLocation> kDef{"struct HomeLocation", "struct HomeLocation with 4 elements",
                                       "struct HomeLocation", UnknownKeys::reject, kFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(HomeLocation, kDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

ReadResult<HomeLocation> read_home_location(TextReader& reader) { return Json<HomeLocation>::read(reader); }
ReadResult<HomeLocation> read_home_location_content(Value& value) {
  return Json<HomeLocation>::read_content(value);
}

WriteResult json_write_home_location(JsonWriter& writer, std::string_view key, const HomeLocation& location) {
  if (auto r = writer.key(key); !r) return r;
  return Json<HomeLocation>::write(writer, location);
}

}  // namespace velbrin::manager
