/*
 * Converts creation receipts and their parts between JSON and structs. Field lists and RecordDefs
 * describe the five records, from the settings up to the receipt, whose own table names the
 * request and the catalog as members. The codec macros build the Json specializations from them,
 * and the functions below only forward to these. Readers come in two forms, one for text still to
 * be parsed and one, ending in _content, for a Value already parsed; writing is offered for the
 * whole receipt only.
 */
#include "manager_records/creation_receipt.h"

namespace velbrin::manager_json {

using manager::CreationCatalogSource;
using manager::CreationProject;
using manager::CreationReceipt;
using manager::CreationRequestSummary;
using manager::CreationSettings;

namespace {
constexpr FieldDef<CreationSettings> kSettingsFields[] = {
    field<&CreationSettings::name>("name"),
    field<&CreationSettings::workspace>("workspace"),
    field<&CreationSettings::agent>("agent"),
};
// One text fills all three name slots of the RecordDef, so the element count shows wherever any of
// them is used; the context records give a shorter name in two slots. The count must be changed
// together with the field list.
constexpr std::string_view kSettingsText = "struct CreationSettings with 3 elements";
constexpr RecordDef<CreationSettings> kSettingsDef{kSettingsText, kSettingsText, kSettingsText,
                                                   UnknownKeys::reject, kSettingsFields};

constexpr FieldDef<CreationProject> kProjectFields[] = {
    field<&CreationProject::project_id>("project_id"),
    field<&CreationProject::agent>("agent"),
};
constexpr std::string_view kProjectText = "struct CreationProject with 2 elements";
constexpr RecordDef<CreationProject> kProjectDef{kProjectText, kProjectText, kProjectText,
                                                 UnknownKeys::reject, kProjectFields};

constexpr FieldDef<CreationRequestSummary> kSummaryFields[] = {
    field<&CreationRequestSummary::settings>("settings"),
    field<&CreationRequestSummary::initial_projects>("initial_projects"),
};
constexpr std::string_view kSummaryText = "struct CreationRequestSummary with 2 elements";
constexpr RecordDef<CreationRequestSummary> kSummaryDef{kSummaryText, kSummaryText, kSummaryText,
                                                        UnknownKeys::reject, kSummaryFields};

constexpr FieldDef<CreationCatalogSource> kCatalogFields[] = {
    field<&CreationCatalogSource::path>("path"),
    field<&CreationCatalogSource::fingerprint>("fingerprint"),
};
constexpr std::string_view kCatalogText = "struct CreationCatalogSource with 2 elements";
// Unknown keys are refused for each record on its own, so a misspelled member inside the catalog
// fails the read instead of being passed over.
constexpr RecordDef<CreationCatalogSource> kCatalogDef{kCatalogText, kCatalogText, kCatalogText,
                                                       UnknownKeys::reject, kCatalogFields};

constexpr FieldDef<CreationReceipt> kReceiptFields[] = {
    field<&CreationReceipt::request_id>("request_id"),
    field<&CreationReceipt::request>("request"),
    field<&CreationReceipt::resolved_workspace>("resolved_workspace"),
    field<&CreationReceipt::catalog>("catalog"),
    field<&CreationReceipt::initial_configuration_revision>("initial_configuration_revision"),
};
constexpr std::string_view kReceiptText = "struct CreationReceipt with 5 elements";
constexpr RecordDef<CreationReceipt> kReceiptDef{kReceiptText, kReceiptText, kReceiptText,
                                                 UnknownKeys::reject, kReceiptFields};
}  // namespace

// Pairs each struct with its own definition; the field lists are typed by struct, so the two names
// on a line must belong together.
VELBRIN_JSON_RECORD_CODEC(CreationSettings, kSettingsDef)
VELBRIN_JSON_RECORD_CODEC(CreationProject, kProjectDef)
VELBRIN_JSON_RECORD_CODEC(CreationRequestSummary, kSummaryDef)
VELBRIN_JSON_RECORD_CODEC(CreationCatalogSource, kCatalogDef)
VELBRIN_JSON_RECORD_CODEC(CreationReceipt, kReceiptDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<CreationReceipt> read_creation_receipt(TextReader& reader) {
  return Json<CreationReceipt>::read(reader);
}
// The Value is taken by non-const reference, which lets the codec move parts out of it. Treat it
// as used up after the call.
ReadResult<CreationReceipt> read_creation_receipt_content(Value& value) {
  return Json<CreationReceipt>::read_content(value);
}
ReadResult<CreationRequestSummary> read_creation_request_summary(TextReader& reader) {
  return Json<CreationRequestSummary>::read(reader);
}
ReadResult<CreationRequestSummary> read_creation_request_summary_content(Value& value) {
  return Json<CreationRequestSummary>::read_content(value);
}
ReadResult<CreationSettings> read_creation_settings(TextReader& reader) {
  return Json<CreationSettings>::read(reader);
}
ReadResult<CreationSettings> read_creation_settings_content(Value& value) {
  return Json<CreationSettings>::read_content(value);
}
// Elements go through the CreationProject codec above, so its rule on unknown keys holds for each
// entry of the list.
ReadResult<std::vector<CreationProject>> read_creation_project_list(TextReader& reader) {
  return Json<std::vector<CreationProject>>::read(reader);
}
ReadResult<std::vector<CreationProject>> read_creation_project_list_content(Value& value) {
  return Json<std::vector<CreationProject>>::read_content(value);
}
// This form accepts null as an absent catalog. The _content form below returns a plain
// CreationCatalogSource, so its caller has to deal with null beforehand.
ReadResult<std::optional<CreationCatalogSource>> read_optional_creation_catalog_source(TextReader& reader) {
  return Json<std::optional<CreationCatalogSource>>::read(reader);
}
ReadResult<CreationCatalogSource> read_creation_catalog_source_content(Value& value) {
  return Json<CreationCatalogSource>::read_content(value);
}

// Writes the bare object without a key. A caller placing the receipt inside another object must
// write the member name first, unlike with json_write_agent_kind, which writes its own.
WriteResult json_write_creation_receipt(JsonWriter& writer, const CreationReceipt& receipt) {
  return Json<CreationReceipt>::write(writer, receipt);
}

}  // namespace velbrin::manager
