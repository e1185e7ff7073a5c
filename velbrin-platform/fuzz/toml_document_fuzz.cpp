// Any text: parsing never crashes; an accepted text renders back unchanged, and edits keep
// the document valid TOML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toml_edit/toml_document.h"

using namespace velbrin::toml_edit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = TomlDocument::parse(text);
  if (!doc) return 0;
  if (doc->render() != text) std::abort();
  doc->set({"ui", "zoom_level"}, TomlValue{1.5});
  doc->set({"theme"}, TomlValue{std::string("nord")});
  doc->remove({"font", "family"});
  if (doc->table_count({"project"}) > 0) {
    doc->set(TableRef{{"project"}, 0}, {"id"}, TomlValue{std::string("x")});
    doc->remove_table(TableRef{{"project"}, 0});
  }
  doc->set(doc->append_table({"ssh_host"}), {"id"}, TomlValue{std::string("h")});
  auto again = TomlDocument::parse(doc->render());
  if (!again) std::abort();
  return 0;
}
