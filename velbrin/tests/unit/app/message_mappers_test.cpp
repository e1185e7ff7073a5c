/*
 * Checks the factories that turn raw widget input, such as a typed text, an option index or a
 * switch state, into the message posted to the application. Most factories return a mapper, which
 * the tests call with a small input before comparing the whole message for equality; a few return
 * the finished message at once. Texts and option indexes run through tables whose row name is
 * printed on a mismatch, while switches and settings are checked one by one. The tests share no
 * state and build no App, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../../support/message_printer.h"
#include "agents/codex/memory_transfer_view.h"
#include "agents/launcher/choice_mappers.h"
#include "agents/launcher/launch_choice_rows.h"
#include "agents/launcher/launch_options_messages.h"
#include "agents/session_palette_messages.h"
#include "bridge/dialog_view.h"
#include "bridge/messages.h"
#include "model_providers/editor_view.h"
#include "model_providers/messages.h"
#include "orchestrator/messages.h"
#include "orchestrator/setup_view.h"
#include "project_catalog/field_mappers.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/messages.h"
#include "runtime/input_mappers.h"
#include "scheduled_input/form_mappers.h"
#include "scheduled_input/messages.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/setting_mappers.h"

namespace velbrin::app {
namespace {

using runtime::AppMessage;
using settings::OptionalText;
using settings::SettingField;
using settings::TextList;

// The message carries the field as a plain std::uint8_t, so the enum is cast here just as the
// number tests below cast it. Callers spell out std::string or OptionalText because an empty text
// and a missing value are different results.
AppMessage setting(SettingField field, settings::SettingValue value) {
  return settings_dialog::SettingChanged{std::move(value), static_cast<std::uint8_t>(field)};
}

// Only the construction of messages is compared; nothing is sent to an update, so a row proves the
// address of an edit and not its effect.
TEST(TextMappers, EachFieldReachesItsMessage) {
  namespace bridge_edit = bridge::agent_bridge_message;
  struct Case {
    const char* name;
    // Already bound to its field by the factory; the text is the one thing still missing.
    runtime::TextMapper mapper;
    AppMessage expected;
  };
  // The window and the 4 passed to the setup factories must both come back unchanged in the event,
  // beside the typed text.
  const runtime::WindowId window{9};
  // Several forms serve many fields with one factory, so its argument is what separates the rows:
  // project_field_message(false) must report the name and project_field_message(true) the
  // directory. The invite and the approved command pick their message by template argument
  // instead.
  const Case cases[] = {
      {"provider key", model_providers::provider_field_message(model_providers::ProviderFormField::ApiKey),
       model_providers::ProviderFieldEdited{"t", model_providers::ProviderFormField::ApiKey}},
      {"project name", project_catalog::project_field_message(false),
       project_catalog::ProjectEditorTextChanged{"t", false}},
      {"project directory", project_catalog::project_field_message(true),
       project_catalog::ProjectEditorTextChanged{"t", true}},
      {"ssh host display name", project_catalog::ssh_host_field_message(0),
       project_catalog::SshHostFieldChanged{"t", 0}},
      {"location password", project_catalog::location_field_message(3),
       project_catalog::SshFieldChanged{"t", 3}},
      {"setup name",
       orchestrator::orchestrator_setup_field_message(orchestrator::OrchestratorSetupText::Name, window, 4),
       orchestrator::OrchestratorSetupEvent{orchestrator_setup::setup_element::Name{"t"}, window, 4}},
      {"setup directory",
       orchestrator::orchestrator_setup_field_message(orchestrator::OrchestratorSetupText::Directory, window,
                                                      4),
       orchestrator::OrchestratorSetupEvent{orchestrator_setup::setup_element::Directory{"t"}, window, 4}},
      {"schedule minute", scheduled_input::schedule_text_message(scheduled_input::ScheduleField::Minute),
       scheduled_input::ScheduleFormEvent{
           scheduled_input::schedule_form_event::SetText{scheduled_input::ScheduleField::Minute, "t"}}},
      {"bridge ssh port", bridge::agent_bridge_ssh_field_message(bridge::SshField::Port),
       bridge::AgentBridgeDialogMessage{bridge_edit::EditSshField{"t", bridge::SshField::Port}}},
      {"bridge invite", bridge::agent_bridge_field_message<bridge_edit::SetInvite>(),
       bridge::AgentBridgeDialogMessage{bridge_edit::SetInvite{"t"}}},
      {"bridge command", bridge::agent_bridge_field_message<bridge_edit::SetApprovedCommand>(),
       bridge::AgentBridgeDialogMessage{bridge_edit::SetApprovedCommand{"t"}}},
  };
  // Every row types the same "t", so rows of one form differ in the field tag alone. A factory
  // that mixes up two fields therefore fails here even though the text arrives.
  for (const Case& c : cases) EXPECT_EQ(c.mapper("t"), c.expected) << c.name;
}

// Labels and values are parallel lists paired by index, and only indexes present in both lists
// count.
TEST(ChoiceMappers, ValueForLabelTakesTheFirstMatchInTheCommonPrefix) {
  // "a" stands at indexes 0 and 2; the first one wins, which gives "1" and not "3".
  EXPECT_EQ(runtime::value_for_label({"a", "b", "a"}, {"1", "2", "3"}, "a"), "1");
  // "c" is found at index 2, but the values end at index 1, so there is nothing to pair it with.
  EXPECT_EQ(runtime::value_for_label({"a", "b", "c"}, {"1", "2"}, "c"), std::nullopt)
      << "more labels than values";
  // The surplus value "2" has no label and cannot be reached; an unknown label gives no value.
  EXPECT_EQ(runtime::value_for_label({"a"}, {"1", "2"}, "b"), std::nullopt);
}

// An index outside a mapper's list must become Ignored and never read past the list. An entry that
// exists but holds no value is a different case: it is a real choice and is still reported.
TEST(ChoiceMappers, OptionsReachTheirMessages) {
  struct Case {
    const char* name;
    runtime::ChoiceMapper mapper;
    std::size_t option;
    AppMessage expected;
  };
  // The launch options and the preset editor share the same mapper factories. These two tables
  // supply the message to build, so one index yields LaunchOptionsModelChanged through the first
  // and LaunchPresetModelPicked through the second.
  const agents::LaunchChoiceMessages& options = agents::launch_options_choice_messages();
  const agents::LaunchChoiceMessages& preset = settings_dialog::launch_preset_choice_messages();
  const std::vector<scheduled_input::SessionChoice> sessions{{"tok-a", "A", dock::PaneId{1}},
                                                             {"tok-b", "B", dock::PaneId{2}}};
  // Providers are looked up by label, not by index. Option 1 of {"Team", "Team"} reads the label
  // "Team", finds it first at index 0 and reports "id-1", although "id-2" stands at index 1.
  // Option 1 of {"Team", "Solo"} with the single value "id-1" still sends the provider message,
  // with no value in it. A mode message keeps its group and option together: group 1 with option 2
  // gives {1, 2}.
  const Case cases[] = {
      {"preset value", agents::launch_preset_message({"p1", "p2"}), 1,
       agents::LaunchOptionsPresetChosen{"p2"}},
      {"preset past the end", agents::launch_preset_message({"p1"}), 1, runtime::Ignored{}},
      {"model value", agents::launch_text_message({"opus", "sonnet"}, options.model), 0,
       agents::LaunchOptionsModelChanged{"opus"}},
      {"preset's model", agents::launch_text_message({"opus", std::nullopt}, preset.model), 1,
       settings_dialog::LaunchPresetModelPicked{std::nullopt}},
      {"model past the end", agents::launch_text_message({"opus"}, preset.model), 1, runtime::Ignored{}},
      {"sandbox mode", agents::launch_mode_message(1, options.permission), 2,
       agents::LaunchOptionsPermissionChanged{{1, 2}}},
      {"preset's permission mode", agents::launch_mode_message(0, preset.permission), 4,
       settings_dialog::LaunchPresetPermissionPicked{{0, 4}}},
      {"effort", agents::launch_text_message({"low", "xhigh"}, options.effort), 1,
       agents::LaunchOptionsEffortChanged{"xhigh"}},
      {"preset's effort", agents::launch_text_message({"high", "low"}, preset.effort), 1,
       settings_dialog::LaunchPresetEffortPicked{"low"}},
      {"effort past the end", agents::launch_text_message({"low"}, options.effort), 1, runtime::Ignored{}},
      {"provider first of a repeated label",
       agents::launch_provider_message({"Team", "Team"}, {"id-1", "id-2"}, options.provider), 1,
       agents::LaunchOptionsProviderChanged{"id-1"}},
      {"provider without a value",
       agents::launch_provider_message({"Team", "Solo"}, {"id-1"}, options.provider), 1,
       agents::LaunchOptionsProviderChanged{std::nullopt}},
      {"preset's provider",
       agents::launch_provider_message({"Team", "Solo"}, {"id-1", "id-2"}, preset.provider), 1,
       settings_dialog::LaunchPresetProviderPicked{"id-2"}},
      {"preset's agent",
       settings_dialog::launch_preset_agent_message(
           {session::AgentKind::ClaudeCode, session::AgentKind::Codex}),
       1, settings_dialog::LaunchPresetAgentPicked{session::AgentKind::Codex}},
      {"agent past the end", settings_dialog::launch_preset_agent_message({session::AgentKind::ClaudeCode}),
       1, runtime::Ignored{}},
      {"open with",
       scheduled_input::schedule_open_with_message("rec",
                                                   {session::AgentKind::Codex, session::AgentKind::OpenCode}),
       1, scheduled_input::OpenTaskInProject{"rec", session::AgentKind::OpenCode}},
      {"resume on", scheduled_input::schedule_resume_choice_message("rec", sessions), 1,
       scheduled_input::ResumePlanOnSession{"rec", sessions[1]}},
      {"unit hours", scheduled_input::schedule_value_message(), 1,
       scheduled_input::ScheduleFormEvent{
           scheduled_input::schedule_form_event::SetUnit{scheduled_input::TimeUnit::Hours}}},
      {"unit past the end", scheduled_input::schedule_value_message(), 2, runtime::Ignored{}},
  };
  // Calls the mapper with the option index, as a pick in the list would.
  for (const Case& c : cases) EXPECT_EQ(c.mapper(c.option), c.expected) << c.name;
}

// Switch factories return a mapper that waits for the new state, whereas chip factories take the
// state, or the agent, up front and return the finished message.
TEST(ChoiceMappers, SwitchesAndChips) {
  namespace form = scheduled_input::schedule_form_event;
  // The switch is tied to SendImmediately; the Repeat switch goes through the chip below, and both
  // share the SetRepeatSwitch event.
  EXPECT_EQ(scheduled_input::schedule_switch_message()(true),
            AppMessage(scheduled_input::ScheduleFormEvent{
                form::SetRepeatSwitch{scheduled_input::RepeatSwitch::SendImmediately, true}}));
  EXPECT_EQ(scheduled_input::schedule_repeat_chip_message(false),
            AppMessage(scheduled_input::ScheduleFormEvent{
                form::SetRepeatSwitch{scheduled_input::RepeatSwitch::Repeat, false}}));
  EXPECT_EQ(scheduled_input::schedule_timing_chip_message(true),
            AppMessage(scheduled_input::ScheduleFormEvent{form::SetAtTime{true}}));
  EXPECT_EQ(agents::memory_transfer_toggle_message(agents::MemoryTransferOption::Workflows)(false),
            AppMessage(agents::SetMemoryTransferOption{false, agents::MemoryTransferOption::Workflows}));
  EXPECT_EQ(project_catalog::agent_launch_chip_message("proj", session::AgentKind::Codex),
            AppMessage(project_catalog::LaunchProjectAgent{"proj", session::AgentKind::Codex}));
}

// What an empty text means depends on the setting: a plain text setting stores the empty string,
// an optional one stores no value.
TEST(SettingMappers, ValuesHandedToSettingChanged) {
  EXPECT_EQ(settings_dialog::setting_bool_message(SettingField::ConfirmOnClose)(true),
            setting(SettingField::ConfirmOnClose, true));
  EXPECT_EQ(settings_dialog::setting_text_message(SettingField::Theme)("nord"),
            setting(SettingField::Theme, std::string("nord")));
  // Unlike the optional setting below, the theme keeps the empty string as its value.
  EXPECT_EQ(settings_dialog::setting_text_message(SettingField::Theme)(""),
            setting(SettingField::Theme, std::string()));
  EXPECT_EQ(settings_dialog::setting_optional_text_message(SettingField::LiveShareBrokerUrl)(""),
            setting(SettingField::LiveShareBrokerUrl, OptionalText{}))
      << "an empty text is no value";
  EXPECT_EQ(settings_dialog::setting_optional_text_message(SettingField::LiveShareBrokerUrl)("wss://x"),
            setting(SettingField::LiveShareBrokerUrl, OptionalText{"wss://x"}));
  // The flag selects the meaning of an empty text: true gives no value, false gives an empty
  // string.
  EXPECT_EQ(settings_dialog::setting_text_or_optional_message(SettingField::PresentMode, true)(""),
            setting(SettingField::PresentMode, OptionalText{}));
  EXPECT_EQ(settings_dialog::setting_text_or_optional_message(SettingField::FontFamily, false)(""),
            setting(SettingField::FontFamily, std::string()));
  // Commas and line breaks both separate entries, blanks around an entry are trimmed and empty
  // entries are dropped. The input splits into "a ", " b", two empty pieces and "c", which leaves
  // a, b and c.
  EXPECT_EQ(settings_dialog::setting_list_message()("a , b\n\n,c"),
            setting(SettingField::FontFallback, TextList{{"a", "b", "c"}}));
  // Nothing but separators and blanks gives an empty list, not a list of empty names.
  EXPECT_EQ(settings_dialog::setting_list_message()(" ,\n, "),
            setting(SettingField::FontFallback, TextList{}));
}

// Picked entries arrive as indexes, and each factory has its own way from the index to the stored
// value.
TEST(SettingMappers, PickLists) {
  const std::vector<std::string> families{"Default (synthesized)", "Iosevka"};
  // With the flag true, entry 0 stands for the default: it stores no value, and its label never
  // reaches the setting.
  EXPECT_EQ(settings_dialog::setting_host_choice_message(SettingField::FontBoldFamily, families, true)(0),
            setting(SettingField::FontBoldFamily, OptionalText{}));
  EXPECT_EQ(settings_dialog::setting_host_choice_message(SettingField::FontBoldFamily, families, true)(1),
            setting(SettingField::FontBoldFamily, OptionalText{"Iosevka"}));
  // With the flag false, entry 0 is an ordinary name and is stored as plain text.
  EXPECT_EQ(settings_dialog::setting_host_choice_message(SettingField::FontFamily, {"Iosevka"}, false)(0),
            setting(SettingField::FontFamily, std::string("Iosevka")));
  EXPECT_EQ(settings_dialog::setting_choice_message(SettingField::Language, {"en", "zh-CN"})(1),
            setting(SettingField::Language, std::string("zh-CN")));
  // Index 1 reads the label "Nord", whose first match is index 0, so "nord" is stored and not
  // "other".
  EXPECT_EQ(settings_dialog::setting_label_lookup_message(SettingField::Theme, {"Nord", "Nord"},
                                                          {"nord", "other"})(1),
            setting(SettingField::Theme, std::string("nord")));
  // "Dracula" has no value at its index, and the pick is dropped. The provider mapper above sends
  // a message without a value in the same situation.
  EXPECT_EQ(
      settings_dialog::setting_label_lookup_message(SettingField::Theme, {"Nord", "Dracula"}, {"nord"})(1),
      AppMessage(runtime::Ignored{}));
  // While a number is being typed, its raw text travels as it stands; submitting is a separate
  // message that names only the field.
  EXPECT_EQ(settings_dialog::setting_number_edited(SettingField::FontSize, "15"),
            AppMessage(
                settings_dialog::SettingTextEdited{"15", static_cast<std::uint8_t>(SettingField::FontSize)}));
  EXPECT_EQ(
      settings_dialog::setting_number_submitted(SettingField::FontSize),
      AppMessage(settings_dialog::CommitSettingText{static_cast<std::uint8_t>(SettingField::FontSize)}));
}

}  // namespace
}  // namespace velbrin::app
