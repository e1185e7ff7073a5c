/*
 * Keeps launch presets and per-location defaults in a JSON file and offers edits on the loaded
 * form. Text passes through strict readers into LaunchConfigFile, and the renderer writes the same
 * shape back, so each reader has a writer it must agree with. The put, replace and remove calls
 * change only the value in memory; update_launch_config wraps such a change between one load and
 * one save. The word tables are indexed by enum value in both directions, which makes their order
 * part of the file format.
 */
#include "stores/launch_config.h"

#include <algorithm>

#include "app_paths/app_paths.h"
#include "base/log.h"
#include "stores/launch_keys.h"
#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "launch-config";
// In the order of AgentKind: read_agent casts a position to the enum and agent_word does the
// reverse. The words also end the launch keys, so changing one would orphan stored defaults as
// well as presets.
constexpr std::string_view kAgentWords[] = {"claude", "codex", "opencode"};
// In the order of ClaudePermissionMode, as the next table is in that of CodexSandboxMode. A
// position found on reading is cast to the enum, and the enum value picks the word on writing.
constexpr std::string_view kClaudeModes[] = {"Default", "AcceptEdits", "Plan", "Auto", "BypassPermissions"};
constexpr std::string_view kCodexModes[] = {"ReadOnly", "WorkspaceWrite", "DangerFullAccess"};
// The efforts older files hold by these names; any other level is stored as Codex spells it.
struct NamedEffort {
  std::string_view name;
  std::string_view level;
};
constexpr NamedEffort kNamedEfforts[] = {
    {"Minimal", "minimal"}, {"Low", "low"}, {"Medium", "medium"}, {"High", "high"}};
// These catch a mode added to an enum but not to its table; they compare counts only, so the order
// still has to be kept by hand.
static_assert(std::size(kClaudeModes) == kClaudePermissionModes);
static_assert(std::size(kCodexModes) == kCodexSandboxModes);

JsonResult<AgentKind> read_agent(const JsonNode& node) {
  auto word = read_string(node);
  if (!word) return fail(word.error());
  for (std::size_t i = 0; i < std::size(kAgentWords); ++i) {
    if (*word == kAgentWords[i]) return static_cast<AgentKind>(i);
  }
  return fail("unknown agent: " + *word);
}

// Both spellings of the four named levels are accepted: "High" and "high" each give the level
// "high". Others such as "xhigh" are kept as they are, while "XHigh" is refused for its capitals.
JsonResult<LaunchEffort> read_effort(const JsonNode& node) {
  auto word = read_string(node);
  if (!word) return fail(word.error());
  for (const NamedEffort& named : kNamedEfforts) {
    if (*word == named.name) return LaunchEffort{std::string(named.level)};
  }
  // The test for empty is needed because all_of is true for an empty text.
  const bool codex_spelling = !word->empty() && std::ranges::all_of(*word, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!codex_spelling)
    return fail("unknown effort `" + *word +
                "`, expected one of `Minimal`, `Low`, `Medium`, `High` or a level as Codex spells it");
  return LaunchEffort{std::move(*word)};
}

// The reverse of read_effort: "high" is written as "High" and "xhigh" unchanged. A file that held
// "high" therefore holds "High" after the next save, with the same meaning.
std::string effort_text(const LaunchEffort& effort) {
  for (const NamedEffort& named : kNamedEfforts) {
    if (effort.level == named.level) return std::string(named.name);
  }
  return effort.level;
}

// A permission is an object with exactly one member, whose key picks the variant and whose value
// names the mode, as in {"Claude": "Plan"}. With two members the choice would be unclear, so that
// is refused.
JsonResult<LaunchPermission> read_permission(const JsonNode& node) {
  const auto* members = node.members();
  if (!members || members->size() != 1) return fail(invalid_type(node, "enum LaunchPermission"));
  const auto& [variant, value] = members->front();
  if (variant == "Claude") {
    auto mode = read_variant_name(value, kClaudeModes);
    if (!mode) return fail(mode.error());
    return launch_permission::Claude{static_cast<ClaudePermissionMode>(*mode)};
  }
  if (variant == "CodexSandbox") {
    auto mode = read_variant_name(value, kCodexModes);
    if (!mode) return fail(mode.error());
    return launch_permission::CodexSandbox{static_cast<CodexSandboxMode>(*mode)};
  }
  return fail(unknown_variant(variant, {"Claude", "CodexSandbox"}));
}

// Variables are pairs in an array, [["A", "1"], ["B", "2"]], which keeps their order and any
// repeated name.
JsonResult<std::vector<std::pair<std::string, std::string>>> read_env(const JsonNode& node) {
  const auto* array = node.array();
  if (!array) return fail(invalid_type(node, "a sequence"));
  std::vector<std::pair<std::string, std::string>> env;
  for (const auto& element : *array) {
    const auto* pair = element.array();
    if (!pair || pair->size() != 2) return fail(invalid_type(element, "a tuple of size 2"));
    auto name = read_string((*pair)[0]);
    if (!name) return fail(name.error());
    auto value = read_string((*pair)[1]);
    if (!value) return fail(value.error());
    env.emplace_back(std::move(*name), std::move(*value));
  }
  return env;
}

JsonResult<LaunchPreset> read_preset(const JsonNode& node) {
  static const RecordShape shape{
      {"id", "name", "tool", "model", "permission", "effort", "provider_id", "env"}};
  auto record = Record::read(node, shape, "struct LaunchPreset");
  if (!record) return fail(record.error());
  Fields f(*record);
  // Braced initialisers run from left to right and fill the members by position, so this list must
  // follow the order in which LaunchPreset declares them.
  LaunchPreset preset{f.required("id", read_string),
                      f.required("name", read_string),
                      f.required("tool", read_agent),
                      f.optional("model", read_string),
                      f.optional("permission", read_permission),
                      f.optional("effort", read_effort),
                      f.optional("provider_id", read_string),
                      {}};
  // A missing env is empty; an explicit null is refused.
  if (record->find("env")) preset.env = f.required("env", read_env);
  if (f.error()) return fail(*f.error());
  return preset;
}

// Writes the form read_permission accepts, with null for no permission. The else branch relies on
// the variant having just two alternatives; with a third, std::get would throw.
ordered_json permission_json(const std::optional<LaunchPermission>& permission) {
  if (!permission) return nullptr;
  ordered_json value = ordered_json::object();
  if (const auto* claude = std::get_if<launch_permission::Claude>(&*permission)) {
    value["Claude"] = kClaudeModes[static_cast<std::size_t>(claude->mode)];
  } else {
    value["CodexSandbox"] =
        kCodexModes[static_cast<std::size_t>(std::get<launch_permission::CodexSandbox>(*permission).mode)];
  }
  return value;
}

bool loads(std::string_view text) { return parse_launch_config(text).has_value(); }

}  // namespace

std::string_view agent_word(AgentKind kind) { return kAgentWords[static_cast<std::size_t>(kind)]; }

// Both top-level members may be missing and are then empty, but one that is present must have the
// right type. A single bad preset or default fails the whole file.
JsonResult<LaunchConfigFile> parse_launch_config(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  static const RecordShape shape{{"presets", "defaults"}};
  auto record = Record::read(*root, shape, "struct LaunchConfigFile");
  if (!record) return fail(record.error());
  LaunchConfigFile file;
  if (const JsonNode* presets = record->find("presets")) {
    const auto* array = presets->array();
    if (!array) return fail(invalid_type(*presets, "a sequence"));
    for (const auto& element : *array) {
      auto preset = read_preset(element);
      if (!preset) return fail(preset.error());
      file.presets.push_back(std::move(*preset));
    }
  }
  if (const JsonNode* defaults = record->find("defaults")) {
    const auto* members = defaults->members();
    if (!members) return fail(invalid_type(*defaults, "a map"));
    for (const auto& [key, value] : *members) {
      auto text_value = read_string(value);
      if (!text_value) return fail(text_value.error());
      file.defaults[key] = std::move(*text_value);  // a later duplicate wins
    }
  }
  return file;
}

std::optional<std::string> render_launch_config(const LaunchConfigFile& file) {
  ordered_json presets = ordered_json::array();
  for (const auto& preset : file.presets) {
    ordered_json env = ordered_json::array();
    for (const auto& [name, value] : preset.env) env.push_back(ordered_json::array({name, value}));
    ordered_json item = ordered_json::object();
    item["id"] = preset.id;
    item["name"] = preset.name;
    item["tool"] = agent_word(preset.tool);
    // Absent optional values are still written, as null, so each preset in the file has all eight
    // members.
    item["model"] = optional_json(preset.model);
    item["permission"] = permission_json(preset.permission);
    item["effort"] = preset.effort ? ordered_json(effort_text(*preset.effort)) : nullptr;
    item["provider_id"] = optional_json(preset.provider_id);
    item["env"] = std::move(env);
    presets.push_back(std::move(item));
  }
  ordered_json defaults = ordered_json::object();
  // The map is sorted by key, so the defaults come out in the same order whatever order they were
  // set in.
  for (const auto& [key, value] : file.defaults) defaults[key] = value;
  ordered_json root = ordered_json::object();
  root["presets"] = std::move(presets);
  root["defaults"] = std::move(defaults);
  return dump_store_json(root, kWhat);
}

LaunchConfigStore launch_config_path() {
  ensure_app_paths();
  const auto& config_dir = app_paths().config_dir;
  // Without a configuration folder the store has no path, and save_launch_config then answers
  // false.
  if (!config_dir) return {};
  return {store_file_in(*config_dir, kWhat, "launch_config.json")};
}

LaunchConfigFile load_launch_config(const LaunchConfigStore& store) {
  auto text = load_store_text(store.path, kWhat);
  if (!text) return {};
  auto file = parse_launch_config(*text);
  // A text that does not parse gives an empty configuration, the same result as no text at all.
  return file ? std::move(*file) : LaunchConfigFile{};
}

bool save_launch_config(const LaunchConfigStore& store, const LaunchConfigFile& file) {
  if (!store.path) return false;
  auto text = render_launch_config(file);
  if (!text) return false;
  return save_store_text(*store.path, kWhat, *text, loads);
}

LaunchConfigFile update_launch_config(const LaunchConfigStore& store,
                                      const std::function<void(LaunchConfigFile&)>& change) {
  LaunchConfigFile loaded = load_launch_config(store);
  // The change works on a copy, so the state as loaded is still there to return when the save
  // fails.
  LaunchConfigFile changed = loaded;
  change(changed);
  return save_launch_config(store, changed) ? changed : loaded;
}

void put_launch_preset(LaunchConfigFile& file, LaunchPreset preset) {
  // The erase compares against preset.id, so it must come before the move. With presets a, b, c,
  // putting b gives a, c, b, while replace_launch_preset leaves b in the middle.
  std::erase_if(file.presets, [&](const LaunchPreset& p) { return p.id == preset.id; });
  file.presets.push_back(std::move(preset));
}

void replace_launch_preset(LaunchConfigFile& file, LaunchPreset preset) {
  const auto found = std::ranges::find(file.presets, preset.id, &LaunchPreset::id);
  if (found == file.presets.end()) {
    file.presets.push_back(std::move(preset));
  } else {
    *found = std::move(preset);
  }
}

// The id must not be a view into this file's own texts: the first erase can move or free them
// before the second one compares. Defaults go too, so that none is left naming the removed preset.
void remove_launch_preset(LaunchConfigFile& file, std::string_view id) {
  std::erase_if(file.presets, [&](const LaunchPreset& p) { return p.id == id; });
  std::erase_if(file.defaults, [&](const auto& entry) { return entry.second == id; });
}

// Gives defaults stored under a project's name a second entry under its id. For a project named
// site with id p7, the value at "proj|site|codex" is copied to "proj-id|p7|codex". The old entry
// stays, and a later run finds the new key and skips it.
void migrate_launch_default_keys(const LaunchConfigStore& store,
                                 const std::vector<projects::CatalogProjectEntry>& index) {
  LaunchConfigFile file = load_launch_config(store);
  bool changed = false;
  for (const auto& project : index) {
    auto same_name =
        std::count_if(index.begin(), index.end(), [&](const auto& p) { return p.name == project.name; });
    // The count includes the project itself, so 1 means the name is unique. An old key shared by
    // two projects cannot tell which one it was meant for, so neither gets it.
    if (same_name != 1) continue;
    for (const AgentKind agent : {AgentKind::Claude, AgentKind::Codex, AgentKind::OpenCode}) {
      const std::string legacy = legacy_project_launch_key(project.name, agent);
      const std::string key = project_launch_key(project.id, agent);
      // A default already stored under the id is kept, never overwritten by the older one.
      if (file.defaults.contains(key)) continue;
      auto found = file.defaults.find(legacy);
      if (found == file.defaults.end()) continue;
      file.defaults[key] = found->second;
      changed = true;
    }
  }
  // Nothing copied means no write, so repeated runs leave the file alone.
  if (changed) save_launch_config(store, file);
}

}  // namespace velbrin::stores
