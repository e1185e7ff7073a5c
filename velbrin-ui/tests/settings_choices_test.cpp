#include "ui_rules/settings_choices.h"

#include <gtest/gtest.h>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

TEST(SettingsChoices, RebuildsTheFourComboBoxesOnlyWithAForm) {
  SettingsChoiceSources sources{.host_names = {"alpha", "beta"},
                                .record_names = {"alpha record"},
                                .selected_8 = "beta",
                                .selected_9 = std::nullopt};
  std::optional<ComboBoxStates> absent;
  refresh_settings_choices(absent, sources);
  EXPECT_FALSE(absent.has_value());

  std::optional<ComboBoxStates> form = ComboBoxStates{{3, ComboBoxState{{"stale"}, 0}}};
  refresh_settings_choices(form, sources);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->size(), 4u) << "the old states are gone";
  EXPECT_EQ(form->at(5), (ComboBoxState{{"alpha", "beta"}, std::nullopt}));
  EXPECT_EQ(form->at(8), (ComboBoxState{{"Default (synthesized)", "alpha", "beta"}, 2}));
  EXPECT_EQ(form->at(9), (ComboBoxState{{"Default (synthesized)", "alpha", "beta"}, 0}));
  EXPECT_EQ(form->at(7), (ComboBoxState{{"alpha record"}, std::nullopt}));
}

TEST(SshHostChoiceValue, DefaultLabelInEitherLanguage) {
  using settings::InterfaceLanguage;
  using settings::OptionalText;
  using settings::SettingValue;
  struct Case {
    InterfaceLanguage language;
    std::string label;
    bool offers_default;
    SettingValue value;
  };
  const Case cases[] = {
      {InterfaceLanguage::English, "Default (synthesized)", true, OptionalText{}},
      {InterfaceLanguage::English, "默认（合成）", true, OptionalText{"默认（合成）"}},
      {InterfaceLanguage::Chinese, "默认（合成）", true, OptionalText{}},
      {InterfaceLanguage::Chinese, "Default (synthesized)", true, OptionalText{}},
      {InterfaceLanguage::English, "Iosevka", true, OptionalText{"Iosevka"}},
      {InterfaceLanguage::English, "Default (synthesized)", false, std::string("Default (synthesized)")},
      {InterfaceLanguage::English, "Iosevka", false, std::string("Iosevka")},
  };
  for (const Case& c : cases) {
    ui_text::set_active_interface_language(c.language);
    EXPECT_EQ(ssh_host_choice_value(c.label, c.offers_default), c.value) << c.label;
  }
  ui_text::set_active_interface_language(InterfaceLanguage::English);
}

TEST(SettingsChoices, PresetCopiesTheLaunchFormChoices) {
  LaunchFormChoices form{
      .tool = stores::AgentKind::Codex,
      .model = "gpt",
      .permission = stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::WorkspaceWrite},
      .effort = stores::LaunchEffort::High,
      .provider_id = "p1",
      .env = {{"A", "1"}}};
  const stores::LaunchPreset preset = preset_from_launch_options("id-1", "Fast", form);
  EXPECT_EQ(preset, (stores::LaunchPreset{"id-1", "Fast", form.tool, form.model, form.permission, form.effort,
                                          form.provider_id, form.env}));
}

}  // namespace
}  // namespace velbrin::ui_rules
