#include <gtest/gtest.h>

#include "providers/provider_file.h"
#include "stores_test_support.h"

namespace velbrin::providers {
namespace {

std::string fixture(const std::string& name) {
  return stores::test::read_file(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "providers" / name);
}

TEST(ProvidersFile, ReadsEntriesInFileOrderAndReportsAMissingId) {
  const ProviderFile file = parse_providers_toml(fixture("providers.toml"));
  const std::vector<ProviderEntry> expected = {{"openrouter", "OpenRouter", "anthropic/claude-sonnet"},
                                               {"local", "", ""}};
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
  const Case cases[] = {
      {"", {}, {}},
      {"other = 1", {}, {}},
      {"provider = 3", {}, {{"provider", "expected array"}}},
      {"[provider]\nid = \"a\"", {}, {{"provider", "expected array"}}},
      {"provider = [\"x\", { id = \"a\" }]", {"a"}, {{"provider[0]", "expected table"}}},
      {"[[provider]]\nid = \"\"", {}, {{"provider.id", "provider requires a non-empty id"}}},
      {"[[provider]]\nid = 7",
       {},
       {{"provider.id", "expected string"}, {"provider.id", "provider requires a non-empty id"}}},
      {"[[provider]]\nid = \"a\"\nname = 1\ndefault_model = true",
       {"a"},
       {{"provider.name", "expected string"}, {"provider.default_model", "expected string"}}},
      {"[[provider]]\nid = \"a\"\n[[provider]]\nid = \"b\"", {"a", "b"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ProviderFile file = parse_providers_toml(c.text);
    std::vector<std::string> ids;
    for (const auto& entry : file.providers) ids.push_back(entry.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(file.problems, c.problems);
  }
}

TEST(ProvidersFile, TextThatIsNotTomlGivesOneProblem) {
  const ProviderFile file = parse_providers_toml("[[provider]\nid = ");
  EXPECT_TRUE(file.providers.empty());
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].path, "");
  EXPECT_TRUE(file.problems[0].message.starts_with("toml parse failed: ")) << file.problems[0].message;
}

TEST(ProvidersFile, ReloadKeepsNothingOfTheEarlierParse) {
  ProviderFile loaded = parse_providers_toml("[[provider]]\nid = \"a\"\n[[provider]]\nid = \"b\"\n");
  ASSERT_EQ(loaded.providers.size(), 2u);
  reload_providers(loaded, "# no providers\n");
  EXPECT_EQ(loaded, ProviderFile{});

  reload_providers(loaded, fixture("providers.toml"));
  EXPECT_EQ(loaded.providers.size(), 2u);
  reload_providers(loaded, "= nonsense");
  EXPECT_TRUE(loaded.providers.empty());
  EXPECT_EQ(loaded.problems, parse_providers_toml("= nonsense").problems);
}

}  // namespace
}  // namespace velbrin::providers
