/*
 * Checks how a launch preset becomes a command line and an environment, mostly with tables of
 * inputs and exact expected results. Typed text is parsed into variable pairs, and the preset's
 * model, permission and effort become arguments for one agent kind. provider_launch_spec joins
 * these steps: it starts from the preset's own arguments and variables and adds the provider
 * entry's default model, address and stored key. Other tests pin the model menus, the way a model
 * is read back from finished arguments, and the text of the launch keys.
 */
#include <gtest/gtest.h>

#include "agent_launch/env_lines.h"
#include "agent_launch/preset_launch.h"
#include "secrets/memory_secret_store.h"
#include "stores/launch_keys.h"

namespace velbrin::agent_launch {
namespace {

using stores::AgentKind;
using stores::ClaudePermissionMode;
using stores::CodexSandboxMode;
using stores::LaunchEffort;
using stores::LaunchPreset;
using Args = std::vector<std::string>;
namespace permission = stores::launch_permission;
namespace target = projects::target;

// A line gives a pair only if it has an equals sign with a name in front that is not empty once
// trimmed. Other lines are dropped without an error, so "  = y" disappears while "D=" gives D an
// empty value.
TEST(EnvLines, ParseTable) {
  struct Case {
    const char* name;
    std::string text;
    EnvPairs pairs;
  };
  // Trimming comes before unquoting. "  FOO = bar \r" splits at its first equals sign, and
  // trimming both halves gives FOO and bar, so a Windows line end leaves nothing behind. Then one
  // matching outer pair of quotes goes: 'it''s' loses its first and last character and keeps the
  // two inner quotes. A lone quote is both first and last character, so unquoting needs at least
  // two characters.
  const Case cases[] = {
      {"spaces and a carriage return", "  FOO = bar \r", {{"FOO", "bar"}}},
      {"blank, no equals, empty name", "\n   \nNOEQUALS\n=x\n  = y", {}},
      {"first equals splits", "E=a=b", {{"E", "a=b"}}},
      {"empty value", "D=", {{"D", ""}}},
      {"double quotes go", "BAZ=\"a b\"", {{"BAZ", "a b"}}},
      {"single quotes go, inner ones stay", "Q='it''s'", {{"Q", "it''s"}}},
      {"quoted value after spaces", "  NAME  =   'quoted value'  ", {{"NAME", "quoted value"}}},
      {"one quote alone stays", "A=\"", {{"A", "\""}}},
      {"different quotes stay", "A=\"x'", {{"A", "\"x'"}}},
      {"two quotes make empty", "A=''", {{"A", ""}}},
      {"order kept, repeats kept", "B=2\nA=1\nB=3", {{"B", "2"}, {"A", "1"}, {"B", "3"}}},
      {"no comment syntax", "#A=1\nexport A=1", {{"#A", "1"}, {"export A", "1"}}},
      {"last line without line feed", "A=1\n\nB", {{"A", "1"}}},
      {"unicode white space trimmed", "\u3000K\u00a0=\u2003v\u3000", {{"K", "v"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_env_lines(c.text), c.pairs) << c.name;
}

// Pairs are joined by line feeds with none after the last, and no pairs give empty text. The blank
// inside "x y" survives the round trip without quotes because the parser trims only the ends of a
// value.
TEST(EnvLines, FormatThenParseGivesThePairsBack) {
  const EnvPairs pairs{{"A", "1"}, {"B", "x y"}, {"C", ""}};
  EXPECT_EQ(format_env_lines(pairs), "A=1\nB=x y\nC=");
  EXPECT_EQ(parse_env_lines(format_env_lines(pairs)), pairs);
  EXPECT_EQ(format_env_lines({}), "");
}

// Options the agent does not take are left out without an error: a sandbox mode adds nothing for
// Claude, and Claude's permission mode adds nothing for Codex. This lets a preset be launched with
// another agent kind than the one its options were chosen for.
TEST(PresetLaunch, AgentArgumentsTable) {
  struct Case {
    const char* name;
    LaunchPreset preset;
    AgentKind kind;
    Args args;
  };
  // The preset's own agent is Claude in all rows, so the Codex and OpenCode rows prove that the
  // kind passed to agent_launch_args, not the one stored in the preset, decides which options are
  // written.
  const auto preset = [](std::optional<std::string> model, std::optional<stores::LaunchPermission> p,
                         std::optional<LaunchEffort> effort) {
    return LaunchPreset{"id", "n", AgentKind::Claude, std::move(model), p, effort, std::nullopt, {}};
  };
  // An absent value and a default or empty one differ: a nullopt permission writes nothing, while
  // Default writes "--permission-mode default", and an empty model is still passed as an empty
  // argument. The effort is free text, so "xhigh" reaches Codex as written.
  const Case cases[] = {
      {"claude model and plan; effort dropped",
       preset("opus", permission::Claude{ClaudePermissionMode::Plan}, LaunchEffort{"high"}),
       AgentKind::Claude,
       {"--model", "opus", "--permission-mode", "plan"}},
      {"codex sandbox and effort",
       preset(std::nullopt, permission::CodexSandbox{CodexSandboxMode::WorkspaceWrite}, LaunchEffort{"low"}),
       AgentKind::Codex,
       {"--sandbox", "workspace-write", "-c", "model_reasoning_effort=low"}},
      {"codex effort alone",
       preset(std::nullopt, std::nullopt, LaunchEffort{"minimal"}),
       AgentKind::Codex,
       {"-c", "model_reasoning_effort=minimal"}},
      {"claude default mode is explicit",
       preset(std::nullopt, permission::Claude{ClaudePermissionMode::Default}, std::nullopt),
       AgentKind::Claude,
       {"--permission-mode", "default"}},
      {"bypass",
       preset(std::nullopt, permission::Claude{ClaudePermissionMode::BypassPermissions}, std::nullopt),
       AgentKind::Claude,
       {"--permission-mode", "bypassPermissions"}},
      {"sandbox on claude adds nothing",
       preset(std::nullopt, permission::CodexSandbox{CodexSandboxMode::ReadOnly}, std::nullopt),
       AgentKind::Claude,
       {}},
      {"claude mode on codex adds nothing",
       preset(std::nullopt, permission::Claude{ClaudePermissionMode::Auto}, std::nullopt),
       AgentKind::Codex,
       {}},
      {"opencode takes only the model, as Anthropic's without a provider",
       preset("m", permission::Claude{ClaudePermissionMode::Plan}, LaunchEffort{"high"}),
       AgentKind::OpenCode,
       {"--model", "anthropic/m"}},
      {"opencode model naming its provider kept",
       preset("openrouter/meta/llama", std::nullopt, std::nullopt),
       AgentKind::OpenCode,
       {"--model", "openrouter/meta/llama"}},
      {"bare model kept for claude",
       preset("m", std::nullopt, std::nullopt),
       AgentKind::Claude,
       {"--model", "m"}},
      {"an empty model is still passed",
       preset("", std::nullopt, std::nullopt),
       AgentKind::OpenCode,
       {"--model", ""}},
      {"an effort outside the four named ones",
       preset(std::nullopt, std::nullopt, LaunchEffort{"xhigh"}),
       AgentKind::Codex,
       {"-c", "model_reasoning_effort=xhigh"}},
      {"danger full access",
       preset(std::nullopt, permission::CodexSandbox{CodexSandboxMode::DangerFullAccess},
              LaunchEffort{"medium"}),
       AgentKind::Codex,
       {"--sandbox", "danger-full-access", "-c", "model_reasoning_effort=medium"}},
  };
  // The lists are compared whole, so the order counts too: the model comes before the permission
  // or sandbox, and Codex's effort comes last.
  for (const Case& c : cases) EXPECT_EQ(agent_launch_args(c.preset, c.kind), c.args) << c.name;
}

// Codex's menus offer what the installed Codex knows; without its models cache, what current
// releases know, where neither "gpt-5-codex" nor the effort "minimal" is left.
TEST(PresetLaunch, CodexChoicesFollowTheInstalledCatalogue) {
  // The catalogue is an optional list, and its two empty forms differ. nullopt means there is no
  // models cache and brings in the built-in choices; an empty list is a catalogue that knows no
  // models, which leaves no efforts to offer.
  const CodexCatalogue catalogue = std::vector<agent_usage::CodexModel>{
      {"gpt-6.2-sol", {"low", "high", "ultra"}}, {"gpt-5.5", {"low", "medium", "high", "xhigh"}}};
  // "Default" leads the menu with no model of its own, so choosing it passes no model; the
  // catalogue's models follow in their given order.
  EXPECT_EQ(codex_model_choices(catalogue),
            (std::vector<ModelChoice>{
                {"Default", std::nullopt}, {"gpt-6.2-sol", "gpt-6.2-sol"}, {"gpt-5.5", "gpt-5.5"}}));
  EXPECT_TRUE(codex_knows_model(catalogue, "gpt-5.5"));
  EXPECT_FALSE(codex_knows_model(catalogue, "gpt-5-codex"));
  EXPECT_FALSE(codex_knows_model(std::nullopt, "gpt-5-codex"));
  // Index 1 is the first entry after "Default", which has no model to read. Taking the name from
  // the menu itself checks that the menu and codex_knows_model use the same fallback list, without
  // fixing a model name here.
  EXPECT_TRUE(codex_knows_model(std::nullopt, codex_model_choices(std::nullopt).at(1).model.value()));

  auto levels = [](std::initializer_list<const char*> words) {
    std::vector<LaunchEffort> efforts;
    for (const char* word : words) efforts.push_back({word});
    return efforts;
  };
  struct Case {
    CodexCatalogue catalogue;
    std::optional<std::string> model;
    std::vector<LaunchEffort> efforts;
  };
  // A model found in the catalogue gives its own efforts in their listed order, so "xhigh, low" is
  // not sorted. Without a model, or with an unknown one, the efforts of the whole catalogue are
  // joined in order of first appearance: low, high and ultra come from gpt-6.2-sol, then gpt-5.5
  // adds only medium and xhigh, since its low and high are already there.
  const Case cases[] = {
      {catalogue, "gpt-6.2-sol", levels({"low", "high", "ultra"})},
      {catalogue, std::nullopt, levels({"low", "high", "ultra", "medium", "xhigh"})},
      {catalogue, "gpt-5-codex", levels({"low", "high", "ultra", "medium", "xhigh"})},
      {std::vector<agent_usage::CodexModel>{{"m", {"xhigh", "low"}}}, "m", levels({"xhigh", "low"})},
      {std::vector<agent_usage::CodexModel>{}, std::nullopt, {}},
      {std::nullopt, std::nullopt, levels({"low", "medium", "high"})},
  };
  // The default launch has no model name to print, so a failing row shows "default" instead.
  for (const Case& c : cases)
    EXPECT_EQ(codex_known_efforts(c.catalogue, c.model), c.efforts) << c.model.value_or("default");
}

TEST(PresetLaunch, ModelMenusAndProviderVariables) {
  EXPECT_EQ(agent_model_choices(AgentKind::Claude),
            (std::vector<ModelChoice>{
                {"Default", std::nullopt}, {"Opus", "opus"}, {"Sonnet", "sonnet"}, {"Haiku", "haiku"}}));
  EXPECT_EQ(agent_model_choices(AgentKind::Codex), codex_model_choices(std::nullopt));
  // These models carry no provider prefix. opencode_model adds it when the arguments are built,
  // turning "claude-opus-4-8" into "anthropic/claude-opus-4-8" or using the prefix of the preset's
  // provider.
  EXPECT_EQ(agent_model_choices(AgentKind::OpenCode),
            (std::vector<ModelChoice>{
                {"Default", std::nullopt}, {"Opus", "claude-opus-4-8"}, {"Sonnet", "claude-sonnet-4-6"}}));

  struct Case {
    AgentKind kind;
    const char* base;
    const char* key;
    EnvPairs pairs;
  };
  // The variable names depend on the agent alone. OpenCode gets the key under Anthropic's name but
  // the address under OpenAI's. Empty text gives no variable at all, not one with an empty value,
  // and the key comes before the address because the pairs are compared in order.
  const Case cases[] = {
      {AgentKind::Claude,
       "https://b",
       "k",
       {{"ANTHROPIC_API_KEY", "k"}, {"ANTHROPIC_BASE_URL", "https://b"}}},
      {AgentKind::Codex, "https://b", "k", {{"OPENAI_API_KEY", "k"}, {"OPENAI_BASE_URL", "https://b"}}},
      {AgentKind::OpenCode, "https://b", "k", {{"ANTHROPIC_API_KEY", "k"}, {"OPENAI_BASE_URL", "https://b"}}},
      {AgentKind::OpenCode, "https://b", "", {{"OPENAI_BASE_URL", "https://b"}}},
      {AgentKind::Claude, "", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(provider_env_vars(c.kind, c.base, c.key), c.pairs) << c.key;
}

// Follows a preset through the whole path: the provider is found by its id, its default model
// fills a missing one, and its variables are appended to the preset's own.
TEST(PresetLaunch, ProviderLaunchSpecTable) {
  // "bare" can be found but has no address, default model or stored key. Its row shows that a
  // known provider with nothing to offer leaves the launch as it was.
  const std::vector<providers::ProviderEntry> providers{
      {.id = "team",
       .name = "Team",
       .base_url = "https://team",
       .models = {"m1", "m2"},
       .default_model = "m1"},
      {.id = "bare", .name = "Bare"},
  };
  secrets::MemorySecretStore secrets;
  // The key is looked up under "provider:" followed by the entry's id. The test stops here if it
  // cannot be stored, since the rows that expect "sk-team" could not pass.
  ASSERT_TRUE(secrets.set("provider:team", "sk-team"));

  struct Case {
    const char* name;
    std::optional<std::string> model;
    std::optional<std::string> provider;
    AgentKind kind;
    projects::ProjectTarget where;
    EnvPairs own_env;
    LaunchSpec spec;
  };
  // In the first row the preset has no model, so "m1" is filled in, and X stays ahead of the
  // provider's two variables. "mine" in the second row keeps the default out, though the key and
  // address still come. WSL gets the provider's variables as a local launch does. Over SSH neither
  // the key, the address nor the default model is used, so the result equals that of an unknown
  // provider.
  const Case cases[] = {
      {"provider with default model",
       std::nullopt,
       "team",
       AgentKind::Claude,
       target::Local{},
       {{"X", "1"}},
       {{"--model", "m1"},
        {{"X", "1"}, {"ANTHROPIC_API_KEY", "sk-team"}, {"ANTHROPIC_BASE_URL", "https://team"}}}},
      {"own model kept",
       "mine",
       "team",
       AgentKind::Codex,
       target::Wsl{"Debian"},
       {},
       {{"--model", "mine"}, {{"OPENAI_API_KEY", "sk-team"}, {"OPENAI_BASE_URL", "https://team"}}}},
      {"unknown provider adds nothing",
       std::nullopt,
       "gone",
       AgentKind::Claude,
       target::Local{},
       {},
       {{}, {}}},
      {"over ssh no provider",
       std::nullopt,
       "team",
       AgentKind::Claude,
       target::Ssh{"box", "ann", 22},
       {},
       {{}, {}}},
      {"no key and no address", std::nullopt, "bare", AgentKind::OpenCode, target::Local{}, {}, {{}, {}}},
      {"no provider",
       "x",
       std::nullopt,
       AgentKind::OpenCode,
       target::Local{},
       {{"A", "b"}},
       {{"--model", "anthropic/x"}, {{"A", "b"}}}},
  };
  for (const Case& c : cases) {
    const LaunchPreset preset{"id", "n", c.kind, c.model, std::nullopt, std::nullopt, c.provider, c.own_env};
    EXPECT_EQ(provider_launch_spec(preset, c.kind, c.where, providers, &secrets), c.spec) << c.name;
  }

  // The models keep the entry's order. An unknown id and a missing one both give an empty list, so
  // a caller needs no separate check for a provider that has been removed.
  EXPECT_EQ(provider_model_choices(providers, "team"), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_TRUE(provider_model_choices(providers, "gone").empty());
  EXPECT_TRUE(provider_model_choices(providers, std::nullopt).empty());
}

// Adds the provider prefix OpenCode expects in front of a model, unless the name already has it.
TEST(PresetLaunch, OpenCodeModelTable) {
  struct Case {
    std::string_view model;
    std::optional<std::string> provider;
    std::string expected;
  };
  // Without a provider, a slash means that the name already has its prefix. With one, only that
  // provider's own prefix counts: "openai/gpt-5" stays as it is for openai, but
  // "meta-llama/llama-4" becomes "openrouter/meta-llama/llama-4", because its first part belongs
  // to the model's name there. An empty model stays empty, so no prefix is ever left standing
  // alone.
  const Case cases[] = {
      {"claude-opus-4-8", std::nullopt, "anthropic/claude-opus-4-8"},
      {"openai/gpt-5", std::nullopt, "openai/gpt-5"},
      {"gpt-5", "openai", "openai/gpt-5"},
      {"openai/gpt-5", "openai", "openai/gpt-5"},
      {"meta-llama/llama-4", "openrouter", "openrouter/meta-llama/llama-4"},
      {"", std::nullopt, ""},
      {"", "openai", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(opencode_model(c.model, c.provider), c.expected) << c.model;
}

TEST(PresetLaunch, OpenCodeModelIsNamedAfterThePresetProvider) {
  // The ids differ on purpose from the expected prefixes: "aws" must come out as "amazon-bedrock",
  // which proves that the prefix comes from the kind. Only the Custom entry is named by its id.
  const std::vector<providers::ProviderEntry> providers{
      {.id = "team", .kind = providers::ProviderKind::Anthropic, .default_model = "claude-sonnet-4-6"},
      {.id = "proxy", .kind = providers::ProviderKind::OpenAiCompatible},
      {.id = "aws", .kind = providers::ProviderKind::Bedrock},
      {.id = "gcp", .kind = providers::ProviderKind::Vertex},
      {.id = "gh", .kind = providers::ProviderKind::GitHubCopilot},
      {.id = "my-llm", .kind = providers::ProviderKind::Custom, .default_model = "big"},
  };
  struct Case {
    std::optional<std::string> model;
    std::optional<std::string> provider;
    projects::ProjectTarget where;
    Args args;
  };
  // The SSH row still gets "my-llm/m": the provider names the model there, though it gives an SSH
  // launch no variables or default. An id that is not found falls back to "anthropic", as if the
  // preset had no provider.
  const Case cases[] = {
      {"m", "team", target::Local{}, {"--model", "anthropic/m"}},
      {"m", "proxy", target::Local{}, {"--model", "openai/m"}},
      {"m", "aws", target::Wsl{"Debian"}, {"--model", "amazon-bedrock/m"}},
      {"m", "gcp", target::Local{}, {"--model", "google-vertex/m"}},
      {"m", "gh", target::Local{}, {"--model", "github-copilot/m"}},
      {"m", "my-llm", target::Local{}, {"--model", "my-llm/m"}},
      {std::nullopt, "team", target::Local{}, {"--model", "anthropic/claude-sonnet-4-6"}},
      {std::nullopt, "my-llm", target::Local{}, {"--model", "my-llm/big"}},
      {"m", "my-llm", target::Ssh{"box", "ann", 22}, {"--model", "my-llm/m"}},
      {"m", "gone", target::Local{}, {"--model", "anthropic/m"}},
  };
  for (const Case& c : cases) {
    const LaunchPreset preset{"id",         "n",          AgentKind::OpenCode, c.model,
                              std::nullopt, std::nullopt, c.provider,          {}};
    // Only the arguments are compared, so no secret store is needed and nullptr is passed.
    EXPECT_EQ(provider_launch_spec(preset, AgentKind::OpenCode, c.where, providers, nullptr).args, c.args)
        << c.provider.value_or("") << " " << c.model.value_or("");
  }
}

// launched_model reverses agent_launch_args for the model alone: the first check feeds it real
// output, in which the Codex effort follows the model.
TEST(PresetLaunch, TheLaunchedModelIsReadBackFromItsArguments) {
  const LaunchPreset preset{
      "id", "n", AgentKind::Codex, "gpt-5.5", std::nullopt, LaunchEffort{"xhigh"}, std::nullopt, {}};
  EXPECT_EQ(launched_model(agent_launch_args(preset, AgentKind::Codex)), "gpt-5.5");
  // The scan may not stop at the first match. Both "a" and "b" are given, and the later one is
  // reported.
  EXPECT_EQ(launched_model({"--model", "a", "-c", "x=1", "--model", "b"}), "b") << "the last one counts";
  EXPECT_EQ(launched_model({"-c", "model_reasoning_effort=low"}), std::nullopt);
  // The switch is the last argument, so there is no value behind it to read and the result is
  // nullopt.
  EXPECT_EQ(launched_model({"--model"}), std::nullopt) << "a switch without its value";
}

// The preset names no model, so the provider's default becomes the "--model" argument. The entry
// has no address and no store is given, which leaves the environment empty while the model is
// still passed.
TEST(PresetLaunch, AnExplicitModelArgumentSuppressesTheProviderDefault) {
  const std::vector<providers::ProviderEntry> providers{{.id = "team", .default_model = "m1"}};
  // A preset of another agent's tool still takes the launch's own kind for its options.
  const LaunchPreset preset{"id",   "n", AgentKind::Claude, std::nullopt, std::nullopt, std::nullopt,
                            "team", {}};
  const LaunchSpec spec =
      provider_launch_spec(preset, AgentKind::Claude, target::Local{}, providers, nullptr);
  EXPECT_EQ(spec.args, (Args{"--model", "m1"}));
  EXPECT_TRUE(spec.env.empty()) << "no store: no key";
}

// These strings identify launches, so a change to a prefix, a separator or an agent word would
// make a launch look for another key than before.
TEST(LaunchKeys, Table) {
  // The current key holds the project's id and the older one its name. The different prefixes
  // "proj-id" and "proj" keep the two apart even where a name equals an id.
  EXPECT_EQ(stores::project_launch_key("p1", AgentKind::Codex), "proj-id|p1|codex");
  EXPECT_EQ(stores::legacy_project_launch_key("Alpha", AgentKind::Claude), "proj|Alpha|claude");
  struct Case {
    projects::ProjectTarget where;
    const char* path;
    AgentKind agent;
    const char* key;
  };
  // The folder key joins place, path and agent with bars and leaves the path as written,
  // backslashes included. For SSH the port appears only when it is set: 2222 gives
  // "ssh:devbox:2222", none gives "ssh:devbox". The user "ann" is not part of the key, so two
  // users of one host share it for the same folder, port and agent.
  const Case cases[] = {
      {target::Local{}, R"(C:\work)", AgentKind::Claude, R"(loc|local|C:\work|claude)"},
      {target::Wsl{"Ubuntu"}, "/home/u/p", AgentKind::OpenCode, "loc|wsl:Ubuntu|/home/u/p|opencode"},
      {target::Ssh{"devbox", "ann", 2222}, "/srv/app", AgentKind::Codex,
       "loc|ssh:devbox:2222|/srv/app|codex"},
      {target::Ssh{"devbox", "", std::nullopt}, "/srv/app", AgentKind::Codex,
       "loc|ssh:devbox|/srv/app|codex"},
  };
  for (const Case& c : cases) EXPECT_EQ(stores::folder_launch_key(c.where, c.path, c.agent), c.key);
}

}  // namespace
}  // namespace velbrin::agent_launch
