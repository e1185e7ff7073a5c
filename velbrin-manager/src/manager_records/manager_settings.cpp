/*
 * Maps the manager settings and the linked projects to and from JSON. Two constexpr definitions
 * drive the codecs for the settings record and for a single project, and the functions in
 * velbrin::manager forward to these or to the codec of the whole project map. The two writers emit
 * a key together with its value, so they belong inside an open object.
 */
#include "manager_records/manager_settings.h"

namespace velbrin::manager_json {

using manager::ManagerProject;
using manager::ManagerSettings;

namespace {
constexpr FieldDef<ManagerSettings> kSettingsFields[] = {
    field<&ManagerSettings::name>("name"),
    field<&ManagerSettings::workspace>("workspace"),
    field<&ManagerSettings::agent>("agent"),
};
constexpr std::string_view kSettingsText = "struct ManagerSettings with 3 elements";
// One text fills the type, length and expectation slots, so the wording is the same whichever of
// them the codec uses.
constexpr RecordDef<ManagerSettings> kSettingsDef{kSettingsText, kSettingsText, kSettingsText,
                                                  UnknownKeys::skip, kSettingsFields};

constexpr FieldDef<ManagerProject> kProjectFields[] = {field<&ManagerProject::agent>("agent")};
constexpr std::string_view kProjectText = "struct ManagerProject with 1 element";
constexpr RecordDef<ManagerProject> kProjectDef{kProjectText, kProjectText, kProjectText, UnknownKeys::skip,
                                                kProjectFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(ManagerSettings, kSettingsDef)
VELBRIN_JSON_RECORD_CODEC(ManagerProject, kProjectDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ManagerSettings> read_manager_settings(TextReader& reader) {
  return Json<ManagerSettings>::read(reader);
}
ReadResult<ManagerSettings> read_manager_settings_content(Value& value) {
  return Json<ManagerSettings>::read_content(value);
}
ReadResult<ManagerProjectMap> read_manager_project_map(TextReader& reader) {
  return Json<ManagerProjectMap>::read(reader);
}
ReadResult<ManagerProjectMap> read_manager_project_map_content(Value& value) {
  return Json<ManagerProjectMap>::read_content(value);
}

// Keeps three results apart: an error, an empty optional at the end of the array, and a map that
// may itself be empty. For [{}] the first call returns a map with no entries and the second an
// empty optional. The same variable has to be passed as first throughout one array.
ReadResult<std::optional<ManagerProjectMap>> read_manager_project_map_element(TextReader& reader,
                                                                              bool& first) {
  auto more = reader.has_next_element(first);
  if (!more) return fail(std::move(more.error()));
  if (!*more) return std::optional<ManagerProjectMap>();
  auto map = read_manager_project_map(reader);
  if (!map) return fail(std::move(map.error()));
  return std::optional<ManagerProjectMap>(std::move(*map));
}

WriteResult json_write_manager_settings(JsonWriter& writer, const ManagerSettings& settings) {
  if (auto r = writer.key("settings"); !r) return r;
  return Json<ManagerSettings>::write(writer, settings);
}

WriteResult json_write_manager_projects(JsonWriter& writer, const ManagerProjectMap& projects) {
  if (auto r = writer.key("projects"); !r) return r;
  return Json<ManagerProjectMap>::write(writer, projects);
}

}  // namespace velbrin::manager
