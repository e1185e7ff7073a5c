/*
 * Checks the TOML provider list in both directions: text is parsed into a ProviderFile of entries
 * and problems, and entries are rendered back to exact text. A bad value is expected to show up as
 * a problem next to the entries that could be read, so the parse tests look at both vectors. The
 * tests share no state; each parses its own text, and entry() builds the values to compare with or
 * to render.
 */
#include <gtest/gtest.h>

#include "providers/provider_file.h"
#include "stores_test_support.h"

namespace velbrin::providers {
namespace {

std::string fixture(const std::string& name) {
  return stores::test::read_file(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "providers" / name);
}

ProviderEntry entry(std::string id, std::string name = "") {
  ProviderEntry e;
  e.id = std::move(id);
  e.name = std::move(name);
  return e;
}

TEST(ProvidersFile, ReadsEntriesInFileOrderAndKeepsAMissingId) {
  const ProviderFile file = parse_providers_toml(fixture("providers.toml"));
  ProviderEntry openrouter = entry("openrouter", "OpenRouter");
  openrouter.kind = ProviderKind::OpenAiCompatible;
  openrouter.base_url = "https://openrouter.ai/api/v1";
  openrouter.models = {"anthropic/claude-sonnet", "openai/gpt-5"};
  openrouter.default_model = "anthropic/claude-sonnet";
  openrouter.balance_unit = "USD";
  openrouter.balance_endpoint = "https://openrouter.ai/api/v1/credits";
  openrouter.extra = {{"github_login", "octo"}};
  // The provider without an id keeps its place with an empty id, so positions still match the file
  // and the fault is reported separately in problems.
  const std::vector<ProviderEntry> expected = {openrouter, entry("", "No id"), entry("local")};
  EXPECT_EQ(file.providers, expected);
  const std::vector<ProviderProblem> problems = {{"provider.id", "provider requires a non-empty id"}};
  EXPECT_EQ(file.problems, problems);
}

TEST(ProvidersFile, ProblemCases) {
  struct Case {
    const char* text;
    std::vector<std::string> ids;
    std::vector<ProviderProblem> problems;
  };
  // A `provider` that is a number or a single table gives neither entries nor problems, and in a
  // mixed array the item 1 is skipped silently, leaving just "a". With `id = 7` the wrong type
  // leaves the id empty, so the empty-id check reports as well: two problems, in that order. Only
  // array items carry an index, counted from zero: the 2 in ["m", 2, "n"] is models[1]. Duplicate
  // ids are both kept.
  const Case cases[] = {
      {"", {}, {}},
      {"# only a comment\n", {}, {}},
      {"other = 1", {}, {}},
      {"provider = 3", {}, {}},
      {"[provider]\nid = \"a\"", {}, {}},
      {"provider = [1, { id = \"a\" }]", {"a"}, {}},
      {"[[provider]]\nname = \"x\"", {""}, {{"provider.id", "provider requires a non-empty id"}}},
      {"[[provider]]\nid = 7",
       {""},
       {{"provider.id", "expected string"}, {"provider.id", "provider requires a non-empty id"}}},
      {"[[provider]]\nid = \"a\"\nname = 1\ndefault_model = true",
       {"a"},
       {{"provider.name", "expected string"}, {"provider.default_model", "expected string"}}},
      {"[[provider]]\nid = \"a\"\nmodels = \"m\"", {"a"}, {{"provider.models", "expected array"}}},
      {"[[provider]]\nid = \"a\"\nmodels = [\"m\", 2, \"n\"]",
       {"a"},
       {{"provider.models[1]", "expected string"}}},
      {"[[provider]]\nid = \"a\"\nkind = 5", {"a"}, {{"provider.kind", "expected string"}}},
      {"[[provider]]\nid = \"x\"\n[[provider]]\nid = \"x\"", {"x", "x"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ProviderFile file = parse_providers_toml(c.text);
    std::vector<std::string> ids;
    for (const auto& e : file.providers) ids.push_back(e.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(file.problems, c.problems);
  }
}

TEST(ProvidersFile, KindTexts) {
  struct Case {
    const char* line;
    ProviderKind kind;
  };
  // A missing kind and one that is not a string fall back to Anthropic, but an unknown string
  // becomes Custom. Matching is exact, so "Anthropic" with a capital and the empty string are
  // Custom too.
  const Case cases[] = {
      {"", ProviderKind::Anthropic},
      {"kind = 5", ProviderKind::Anthropic},
      {"kind = \"openai-compatible\"", ProviderKind::OpenAiCompatible},
      {"kind = \"github_copilot\"", ProviderKind::GitHubCopilot},
      {"kind = \"Anthropic\"", ProviderKind::Custom},
      {"kind = \"azure\"", ProviderKind::Custom},
      {"kind = \"\"", ProviderKind::Custom},
  };
  for (const Case& c : cases) {
    const ProviderFile file = parse_providers_toml(std::string("[[provider]]\nid = \"a\"\n") + c.line);
    ASSERT_EQ(file.providers.size(), 1u);
    EXPECT_EQ(file.providers[0].kind, c.kind) << c.line;
  }
  // The label is a separate text from the "openai-compatible" spelling stored in the file.
  EXPECT_EQ(provider_kind_label(ProviderKind::OpenAiCompatible), "OpenAI");
}

TEST(ProvidersFile, TextThatIsNotTomlGivesOneProblem) {
  const ProviderFile file = parse_providers_toml("[[provider]\nid = ");
  EXPECT_TRUE(file.providers.empty());
  ASSERT_EQ(file.problems.size(), 1u);
  // The path is empty because a syntax error belongs to no key; of the message only the prefix is
  // pinned.
  EXPECT_EQ(file.problems[0].path, "");
  EXPECT_TRUE(file.problems[0].message.starts_with("toml parse failed: ")) << file.problems[0].message;
}

TEST(ProvidersFile, ReloadKeepsNothingOfTheEarlierParse) {
  ProviderFile loaded = parse_providers_toml("[[provider]]\nid = \"a\"\n[[provider]]\nid = \"b\"\n");
  ASSERT_EQ(loaded.providers.size(), 2u);
  reload_providers(loaded, "# no providers\n");
  EXPECT_EQ(loaded, ProviderFile{});
  // Text that cannot be parsed still replaces the state. Comparing with a fresh parse pins the
  // problems without repeating the parser's wording.
  reload_providers(loaded, "= nonsense");
  EXPECT_TRUE(loaded.providers.empty());
  EXPECT_EQ(loaded.problems, parse_providers_toml("= nonsense").problems);
}

TEST(RenderProvidersToml, ExactTextAndRoundTrip) {
  EXPECT_EQ(render_providers_toml({}), "");
  ProviderEntry bare = entry("solo");
  bare.kind = ProviderKind::Custom;
  // id, name and kind are written even when the name is empty, while the unset optional fields
  // leave no line.
  EXPECT_EQ(render_providers_toml({bare}), "[[provider]]\nid = \"solo\"\nname = \"\"\nkind = \"custom\"\n");

  ProviderEntry full = entry("a\"b", "Tab\there\\ and\nline");
  full.notes = "n";
  full.kind = ProviderKind::OpenAiCompatible;
  full.models = {"m1", "", "m1"};
  full.balance_endpoint = "https://x.test/b";
  full.extra = {{"z", "last"}, {"a", "first"}, {"two words", "q"}, {"\u00e9", "e"}, {"ctl", "\x01\x7f"}};
  const std::string text = render_providers_toml({full, bare});
  EXPECT_EQ(text,
            "[[provider]]\n"
            "id = \"a\\\"b\"\n"
            "name = \"Tab\\there\\\\ and\\nline\"\n"
            "notes = \"n\"\n"
            "kind = \"openai-compatible\"\n"
            "models = [\"m1\", \"\", \"m1\"]\n"
            "balance_endpoint = \"https://x.test/b\"\n"
            "a = \"first\"\n"
            "ctl = \"\\u0001\\u007F\"\n"
            "\"two words\" = \"q\"\n"
            "z = \"last\"\n"
            "\"\u00e9\" = \"e\"\n"
            "\n"
            "[[provider]]\nid = \"solo\"\nname = \"\"\nkind = \"custom\"\n");
  // The round trip also proves that the empty and the repeated model survive.
  const ProviderFile back = parse_providers_toml(text);
  EXPECT_TRUE(back.problems.empty());
  EXPECT_EQ(back.providers, (std::vector<ProviderEntry>{full, bare}));
  // Non-string extra keys vanish at the next save.
  const ProviderFile numbered =
      parse_providers_toml("[[provider]]\nid = \"p\"\npriority = 3\ngithub_login = \"me\"\n");
  // The save writes out a name and a kind that the loaded text never had, here the default kind.
  EXPECT_EQ(render_providers_toml(numbered.providers),
            "[[provider]]\nid = \"p\"\nname = \"\"\nkind = \"anthropic\"\ngithub_login = \"me\"\n");
}

// With "x" at positions 1 and 2 the lower index wins; a different case is no match and gives
// nullopt.
TEST(FindProviderIndex, ExactFirstMatch) {
  const std::vector<ProviderEntry> list = {entry("copilot"), entry("x"), entry("x", "second")};
  EXPECT_EQ(find_provider_index(list, "Copilot"), std::nullopt);
  EXPECT_EQ(find_provider_index(list, "x"), 1u);
}

}  // namespace
}  // namespace velbrin::providers
