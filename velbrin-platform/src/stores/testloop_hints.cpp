/*
 * Keeps a map of text hints in one JSON object file. Nothing is cached: each lookup loads the
 * whole file, and each save loads it, changes one entry and writes everything back.
 */
#include "stores/testloop_hints.h"

#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;

namespace {
constexpr std::string_view kWhat = "hint";
// Lets the save recognise an old file that no longer parses, so it is kept aside.
bool loads(std::string_view text) { return parse_testloop_hints(text).has_value(); }
}  // namespace

// One value that is not a string refuses the whole map.
JsonResult<TestloopHints> parse_testloop_hints(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* members = root->members();
  if (!members) return fail(invalid_type(*root, "a map"));
  TestloopHints hints;
  for (const auto& [key, value] : *members) {
    auto hint = read_string(value);
    if (!hint) return fail(hint.error());
    hints[key] = std::move(*hint);  // a later duplicate wins
  }
  return hints;
}

std::optional<fs::path> testloop_hints_path() { return data_store_path("hint-store", "testloop_hints.json"); }

TestloopHints load_testloop_hints(const std::optional<fs::path>& path) {
  if (!path) return {};
  auto text = read_text_file(*path);
  // A failed read and an absent file both give an empty map, with no log line here.
  if (!text || !*text) return {};
  auto hints = parse_testloop_hints(**text);
  return hints ? std::move(*hints) : TestloopHints{};
}

std::optional<std::string> testloop_hint_for(const std::optional<fs::path>& path, const std::string& key) {
  TestloopHints hints = load_testloop_hints(path);
  auto found = hints.find(key);
  if (found == hints.end()) return std::nullopt;
  return found->second;
}

void save_testloop_hint(const std::optional<fs::path>& path, const std::string& key,
                        const std::string& value) {
  // If the present file does not load, this starts from an empty map, and the new file holds just
  // the one hint.
  TestloopHints hints = load_testloop_hints(path);
  hints[key] = value;
  if (!path) return;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [k, v] : hints) object[k] = v;
  auto text = dump_store_json(object, kWhat);
  // When serialising failed there is no text, and the file on disk stays untouched.
  if (text) save_store_text(*path, kWhat, *text, loads);
}

}  // namespace velbrin::stores
