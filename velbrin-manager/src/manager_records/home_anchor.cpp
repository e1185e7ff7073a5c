/*
 * Binds HomeAnchor to a JSON object with the members "location" and "creation", refuses other
 * keys, and reads a whole registration document from raw bytes through that codec.
 */
#include "manager_records/home_anchor.h"

namespace velbrin::manager_json {

using manager::HomeAnchor;

namespace {
// Both members are decoded by the codecs of their own types, so the Manager ID check applies here
// too.
constexpr FieldDef<HomeAnchor> kFields[] = {
    field<&HomeAnchor::location>("location"),
    field<&HomeAnchor::creation>("creation"),
};
constexpr RecordDef<HomeAnchor> kDef{"struct HomeAnchor", "struct HomeAnchor with 2 elements",
                                     "struct HomeAnchor", UnknownKeys::reject, kFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(HomeAnchor, kDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<HomeAnchor> read_home_anchor(std::string_view bytes) {
  return manager_json::read_document<HomeAnchor>(bytes);
}

}  // namespace velbrin::manager
