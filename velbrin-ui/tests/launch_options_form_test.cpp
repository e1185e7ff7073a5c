/*
 * Covers the rules behind the launch options form: applying a preset, listing the presets of one
 * agent, and deriving location labels, preset names and preset ids. The form is a plain value, so
 * a test fills it, calls one function and compares the outcome. Location labels depend on the
 * active interface language, which their test switches by hand and sets back to English.
 */
#include "ui_rules/launch_options_form.h"

#include <gtest/gtest.h>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

using stores::AgentKind;
using stores::LaunchPreset;
namespace target = projects::target;

// Filled by position, so the values must follow the field order of LaunchPreset. The model is left
// empty, which lets a test see what an absent value does.
LaunchPreset codex_preset() {
  return {"p-1",
          "Fast",
          AgentKind::Codex,
          std::nullopt,
          stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::ReadOnly},
          stores::LaunchEffort{"high"},
          "team",
          {{"A", "1"}}};
}

TEST(LaunchOptionsForm, ApplyingAPresetReplacesTheChoicesAndKeepsTheRest) {
  LaunchOptionsForm form;
  // Each choice differs from the preset's, so a field that was not replaced shows up in the
  // comparison.
  form.choices = {.tool = AgentKind::Claude,
                  .model = "opus",
                  .permission = stores::launch_permission::Claude{stores::ClaudePermissionMode::Plan},
                  .effort = stores::LaunchEffort{"low"},
                  .provider_id = "old",
                  .env = {{"OLD", "x"}, {"B", "2"}}};
  form.modified = true;
  form.remember_default = true;
  form.name = "typed";

  // The environment is replaced whole, not merged: OLD and B are both gone afterwards. The typed
  // name also stays, rather than becoming Fast.
  apply_launch_preset(form, codex_preset());
  LaunchOptionsForm expected;
  expected.choices = {.tool = AgentKind::Claude,  // the launch's agent, not the preset's tool
                      .model = std::nullopt,      // an absent value clears the choice
                      .permission = codex_preset().permission,
                      .effort = stores::LaunchEffort{"high"},
                      .provider_id = "team",
                      .env = {{"A", "1"}}};
  expected.preset_id = "p-1";
  expected.modified = false;
  expected.remember_default = true;
  expected.name = "typed";
  // Comparing whole forms also catches a change to a field that should have been left alone.
  EXPECT_EQ(form, expected);
}

TEST(LaunchOptionsForm, PresetsOfOneAgentKeepTheirOrder) {
  std::vector<LaunchPreset> presets{codex_preset(), codex_preset(), codex_preset()};
  presets[0].id = "a";
  presets[1].tool = AgentKind::OpenCode;
  presets[2].id = "c";
  const auto codex = presets_for_agent(presets, AgentKind::Codex);
  ASSERT_EQ(codex.size(), 2u);
  // The result points into the caller's vector instead of copying, so it is valid only while that
  // vector lives and does not reallocate.
  EXPECT_EQ(codex[0], &presets[0]);
  EXPECT_EQ(codex[1], &presets[2]);
  EXPECT_TRUE(presets_for_agent({}, AgentKind::Claude).empty());
}

TEST(LaunchOptionsForm, LocationLabels) {
  EXPECT_EQ(launch_location_label(target::Local{}), "Local");
  EXPECT_EQ(launch_location_label(target::Wsl{"Ubuntu-22.04"}), "WSL (Ubuntu-22.04)");
  // The port is left out of this label, and a user of only spaces is dropped together with the @.
  EXPECT_EQ(launch_location_label(target::Ssh{"box", "ann", 2222}), "ann@box");
  EXPECT_EQ(launch_location_label(target::Ssh{"alias", " ", std::nullopt}), "alias");
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  EXPECT_EQ(launch_location_label(target::Local{}), "本地");
  EXPECT_EQ(launch_location_label(target::Wsl{"Ubuntu"}), "WSL (Ubuntu)");
  // Restored by hand, so the checks in between are EXPECTs: an ASSERT would leave early and later
  // tests would run in Chinese.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
}

TEST(LaunchOptionsForm, PresetNamesTable) {
  struct Case {
    AgentKind agent;
    std::optional<std::string> model;
    std::string typed;
    std::string name;
  };
  // A typed name wins once trimmed, including the ideographic space U+3000 and the line break. If
  // nothing remains, the name is built from the agent and its model, or default when no model is
  // chosen.
  const Case cases[] = {
      {AgentKind::Codex, std::nullopt, "   ", "Codex \u00b7 default"},
      {AgentKind::Claude, "opus", "", "Claude Code \u00b7 opus"},
      {AgentKind::OpenCode, std::nullopt, "\u3000Fast \n", "Fast"},
  };
  for (const Case& c : cases) {
    LaunchOptionsForm form;
    form.choices.tool = c.agent;
    form.choices.model = c.model;
    form.name = c.typed;
    EXPECT_EQ(launch_preset_name(form), c.name);
  }
}

TEST(LaunchOptionsForm, IdsOfOneMillisecondDiffer) {
  // The counter is passed by reference and goes up with each id, so two ids made in the same
  // millisecond still differ. It does not restart when the time changes, which is why the third id
  // ends in 2.
  std::uint64_t counter = 0;
  EXPECT_EQ(new_launch_preset_id(1700000000123, counter), "p-1700000000123-0");
  EXPECT_EQ(new_launch_preset_id(1700000000123, counter), "p-1700000000123-1");
  EXPECT_EQ(new_launch_preset_id(-5, counter), "p-0-2") << "a clock before 1970 reads as 0";
}

}  // namespace
}  // namespace velbrin::ui_rules
