/*
 * Covers the rules for editing launch presets: which names are accepted, what survives a change of
 * agent, and how a new preset gets a free name. Name checks and generated names share one idea of
 * equality, ignoring case, so a name that differs only in capitals is already taken.
 */
#include "ui_rules/launch_preset_edit.h"

#include <gtest/gtest.h>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

using stores::AgentKind;
using stores::LaunchPreset;

// The spaces around Fast are there on purpose for the tests: stored names must be trimmed before
// comparing, not only typed ones.
std::vector<LaunchPreset> two_presets() {
  return {{.id = "p-1", .name = "Careful"}, {.id = "p-2", .name = " Fast ", .tool = AgentKind::Codex}};
}

TEST(LaunchPresetEdit, NamesAreTrimmedAndMustBeFilledAndUnique) {
  // The expected messages are English text, so the language is set here instead of relying on an
  // earlier test.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  // own_id names the preset being edited, which is left out of the search for duplicates. An id
  // not in the list, such as p-new, is checked against all of them.
  struct Case {
    std::string typed;
    std::string own_id;
    expected<std::string, std::string> result;
  };
  const std::string blank = "A preset needs a name.";
  const std::string taken = "Another preset already has this name.";
  const Case cases[] = {
      {"  Quick  ", "p-1", "Quick"},
      {"Careful", "p-1", "Careful"},  // its own name
      {"careful", "p-new", tl::unexpected(taken)},
      {"FAST", "p-1", tl::unexpected(taken)},  // the other preset's name, trimmed
      {"Fast", "p-2", "Fast"},
      {"", "p-1", tl::unexpected(blank)},
      {" \t\u3000", "p-1", tl::unexpected(blank)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checked_launch_preset_name(c.typed, two_presets(), c.own_id), c.result)
        << "\"" << c.typed << "\"";
}

TEST(LaunchPresetEdit, ChangingTheAgentClearsWhatBelongsToTheOldOne) {
  const LaunchFormChoices codex{.tool = AgentKind::Codex,
                                .model = "gpt-5",
                                .permission = stores::launch_permission::CodexSandbox{},
                                .effort = stores::LaunchEffort{"high"},
                                .provider_id = "team",
                                .env = {{"A", "1"}}};
  EXPECT_EQ(choices_for_agent(codex, AgentKind::Codex), codex);
  // Model, permission and effort fall back to their defaults because they belong to the agent; the
  // provider and the environment carry over. Choosing the same agent again changes nothing.
  const LaunchFormChoices claude{.tool = AgentKind::Claude, .provider_id = "team", .env = {{"A", "1"}}};
  EXPECT_EQ(choices_for_agent(codex, AgentKind::Claude), claude);
}

TEST(LaunchPresetEdit, NewPresetNamesSkipTakenOnes) {
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  EXPECT_EQ(fresh_launch_preset_name(AgentKind::Codex, two_presets()), "Codex \u00b7 default");
  std::vector<LaunchPreset> presets = two_presets();
  // This takes the base name despite its capitals, and the next preset takes number 2, so the
  // search ends at 3. Numbering starts at 2 because the plain name counts as the first.
  presets.push_back({.id = "p-3", .name = "codex \u00b7 DEFAULT"});
  presets.push_back({.id = "p-4", .name = "Codex \u00b7 default 2"});
  EXPECT_EQ(fresh_launch_preset_name(AgentKind::Codex, presets), "Codex \u00b7 default 3");
}

}  // namespace
}  // namespace velbrin::ui_rules
