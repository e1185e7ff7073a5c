#include <gtest/gtest.h>

#include <functional>

#include "../../support/message_printer.h"
#include "agents/codex/memory_transfer_view.h"
#include "agents/launcher/choice_mappers.h"
#include "agents/launcher/launch_choice_rows.h"
#include "agents/launcher/launch_options_messages.h"
#include "agents/session_palette_messages.h"
#include "app_runtime/input_mappers.h"
#include "bridge/dialog_view.h"
#include "bridge/messages.h"
#include "model_providers/editor_view.h"
#include "model_providers/messages.h"
#include "orchestrator/messages.h"
#include "orchestrator/setup_view.h"
#include "project_catalog/field_mappers.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/messages.h"
#include "scheduled_input/form_mappers.h"
#include "scheduled_input/messages.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/setting_mappers.h"

namespace velbrin::view {
namespace {

using app::AppMessage;
using settings::OptionalText;
using settings::SettingField;
using settings::TextList;

AppMessage setting(SettingField field, settings::SettingValue value) {
  return app::SettingChanged{std::move(value), static_cast<std::uint8_t>(field)};
}

TEST(TextMappers, EachFieldReachesItsMessage) {
  namespace bridge = app::agent_bridge_message;
  struct Case {
    const char* name;
    TextMapper mapper;
    AppMessage expected;
  };
  const app::WindowId window{9};
  const Case cases[] = {
      {"provider key", provider_field_message(app::ProviderFormField::ApiKey),
       app::ProviderFieldEdited{"t", app::ProviderFormField::ApiKey}},
      {"project name", project_field_message(false), app::ProjectEditorTextChanged{"t", false}},
      {"project directory", project_field_message(true), app::ProjectEditorTextChanged{"t", true}},
      {"ssh host display name", ssh_host_field_message(0), app::SshHostFieldChanged{"t", 0}},
      {"location password", location_field_message(3), app::SshFieldChanged{"t", 3}},
      {"setup name", orchestrator_setup_field_message(OrchestratorSetupText::Name, window, 4),
       app::OrchestratorSetupEvent{orchestrator_setup::setup_element::Name{"t"}, window, 4}},
      {"setup directory", orchestrator_setup_field_message(OrchestratorSetupText::Directory, window, 4),
       app::OrchestratorSetupEvent{orchestrator_setup::setup_element::Directory{"t"}, window, 4}},
      {"schedule minute", schedule_text_message(app::ScheduleField::Minute),
       app::ScheduleFormEvent{app::schedule_form_event::SetText{app::ScheduleField::Minute, "t"}}},
      {"bridge ssh port", agent_bridge_ssh_field_message(app::SshField::Port),
       app::AgentBridgeDialogMessage{bridge::EditSshField{"t", app::SshField::Port}}},
      {"bridge invite", agent_bridge_field_message<bridge::SetInvite>(),
       app::AgentBridgeDialogMessage{bridge::SetInvite{"t"}}},
      {"bridge command", agent_bridge_field_message<bridge::SetApprovedCommand>(),
       app::AgentBridgeDialogMessage{bridge::SetApprovedCommand{"t"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mapper("t"), c.expected) << c.name;
}

TEST(ChoiceMappers, ValueForLabelTakesTheFirstMatchInTheCommonPrefix) {
  EXPECT_EQ(value_for_label({"a", "b", "a"}, {"1", "2", "3"}, "a"), "1");
  EXPECT_EQ(value_for_label({"a", "b", "c"}, {"1", "2"}, "c"), std::nullopt) << "more labels than values";
  EXPECT_EQ(value_for_label({"a"}, {"1", "2"}, "b"), std::nullopt);
}

TEST(ChoiceMappers, OptionsReachTheirMessages) {
  struct Case {
    const char* name;
    ChoiceMapper mapper;
    std::size_t option;
    AppMessage expected;
  };
  const LaunchChoiceMessages& options = launch_options_choice_messages();
  const LaunchChoiceMessages& preset = launch_preset_choice_messages();
  const std::vector<app::SessionChoice> sessions{{"tok-a", "A", app::PaneId{1}},
                                                 {"tok-b", "B", app::PaneId{2}}};
  const Case cases[] = {
      {"preset value", launch_preset_message({"p1", "p2"}), 1, app::LaunchOptionsPresetChosen{"p2"}},
      {"preset past the end", launch_preset_message({"p1"}), 1, app::Ignored{}},
      {"model value", launch_text_message({"opus", "sonnet"}, options.model), 0,
       app::LaunchOptionsModelChanged{"opus"}},
      {"preset's model", launch_text_message({"opus", std::nullopt}, preset.model), 1,
       app::LaunchPresetModelPicked{std::nullopt}},
      {"model past the end", launch_text_message({"opus"}, preset.model), 1, app::Ignored{}},
      {"sandbox mode", launch_mode_message(1, options.permission), 2,
       app::LaunchOptionsPermissionChanged{{1, 2}}},
      {"preset's permission mode", launch_mode_message(0, preset.permission), 4,
       app::LaunchPresetPermissionPicked{{0, 4}}},
      {"effort", launch_text_message({"low", "xhigh"}, options.effort), 1,
       app::LaunchOptionsEffortChanged{"xhigh"}},
      {"preset's effort", launch_text_message({"high", "low"}, preset.effort), 1,
       app::LaunchPresetEffortPicked{"low"}},
      {"effort past the end", launch_text_message({"low"}, options.effort), 1, app::Ignored{}},
      {"provider first of a repeated label",
       launch_provider_message({"Team", "Team"}, {"id-1", "id-2"}, options.provider), 1,
       app::LaunchOptionsProviderChanged{"id-1"}},
      {"provider without a value", launch_provider_message({"Team", "Solo"}, {"id-1"}, options.provider), 1,
       app::LaunchOptionsProviderChanged{std::nullopt}},
      {"preset's provider", launch_provider_message({"Team", "Solo"}, {"id-1", "id-2"}, preset.provider), 1,
       app::LaunchPresetProviderPicked{"id-2"}},
      {"preset's agent", launch_preset_agent_message({app::AgentKind::ClaudeCode, app::AgentKind::Codex}), 1,
       app::LaunchPresetAgentPicked{app::AgentKind::Codex}},
      {"agent past the end", launch_preset_agent_message({app::AgentKind::ClaudeCode}), 1, app::Ignored{}},
      {"open with", schedule_open_with_message("rec", {app::AgentKind::Codex, app::AgentKind::OpenCode}), 1,
       app::OpenTaskInProject{"rec", app::AgentKind::OpenCode}},
      {"resume on", schedule_resume_choice_message("rec", sessions), 1,
       app::ResumePlanOnSession{"rec", sessions[1]}},
      {"unit hours", schedule_value_message(), 1,
       app::ScheduleFormEvent{app::schedule_form_event::SetUnit{app::TimeUnit::Hours}}},
      {"unit past the end", schedule_value_message(), 2, app::Ignored{}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mapper(c.option), c.expected) << c.name;
}

TEST(ChoiceMappers, SwitchesAndChips) {
  namespace form = app::schedule_form_event;
  EXPECT_EQ(
      schedule_switch_message()(true),
      AppMessage(app::ScheduleFormEvent{form::SetRepeatSwitch{app::RepeatSwitch::SendImmediately, true}}));
  EXPECT_EQ(schedule_repeat_chip_message(false),
            AppMessage(app::ScheduleFormEvent{form::SetRepeatSwitch{app::RepeatSwitch::Repeat, false}}));
  EXPECT_EQ(schedule_timing_chip_message(true), AppMessage(app::ScheduleFormEvent{form::SetAtTime{true}}));
  EXPECT_EQ(memory_transfer_toggle_message(app::MemoryTransferOption::Workflows)(false),
            AppMessage(app::SetMemoryTransferOption{false, app::MemoryTransferOption::Workflows}));
  EXPECT_EQ(agent_launch_chip_message("proj", app::AgentKind::Codex),
            AppMessage(app::LaunchProjectAgent{"proj", app::AgentKind::Codex}));
}

TEST(SettingMappers, ValuesHandedToSettingChanged) {
  EXPECT_EQ(setting_bool_message(SettingField::ConfirmOnClose)(true),
            setting(SettingField::ConfirmOnClose, true));
  EXPECT_EQ(setting_text_message(SettingField::Theme)("nord"),
            setting(SettingField::Theme, std::string("nord")));
  EXPECT_EQ(setting_text_message(SettingField::Theme)(""), setting(SettingField::Theme, std::string()));
  EXPECT_EQ(setting_optional_text_message(SettingField::LiveShareBrokerUrl)(""),
            setting(SettingField::LiveShareBrokerUrl, OptionalText{}))
      << "an empty text is no value";
  EXPECT_EQ(setting_optional_text_message(SettingField::LiveShareBrokerUrl)("wss://x"),
            setting(SettingField::LiveShareBrokerUrl, OptionalText{"wss://x"}));
  EXPECT_EQ(setting_text_or_optional_message(SettingField::PresentMode, true)(""),
            setting(SettingField::PresentMode, OptionalText{}));
  EXPECT_EQ(setting_text_or_optional_message(SettingField::FontFamily, false)(""),
            setting(SettingField::FontFamily, std::string()));
  EXPECT_EQ(setting_list_message()("a , b\n\n,c"),
            setting(SettingField::FontFallback, TextList{{"a", "b", "c"}}));
  EXPECT_EQ(setting_list_message()(" ,\n, "), setting(SettingField::FontFallback, TextList{}));
}

TEST(SettingMappers, PickLists) {
  const std::vector<std::string> families{"Default (synthesized)", "Iosevka"};
  EXPECT_EQ(setting_host_choice_message(SettingField::FontBoldFamily, families, true)(0),
            setting(SettingField::FontBoldFamily, OptionalText{}));
  EXPECT_EQ(setting_host_choice_message(SettingField::FontBoldFamily, families, true)(1),
            setting(SettingField::FontBoldFamily, OptionalText{"Iosevka"}));
  EXPECT_EQ(setting_host_choice_message(SettingField::FontFamily, {"Iosevka"}, false)(0),
            setting(SettingField::FontFamily, std::string("Iosevka")));
  EXPECT_EQ(setting_choice_message(SettingField::Language, {"en", "zh-CN"})(1),
            setting(SettingField::Language, std::string("zh-CN")));
  EXPECT_EQ(setting_label_lookup_message(SettingField::Theme, {"Nord", "Nord"}, {"nord", "other"})(1),
            setting(SettingField::Theme, std::string("nord")));
  EXPECT_EQ(setting_label_lookup_message(SettingField::Theme, {"Nord", "Dracula"}, {"nord"})(1),
            AppMessage(app::Ignored{}));
  EXPECT_EQ(setting_number_edited(SettingField::FontSize, "15"),
            AppMessage(app::SettingTextEdited{"15", static_cast<std::uint8_t>(SettingField::FontSize)}));
  EXPECT_EQ(setting_number_submitted(SettingField::FontSize),
            AppMessage(app::CommitSettingText{static_cast<std::uint8_t>(SettingField::FontSize)}));
}

}  // namespace
}  // namespace velbrin::view
