/*
 * Covers the launch configuration from its JSON text up to the operations that change it on disk.
 * The first tests fix the written form and what the reader accepts or refuses; the later ones go
 * through a store in a temporary folder, where a change loads the file, edits it and saves it.
 * Presets form an ordered list, and defaults map a text key to a preset id, so the tests watch
 * both the order and the links between the two. The last test moves older default keys over to
 * keys based on project ids.
 */
#include <gtest/gtest.h>

#include "stores/launch_config.h"
#include "stores/store_file.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;

// Sets just id, name and tool; the optional fields keep their defaults, so a preset read from
// minimal JSON compares equal to it.
LaunchPreset preset(std::string id, AgentKind tool = AgentKind::Claude) {
  LaunchPreset p;
  p.id = std::move(id);
  p.name = "Preset";
  p.tool = tool;
  return p;
}

TEST(LaunchConfig, ExactFileAndRoundTrip) {
  LaunchConfigFile file;
  LaunchPreset careful = preset("p-1");
  careful.name = "Careful";
  careful.model = "opus";
  careful.permission = launch_permission::Claude{ClaudePermissionMode::AcceptEdits};
  careful.effort = LaunchEffort{"high"};
  careful.env = {{"A", "1"}};
  LaunchPreset sandbox = preset("p-2", AgentKind::Codex);
  sandbox.name = "Sandbox";
  sandbox.permission = launch_permission::CodexSandbox{CodexSandboxMode::ReadOnly};
  sandbox.provider_id = "prov";
  file.presets = {careful, sandbox};
  file.defaults["proj-id|x|claude"] = "p-1";
  // Rendering must match the fixture byte for byte, and reading the fixture must give the same
  // value back, so a change in layout or field order fails here.
  EXPECT_EQ(render_launch_config(file), test::fixture("launch_config.two.json"));
  EXPECT_EQ(parse_launch_config(test::fixture("launch_config.two.json")), file);
  // Both members are written even when empty.
  EXPECT_EQ(render_launch_config({}), "{\n  \"presets\": [],\n  \"defaults\": {}\n}");
}

TEST(LaunchConfig, ReaderRules) {
  // The extra member "other" and the missing "defaults" are both tolerated, and fields left out of
  // the preset take their default values.
  auto bare = parse_launch_config(R"({"presets":[{"id":"a","name":"Preset","tool":"claude"}],"other":1})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->presets[0], preset("a"));
  // In the defaults map a repeated key is allowed and the last value wins. A repeated field inside
  // a preset is refused instead, as the list below shows.
  auto later = parse_launch_config(R"({"defaults":{"k":"1","k":"2"}})");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->defaults.at("k"), "2");
  // A Claude permission on an opencode preset is accepted: the reader does not check the
  // permission against the tool.
  auto plan = parse_launch_config(
      R"({"presets":[{"id":"a","name":"n","tool":"opencode","permission":{"Claude":"Plan"}}]})");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->presets[0].permission,
            LaunchPermission(launch_permission::Claude{ClaudePermissionMode::Plan}));

  EXPECT_EQ(parse_launch_config(R"({"presets":[{"id":"a","name":"n","tool":"aider"}]})").error(),
            "unknown agent: aider");
  // One bad entry refuses the whole text. Names are case-sensitive ("plan" fails), env must be a
  // list of string pairs, and a null member is not the same as a missing one. A preset without an
  // id, a second document after the first, a byte order mark and a top-level array are refused as
  // well.
  const char* refused[] = {
      R"({"presets":[{"id":"a","name":"n","tool":"claude","permission":"Claude"}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","permission":{"Claude":"plan"}}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","permission":{"Other":"Plan"}}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","effort":"Extreme"}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","env":null}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","env":[["A"]]}]})",
      R"({"presets":[{"id":"a","name":"n","tool":"claude","env":[["A",1]]}]})",
      R"({"presets":[{"id":"a","id":"b","name":"n","tool":"claude"}]})",
      R"({"presets":[{"name":"n","tool":"claude"}]})",
      R"({"presets":null})",
      R"({"defaults":{"k":1}})",
      R"({} {})",
      "\xEF\xBB\xBF{}",
      "[]",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_launch_config(text)) << text;
}

TEST(LaunchConfig, EffortAndClaudeModeNamesAreExact) {
  // Places one member at the end of an otherwise valid preset, so any error comes from that
  // member.
  const auto read = [](std::string_view member) {
    return parse_launch_config(R"({"presets":[{"id":"a","name":"n","tool":"claude",)" + std::string(member) +
                               "}]}");
  };
  ASSERT_TRUE(read(R"("effort":"Medium")"));
  // The file's capitalised name becomes the lower-case level in memory.
  EXPECT_EQ(read(R"("effort":"Medium")")->presets[0].effort, LaunchEffort{"medium"});
  // A level outside the four named ones is kept as Codex spells it, and written back so.
  for (const char* level : {"xhigh", "medium", "none"}) {
    const auto file = read(std::string(R"("effort":")") + level + R"(")");
    ASSERT_TRUE(file) << level;
    EXPECT_EQ(file->presets[0].effort, LaunchEffort{level});
    // Reads back what was rendered. This catches a level that is read correctly but written in a
    // spelling the reader turns into something else.
    EXPECT_EQ(parse_launch_config(render_launch_config(*file).value()), file) << level;
  }
  LaunchConfigFile higher;
  higher.presets = {preset("p-3", AgentKind::Codex)};
  higher.presets[0].effort = LaunchEffort{"xhigh"};
  // Looks at the written text itself, because a round trip alone would not reveal a changed
  // spelling in the file.
  EXPECT_NE(render_launch_config(higher).value().find(R"("effort": "xhigh")"), std::string::npos);
  ASSERT_TRUE(read(R"("permission":{"Claude":"BypassPermissions"})"));
  EXPECT_EQ(read(R"("permission":{"Claude":"BypassPermissions"})")->presets[0].permission,
            LaunchPermission(launch_permission::Claude{ClaudePermissionMode::BypassPermissions}));
  struct Case {
    const char* member;
    const char* error;
  };
  // Near misses: a trailing space is not trimmed, an empty level does not mean "none given", and
  // "Bypass" is not taken as short for the full name. The lower-case levels above pass, while
  // these two efforts are refused with the list of names.
  const Case cases[] = {
      {R"("effort":"Medium ")",
       "unknown effort `Medium `, expected one of `Minimal`, `Low`, `Medium`, `High`"},
      {R"("effort":"")", "unknown effort ``, expected one of `Minimal`, `Low`, `Medium`, `High`"},
      {R"("permission":{"Claude":"Bypass"})",
       "unknown variant `Bypass`, expected one of `Default`, `AcceptEdits`, `Plan`, `Auto`, "
       "`BypassPermissions`"},
  };
  for (const Case& c : cases) {
    const auto file = read(c.member);
    ASSERT_FALSE(file) << c.member;
    // Compares part of the message, so text before or after it may differ.
    EXPECT_NE(file.error().find(c.error), std::string::npos) << file.error();
  }
}

TEST(LaunchConfig, StoreOperations) {
  testing_support::TempFolder temp;
  LaunchConfigStore store{temp.path() / "launch_config.json"};
  ::testing::internal::CaptureStderr();
  // A file that does not exist yet is an ordinary empty configuration, and nothing is logged about
  // it.
  EXPECT_EQ(load_launch_config(store), LaunchConfigFile{});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // Each call is a full cycle of load, edit and save, so every put builds on what the previous one
  // left on disk.
  const auto put = [&](LaunchPreset p) {
    return update_launch_config(store, [&](LaunchConfigFile& file) { put_launch_preset(file, p); });
  };
  // Takes the store as an argument so that it can also be used on the store without a path further
  // down.
  const auto set_default = [](const LaunchConfigStore& where, std::string key, std::string value) {
    return update_launch_config(where, [&](LaunchConfigFile& file) { file.defaults[key] = value; });
  };
  put(preset("a"));
  put(preset("b"));
  LaunchPreset renamed = preset("a");
  renamed.name = "Renamed";
  // Putting an id that is already there removes the old entry and adds the new one at the end: a,
  // b becomes b, a. The order checks below depend on this.
  const LaunchConfigFile given = put(renamed);
  auto file = load_launch_config(store);
  EXPECT_EQ(given, file) << "the file as saved";
  ASSERT_EQ(file.presets.size(), 2u);
  EXPECT_EQ(file.presets[0].id, "b");
  EXPECT_EQ(file.presets[1], renamed);
  // The same key is set twice, so the map must end with one entry holding the later value.
  set_default(store, "loc|local|/w|codex", "b");
  set_default(store, "loc|local|/w|codex", "a");
  EXPECT_EQ(load_launch_config(store).defaults,
            (std::map<std::string, std::string>{{"loc|local|/w|codex", "a"}}));

  // A damaged file reads as empty; the next change keeps it aside before writing.
  write_file(*store.path, R"({"presets":[{"id":"x","name":"n","tool":"aider"}]})");
  // The JSON is well formed, but the unknown tool makes the reader refuse it, and that counts as
  // damage for the entire file.
  EXPECT_TRUE(load_launch_config(store).presets.empty());
  ::testing::internal::CaptureStderr();
  set_default(store, "k", "v");
  ::testing::internal::GetCapturedStderr();
  // The change starts from an empty configuration, so the unreadable preset is not merged in; it
  // lives on in the kept copy.
  EXPECT_EQ(read_file(*store.path), "{\n  \"presets\": [],\n  \"defaults\": {\n    \"k\": \"v\"\n  }\n}");
  EXPECT_EQ(read_file(damaged_copy_path(*store.path)),
            R"({"presets":[{"id":"x","name":"n","tool":"aider"}]})");

  // Nothing written: the file as it was loaded, not the change.
  LaunchConfigStore nowhere;
  // Without a path the edited value is not returned either. A caller can therefore rely on the
  // result being what is stored, not what was wished for.
  EXPECT_EQ(set_default(nowhere, "k", "v"), LaunchConfigFile{});
  EXPECT_TRUE(load_launch_config(nowhere).defaults.empty());
}

// Editing keeps a preset where it stands; removing one drops the defaults that name it.
TEST(LaunchConfig, ReplacingAndRemovingPresets) {
  const auto named = [](std::string id, std::string name) {
    LaunchPreset p = preset(std::move(id));
    p.name = std::move(name);
    return p;
  };
  // Joins id and name, so one comparison shows both the order and which version of a preset is in
  // place.
  const auto ids = [](const LaunchConfigFile& file) {
    std::vector<std::string> out;
    for (const LaunchPreset& p : file.presets) out.push_back(p.id + ":" + p.name);
    return out;
  };
  LaunchConfigFile file;
  file.presets = {named("a", "A"), named("b", "B"), named("c", "C")};
  // Two keys name "b" and one names "c", so a removal has to search by value and may drop more
  // than one entry.
  file.defaults = {{"folder|/x|claude", "b"}, {"folder|/y|claude", "c"}, {"folder|/z|codex", "b"}};

  replace_launch_preset(file, named("b", "Renamed"));
  EXPECT_EQ(ids(file), (std::vector<std::string>{"a:A", "b:Renamed", "c:C"}));
  // An id that is not in the list is added at the end instead of being ignored.
  replace_launch_preset(file, named("d", "New"));
  EXPECT_EQ(ids(file), (std::vector<std::string>{"a:A", "b:Renamed", "c:C", "d:New"}));

  // Both folders that used "b" lose their default, whatever tool their key names; left in place,
  // they would point at a preset that no longer exists.
  remove_launch_preset(file, "b");
  EXPECT_EQ(ids(file), (std::vector<std::string>{"a:A", "c:C", "d:New"}));
  EXPECT_EQ(file.defaults, (std::map<std::string, std::string>{{"folder|/y|claude", "c"}}));
  // Removing an unknown id changes nothing, neither presets nor defaults.
  remove_launch_preset(file, "missing");
  EXPECT_EQ(ids(file), (std::vector<std::string>{"a:A", "c:C", "d:New"}));
  EXPECT_EQ(file.defaults.size(), 1u);
}

TEST(LaunchConfig, MigratesLegacyDefaults) {
  testing_support::TempFolder temp;
  LaunchConfigStore store{temp.path() / "launch_config.json"};
  LaunchConfigFile file;
  // The "proj" keys hold a project's name, the "proj-id" keys its id. "Kept" already has an id key
  // with another value, which sets up a conflict.
  file.defaults = {{"proj|Site|codex", "p1"},
                   {"proj|Twin|claude", "p2"},
                   {"proj|Kept|claude", "old"},
                   {"proj-id|k|claude", "mine"}};
  save_launch_config(store, file);
  using projects::CatalogProjectEntry;
  // Two projects share the name "Twin", so that name cannot be traced to a single id.
  const std::vector<CatalogProjectEntry> index = {{"s", "Site", "/s", projects::target::Local{}},
                                                  {"t1", "Twin", "/a", projects::target::Local{}},
                                                  {"t2", "Twin", "/b", projects::target::Local{}},
                                                  {"k", "Kept", "/k", projects::target::Local{}}};
  migrate_launch_default_keys(store, index);
  auto migrated = load_launch_config(store).defaults;
  // "Site" matches exactly one project, s, so its value is copied to the id key. The old key stays
  // beside it.
  EXPECT_EQ(migrated.at("proj-id|s|codex"), "p1");
  EXPECT_EQ(migrated.at("proj|Site|codex"), "p1");
  // A value already stored under the id wins over the one under the name: "mine" is not
  // overwritten by "old".
  EXPECT_EQ(migrated.at("proj-id|k|claude"), "mine");
  EXPECT_FALSE(migrated.contains("proj-id|t1|claude"));
  // Four entries to begin with and one added for "Site" make five; "Twin" and "Kept" add none.
  EXPECT_EQ(migrated.size(), 5u);

  // A second run finds nothing to move and must not write. The text alone would not reveal a
  // rewrite with equal contents, so the time of the last write is compared too.
  const auto stamp = fs::last_write_time(*store.path);
  const std::string before = read_file(*store.path);
  migrate_launch_default_keys(store, index);
  EXPECT_EQ(read_file(*store.path), before);
  EXPECT_EQ(fs::last_write_time(*store.path), stamp);
}

}  // namespace
}  // namespace velbrin::stores
