/*
 * Checks the font lists offered by the settings pickers, the value made from a chosen SSH host
 * label, and the copying of launch form choices into a preset. The picker tests fill a FontChoices
 * through refresh_settings_choices and compare whole lists, so order counts as well as membership.
 * The label of the default entry depends on the active interface language, which is process-wide
 * state, so tests that change it put English back.
 */
#include "ui_rules/settings_choices.h"

#include <gtest/gtest.h>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

TEST(SettingsChoices, RebuildsTheFourFamilyPickers) {
  using settings::SettingField;
  const std::vector<FontFamily> families{{"Alpha Mono", true}, {"Beta Sans", false}, {"Gamma Mono", true}};
  struct Case {
    std::string name;
    SettingsChoiceSources sources;
    // The fallback picker has no column here, since its list is the same in each case.
    std::vector<std::string> family, bold, italic;
  };
  const std::vector<std::string> all{"Alpha Mono", "Beta Sans", "Gamma Mono"};
  // A name joins a list when it is monospace, when it is that picker's own current family, or when
  // show_all is set. With Beta Sans as both family and bold family, the bold list gains it while
  // the italic list, whose own family is not set, keeps just the two Mono names.
  const Case cases[] = {
      {"monospace families, the defaults first",
       {.families = families, .family = "Alpha Mono"},
       {"Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"}},
      {"a proportional current family keeps its place in the list",
       {.families = families, .family = "Beta Sans", .bold_family = "Beta Sans"},
       all,
       {"Default (synthesized)", "Alpha Mono", "Beta Sans", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"}},
      {"a family that is not installed comes first, after the default",
       {.families = families, .family = "Consolas", .italic_family = "Iosevka"},
       {"Consolas", "Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Iosevka", "Alpha Mono", "Gamma Mono"}},
      {"the default label and an empty family add nothing",
       {.families = families, .family = "", .bold_family = "Default (synthesized)", .italic_family = ""},
       {"Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Gamma Mono"}},
      {"show all",
       {.families = families, .show_all = true, .family = "Alpha Mono"},
       all,
       {"Default (synthesized)", "Alpha Mono", "Beta Sans", "Gamma Mono"},
       {"Default (synthesized)", "Alpha Mono", "Beta Sans", "Gamma Mono"}},
  };
  for (const Case& c : cases) {
    // The leftover Theme list tells a rebuild from an update in place: had it survived, there
    // would be five entries, not four.
    FontChoices choices{{SettingField::Theme, {"stale"}}};
    refresh_settings_choices(choices, c.sources);
    EXPECT_EQ(choices.size(), 4u) << c.name << ": the old lists are gone";
    EXPECT_EQ(choices.at(SettingField::FontFamily), c.family) << c.name;
    EXPECT_EQ(choices.at(SettingField::FontBoldFamily), c.bold) << c.name;
    EXPECT_EQ(choices.at(SettingField::FontItalicFamily), c.italic) << c.name;
    EXPECT_EQ(choices.at(SettingField::FontFallback), all)
        << c.name << ": the fallback list offers every family";
  }
}

TEST(SettingsChoices, TheDefaultEntryFollowsTheInterfaceLanguage) {
  using settings::SettingField;
  const std::vector<FontFamily> families{{"Alpha Mono", true}};
  // The default label is chosen during the refresh, so Chinese must be active before that call.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  FontChoices choices;
  refresh_settings_choices(choices,
                           {.families = families, .family = "Alpha Mono", .bold_family = "默认（合成）"});
  // English goes back before the checks, so a lookup that throws cannot leave Chinese active for
  // later tests.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  EXPECT_EQ(choices.at(SettingField::FontBoldFamily),
            (std::vector<std::string>{"默认（合成）", "Alpha Mono"}));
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
  // With offers_default the result is an OptionalText, empty for the default; without it the label
  // comes back as a plain string, even one that reads like the default. The English label means
  // the default under both languages, but the Chinese label does so only while Chinese is active;
  // under English it is kept as a family name.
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
      .effort = stores::LaunchEffort{"high"},
      .provider_id = "p1",
      .env = {{"A", "1"}}};
  const stores::LaunchPreset preset = preset_from_launch_options("id-1", "Fast", form);
  EXPECT_EQ(preset, (stores::LaunchPreset{"id-1", "Fast", form.tool, form.model, form.permission, form.effort,
                                          form.provider_id, form.env}));
}

}  // namespace
}  // namespace velbrin::ui_rules
