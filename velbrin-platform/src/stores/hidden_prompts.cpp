/*
 * Reads, writes and updates the store of hidden prompts as a JSON array of objects, each with a
 * nested scope. Loading parses the text strictly and then normalises it; hiding a prompt loads the
 * list, replaces any entry for the same scope and key, normalises again, renders and saves. The
 * parser also serves as the check handed to the save, so the field names in the two record shapes
 * and in the renderer must change together.
 */
#include "stores/hidden_prompts.h"

#include "projects/text_rules.h"
#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "hidden-common-prompts";

JsonResult<HiddenCommonPrompt> read_entry(const JsonNode& node) {
  static const RecordShape shape{{"scope", "prompt_key", "hidden_at_ms"}, false, 3, 3};
  auto record = Record::read(node, shape, "struct HiddenCommonPrompt");
  if (!record) return fail(record.error());
  Fields f(*record);
  HiddenCommonPrompt entry{f.required("scope", read_hidden_common_prompt_scope),
                           f.required("prompt_key", read_string), f.required("hidden_at_ms", read_i64)};
  // Fields are read without a test after each one, so the entry may be used only once this check
  // has passed.
  if (f.error()) return fail(*f.error());
  return entry;
}

bool loads(std::string_view text) { return parse_hidden_common_prompts(text).has_value(); }

// Brings the list to the order and size the store promises; it runs after each load and again
// after an entry is added.
void normalise(std::vector<HiddenCommonPrompt>& entries) {
  keep_newest(
      entries, [](const HiddenCommonPrompt& e) { return e.hidden_at_ms; }, kHiddenPromptCap);
}

}  // namespace

JsonResult<HiddenCommonPromptScope> read_hidden_common_prompt_scope(const JsonNode& node) {
  static const RecordShape shape{{"tool", "target", "project_path"}, false, 3, 3};
  auto record = Record::read(node, shape, "struct HiddenCommonPromptScope");
  if (!record) return fail(record.error());
  Fields f(*record);
  HiddenCommonPromptScope scope{f.required("tool", read_string), f.required("target", read_string),
                                f.required("project_path", read_string)};
  if (f.error()) return fail(*f.error());
  return scope;
}

// One bad element fails the whole text, so a caller never gets part of a list.
JsonResult<std::vector<HiddenCommonPrompt>> parse_hidden_common_prompts(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* array = root->array();
  if (!array) return fail(invalid_type(*root, "a sequence"));
  std::vector<HiddenCommonPrompt> entries;
  for (const auto& element : *array) {
    auto entry = read_entry(element);
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> render_hidden_common_prompts(const std::vector<HiddenCommonPrompt>& entries) {
  ordered_json array = ordered_json::array();
  for (const auto& e : entries) {
    // ordered_json keeps keys in the order they are set, so these lines also fix the order of the
    // fields in the file.
    ordered_json scope = ordered_json::object();
    scope["tool"] = e.scope.tool;
    scope["target"] = e.scope.target;
    scope["project_path"] = e.scope.project_path;
    ordered_json item = ordered_json::object();
    item["scope"] = std::move(scope);
    item["prompt_key"] = e.prompt_key;
    item["hidden_at_ms"] = e.hidden_at_ms;
    array.push_back(std::move(item));
  }
  return dump_store_json(array, kWhat);
}

std::optional<fs::path> hidden_common_prompts_path() {
  return data_store_path("hidden-common-prompts", "hidden_common_prompts.json");
}

std::vector<HiddenCommonPrompt> load_hidden_common_prompts(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  auto entries = parse_hidden_common_prompts(*text);
  // An unreadable list counts as empty, and the caller is not told which of the two it was.
  if (!entries) return {};
  normalise(*entries);
  return std::move(*entries);
}

void hide_common_prompt(const std::optional<fs::path>& path, const HiddenCommonPrompt& entry) {
  if (projects::is_blank(entry.prompt_key)) return;
  std::vector<HiddenCommonPrompt> entries = load_hidden_common_prompts(path);
  // Hiding the same prompt again leaves one entry with the new time, not two. All three scope
  // fields must match, so the same key hidden for another project stays.
  std::erase_if(entries, [&](const HiddenCommonPrompt& e) {
    return e.scope == entry.scope && e.prompt_key == entry.prompt_key;
  });
  entries.push_back(entry);
  // The new entry was put at the end, so the order and the cap must be restored before rendering.
  normalise(entries);
  if (!path) return;
  auto text = render_hidden_common_prompts(entries);
  if (text) save_store_text(*path, kWhat, *text, loads);
}

}  // namespace velbrin::stores
