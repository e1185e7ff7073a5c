/*
 * Sends messages through app_update, as the running program would, and checks what the settings
 * editor does to three places: its working copy, the App's live state and config.toml in a
 * temporary folder. An Editor fixture supplies one focused main window, a recording opener and the
 * folder. Follow-up work comes back as a Task that nothing runs by itself, so a test unpacks it
 * with messages_of and sends the answers on. Typed text waits in pending_texts until something
 * applies or drops it, and many tests turn on when that happens.
 */
#include "settings_dialog/settings_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/recording_url_opener.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "config/config_file.h"
#include "element/probe.h"
#include "panes/interface_scale.h"
#include "relay/invite.h"
#include "settings_dialog/dialog_view.h"
#include "settings_dialog/row_control.h"
#include "testing/temp_folder.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

using settings::SettingField;
using settings::SettingValue;

constexpr runtime::WindowId kWindow{1};

// The field's number in the form the messages carry it.
std::uint8_t byte(SettingField field) { return static_cast<std::uint8_t>(field); }

// The messages a task posts at once, and those its blocking jobs answer with.
std::vector<runtime::AppMessage> messages_of(runtime::Task task) {
  // Blocking jobs run right here on the test's thread, so their effects are complete when this
  // returns. Task items of other kinds are skipped.
  std::vector<runtime::AppMessage> out;
  for (runtime::TaskItem& item : task.items) {
    if (auto* ready = std::get_if<runtime::ReadyMessage>(&item)) out.push_back(std::move(ready->message));
    if (auto* job = std::get_if<runtime::BlockingJob>(&item)) out.push_back(job->run());
  }
  return out;
}

// A whole App with its own config folder for one test. config and desktop are declared before
// context because members are initialised in that order and context takes the address of one and
// the path of the other.
struct Editor {
  testing_support::TempFolder config;
  app::App app;
  testing_support::RecordingUrlOpener desktop;
  app::UpdateContext context{.desktop = &desktop, .config_dir = config.path()};

  // OpenSettings needs a window to open in, so a main window is opened and focused first.
  Editor() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
  }
  std::filesystem::path toml() const { return config.path() / "config.toml"; }
  // Gives an empty string when the file does not exist, since reading from a stream that failed to
  // open yields nothing.
  std::string file_text() const {
    std::ifstream in(toml());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Loads the file again on each call, so it shows what was written and not what the editor holds
  // in memory.
  settings::Settings saved() const { return config::load_settings(toml()); }
  // Returns the follow-up task without running it. Ignoring the result means that its jobs never
  // happen.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Drops the task that loads the font families, so font_families stays unset unless a test sends
  // FontFamiliesLoaded itself.
  void open() { send(OpenSettings{}); }
  // May be called only while the editor is open, because it reads the optional without a check.
  SettingsEditor& editor() { return *app.settings_editor; }
  runtime::Task change(SettingField field, SettingValue value) {
    return send(SettingChanged{std::move(value), byte(field)});
  }
  // Stores the text as pending; unlike change, it does not reach the working settings yet.
  void type(SettingField field, std::string text) { send(SettingTextEdited{std::move(text), byte(field)}); }
};

TEST(SettingsEditor, OpensOnTheFileInTheTargetWindowAndListsFonts) {
  Editor e;
  { std::ofstream(e.toml()) << "[font]\nsize = 16.5\n[terminal]\nscrollback_rows = 900\n"; }
  e.app.scrollback_rows = 123;  // the editor reads the file, not the App
  const runtime::Task task = e.send(OpenSettings{});
  ASSERT_TRUE(e.app.settings_editor);
  EXPECT_EQ(e.editor().window, kWindow);
  EXPECT_FLOAT_EQ(e.editor().working.font_size, 16.5f);
  EXPECT_EQ(e.editor().working.scrollback_rows, 900u);
  // The opening copy is what later decides whether a restart is needed, so it has to start out
  // equal to the working one.
  EXPECT_EQ(e.editor().opening, e.editor().working);
  EXPECT_FALSE(e.editor().themes.empty());
  EXPECT_EQ(e.editor().key_names.at("open_settings"), "Ctrl+,");
  EXPECT_FALSE(e.editor().font_families) << "families arrive after the editor opens";

  // Running the task stands in for the background work: it yields one message with the families,
  // which takes effect only when it is sent back.
  std::vector<runtime::AppMessage> answers = messages_of(task);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].holds<FontFamiliesLoaded>());
  e.send(std::move(answers[0]));
  ASSERT_TRUE(e.editor().font_families);
  EXPECT_FALSE(e.editor().font_choices.at(SettingField::FontFamily).empty());
}

TEST(SettingsEditor, NothingOpensWithoutAWindowAndCloseDropsTheEditor) {
  Editor e;
  // Closes the only window, so there is no target left and the request has to give an empty task.
  app::handle_window_closed(e.app, kWindow);
  EXPECT_TRUE(e.send(OpenSettings{}).empty());
  EXPECT_FALSE(e.app.settings_editor);

  Editor open;
  open.open();
  open.send(CloseSettings{});
  EXPECT_FALSE(open.app.settings_editor);
}

// Sends the chord as a window event, so the routing of keys is tested too: the same press opens
// the editor when it is closed and closes it when it is open.
TEST(SettingsEditor, TheSettingsChordOpensAndClosesTheEditor) {
  Editor e;
  const runtime::KeyPressed chord{.key = ",", .modifiers = runtime::kCtrl};
  e.send(workspace::WindowEvent{chord});
  ASSERT_TRUE(e.app.settings_editor);
  e.send(workspace::WindowEvent{chord});
  EXPECT_FALSE(e.app.settings_editor);
}

TEST(SettingsEditor, CloseAndOpenLauncherAppliesTypedTextsAndShowsTheNewLauncher) {
  Editor e;
  e.open();
  // The text is still pending when the launcher is asked for, so the saved 7 shows that it was
  // applied before the editor went away.
  e.type(SettingField::RemoteStatusSecs, "7");
  e.send(CloseSettingsOpenLauncher{});
  EXPECT_FALSE(e.app.settings_editor);
  EXPECT_EQ(e.saved().remote_status_secs, 7u);
  EXPECT_EQ(e.app.launcher.visible, agent_state::LauncherKind::New);
}

TEST(SettingsEditor, TheAboutEntryOpensOnTheAboutSection) {
  Editor e;
  e.send(OpenSettingsAbout{});
  ASSERT_TRUE(e.app.settings_editor);
  EXPECT_EQ(e.editor().section, kSettingsAboutSection);
}

// Covers one field for each kind of value: a flag, text, a whole number, a list and an optional
// text. Each is checked as a line in the file and again as a value read back.
TEST(SettingsEditor, ChangedFieldsAreWrittenToTheFile) {
  struct Case {
    SettingField field;
    SettingValue value;
    std::string expected_line;
  };
  const std::vector<Case> cases = {
      {SettingField::ConfirmOnClose, true, "confirm_on_close = true"},
      {SettingField::Language, std::string("zh-CN"), "language = \"zh-CN\""},
      {SettingField::RemoteStatusSecs, std::int64_t{30}, "remote_status_secs = 30"},
      {SettingField::FontFallback, settings::TextList{{"Noto Mono"}}, "fallback = [\"Noto Mono\"]"},
      {SettingField::LiveShareBrokerUrl, settings::OptionalText{"wss://relay.example/ws"},
       "broker_url = \"wss://relay.example/ws\""},
  };
  // A new Editor for each case means that the file holds nothing but that case's change.
  for (const Case& c : cases) {
    Editor e;
    e.open();
    e.change(c.field, c.value);
    EXPECT_NE(e.file_text().find(c.expected_line), std::string::npos)
        << settings::setting_field_name(c.field) << ":\n"
        << e.file_text();
    EXPECT_EQ(settings::setting_value(e.saved(), c.field),
              settings::setting_value(e.editor().working, c.field));
  }
  // The language case switches the active interface language, which is not part of the Editor and
  // outlives it. Setting it back keeps English texts in the tests that follow.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
}

TEST(SettingsEditor, ValuesTheFieldRefusesOrAlreadyHoldsWriteNothing) {
  Editor e;
  e.open();
  e.change(SettingField::ConfirmOnClose, std::int64_t{1});                         // wrong kind
  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{"http://x"});  // refused address
  e.change(SettingField::AutomaticUpdates, true);                                  // the value it has
  // The folder starts without a config file, so its absence proves that none of the three changes
  // caused a write.
  EXPECT_FALSE(std::filesystem::exists(e.toml()));
  EXPECT_EQ(e.editor().working, e.editor().opening);
}

// Each key typed into the address field sends the whole text; the prefixes before "wss://r" are no
// address at all.
TEST(SettingsEditor, AnAddressTypedKeyByKeyStaysAsTypedUntilItIsOneAndOnlyThenIsWritten) {
  Editor e;
  e.open();
  const std::string address = "wss://relay.example.org/ws";
  // Prefix lengths run from 1 to the whole address, so each pass is one more key.
  for (std::size_t typed = 1; typed <= address.size(); ++typed) {
    e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{address.substr(0, typed)});
    if (address.substr(0, typed) == "wss:/") {
      EXPECT_EQ(e.editor().pending_texts.at(SettingField::LiveShareBrokerUrl), "wss:/");
      EXPECT_FALSE(std::filesystem::exists(e.toml())) << "a half-typed address was written";
    }
  }
  EXPECT_TRUE(e.editor().pending_texts.empty());
  EXPECT_EQ(e.saved().broker_url, address);

  // A refused text after a saved address is kept as typed, but the saved address stays in force,
  // so closing throws away the text and not the address.
  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{"wss:"});
  EXPECT_EQ(e.editor().pending_texts.at(SettingField::LiveShareBrokerUrl), "wss:");
  e.send(CloseSettings{});
  EXPECT_EQ(e.saved().broker_url, address) << "closing dropped the half-typed address";
}

// What the dialog's text field of `field` shows.
std::string shown_text(const app::App& app, SettingField field) {
  // Draws the dialog and reads the field's value from the tree. When the dialog or the field is
  // absent it returns a text saying so, which then appears in the failed comparison.
  std::optional<runtime::AppElement> view = settings_dialog_view(app, app, app, app, kWindow);
  if (!view) return "(no dialog)";
  const element::Probe<runtime::AppMessage> probe(*view, {1400, 1000});
  const std::optional<std::uint32_t> input =
      probe.find_id(kSettingsRowIdPrefix + std::to_string(byte(field)) + "-text");
  if (!input) return "(no field)";
  return std::get<element::TextInputProps>(probe.tree().node(*input).props).value;
}

// "wss://rel" is an address, saved as "wss://rel/": were that shown, the next key would land
// after the "/".
TEST(SettingsEditor, AnAddressSavedInAnotherSpellingIsShownAsTypedWhileItIsTyped) {
  Editor e;
  e.open();
  // The search makes the broker row visible without relying on the section the editor opens on.
  e.send(SettingsSearchChanged{"broker"});
  const std::string address = "wss://relay.example.org/ws";
  for (std::size_t typed = 1; typed <= address.size(); ++typed) {
    e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{address.substr(0, typed)});
    EXPECT_EQ(shown_text(e.app, SettingField::LiveShareBrokerUrl), address.substr(0, typed));
  }
  EXPECT_EQ(e.saved().broker_url, address);

  // A value that changes by other means than typing is shown as it is now.
  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{"wss://relay.example.net"});
  // Writes the value directly, without a message, so the typed text is still remembered. It
  // belongs to the earlier address, so the field has to show the new value.
  e.app.settings_editor->working.broker_url = "wss://other.example.org/";
  EXPECT_EQ(shown_text(e.app, SettingField::LiveShareBrokerUrl), "wss://other.example.org/");
}

// The next share takes the broker and the loopback permission as soon as they are set.
TEST(SettingsEditor, LiveShareSettingsTakeEffectWithoutARestart) {
  Editor e;
  e.open();
  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{"ws://127.0.0.1:9/ws"});
  ASSERT_TRUE(e.app.relay_url);
  // relay_url is unset without a broker; otherwise it holds either the usable address or the text
  // explaining why it was refused.
  const auto* refused = std::get_if<std::string>(&*e.app.relay_url);
  ASSERT_TRUE(refused) << "a plain broker while plain loopback brokers are not allowed";
  EXPECT_NE(refused->find("Turn on \"Allow insecure loopback broker\" in Settings"), std::string::npos)
      << *refused;

  // The address is not sent again: granting the permission alone has to turn the refusal into a
  // usable broker.
  e.change(SettingField::LiveShareAllowInsecureLoopback, true);
  EXPECT_TRUE(e.app.allow_insecure_loopback);
  ASSERT_TRUE(e.app.relay_url);
  const auto* url = std::get_if<relay::BrokerUrl>(&*e.app.relay_url);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->text, "ws://127.0.0.1:9/ws");

  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{"wss://relay.example.org/ws"});
  ASSERT_TRUE(e.app.relay_url);
  ASSERT_TRUE(std::holds_alternative<relay::BrokerUrl>(*e.app.relay_url));
  EXPECT_EQ(std::get<relay::BrokerUrl>(*e.app.relay_url).text, "wss://relay.example.org/ws");
  e.change(SettingField::LiveShareBrokerUrl, settings::OptionalText{});
  EXPECT_FALSE(e.app.relay_url) << "no broker: no default server";
  EXPECT_TRUE(e.editor().restart_pending.empty());
}

TEST(SettingsEditor, LiveFieldsTakeEffectAndRestartFieldsAreMarked) {
  Editor e;
  ASSERT_TRUE(panes::rebuild_font_system(e.app, e.app));
  // The stream is a temporary destroyed at the end of this statement, so the text is on disk
  // before the editor opens and reads it.
  std::ofstream(e.toml()) << "[ui]\nconfirm_on_close = true\n";
  // A close confirmation is on screen at the start, so turning the setting off also has to take it
  // away.
  e.app.close_confirmation_pending = true;
  e.app.confirm_on_close = true;
  e.open();
  e.change(SettingField::ConfirmOnClose, false);
  EXPECT_FALSE(e.app.confirm_on_close);
  EXPECT_FALSE(e.app.close_confirmation_pending) << "the shown confirmation is hidden";

  e.change(SettingField::ScrollbackRows, std::int64_t{700});
  EXPECT_EQ(e.app.scrollback_rows, 700u);
  e.change(SettingField::Theme, std::string("light_plus"));
  EXPECT_EQ(e.app.theme.appearance, theme::ThemeAppearance::light) << "the chosen theme applies";
  e.change(SettingField::CodexCapacityRetry, false);
  EXPECT_FALSE(e.app.auto_retry_capacity);
  e.change(SettingField::FontSize, 18.0);
  EXPECT_FLOAT_EQ(e.app.terminal_font.size, 18.0f);
  // Five fields were changed by now, and none may ask for a restart, since each took effect at
  // once.
  EXPECT_TRUE(e.editor().restart_pending.empty()) << "live fields never need a restart";

  // Kept so that the family can be set back later. The restart mark depends on the comparison with
  // the opening value, not on whether the field was ever touched.
  const std::string family = e.editor().opening.font_family;
  e.change(SettingField::FontFamily, std::string("Noto Mono"));
  e.change(SettingField::ClaudeFullscreen, true);
  EXPECT_EQ(e.editor().restart_pending,
            (std::set<SettingField>{SettingField::FontFamily, SettingField::ClaudeFullscreen}));
  e.change(SettingField::FontFamily, family);
  EXPECT_EQ(e.editor().restart_pending, std::set<SettingField>{SettingField::ClaudeFullscreen})
      << "a value set back to its opening value leaves the set";
}

TEST(SettingsEditor, TypedNumbersApplyOnlyWhenValidAndInRange) {
  struct Case {
    SettingField field;
    std::string text;
    std::optional<SettingValue> stored;  // none: dropped, the saved value stays
  };
  // Surrounding spaces are ignored and the limits belong to the range, as -8 shows. An exponent, a
  // lone sign, an empty text and the 121 above the limit of 120 are all refused.
  const std::vector<Case> cases = {
      {SettingField::RemoteStatusSecs, "  42 ", std::int64_t{42}},
      {SettingField::RemoteStatusSecs, "1e2", std::nullopt},
      {SettingField::RemoteStatusSecs, "+", std::nullopt},
      {SettingField::RemoteStatusSecs, "", std::nullopt},
      {SettingField::RemoteStatusSecs, "121", std::nullopt},
      {SettingField::ZoomLevel, "-8", -8.0},
      {SettingField::ZoomLevel, "-8.5", std::nullopt},
      {SettingField::FontSize, "12", 12.0},
  };
  for (const Case& c : cases) {
    Editor e;
    e.open();
    const SettingValue before = settings::setting_value(e.editor().working, c.field);
    e.type(c.field, c.text);
    EXPECT_EQ(e.editor().pending_texts.at(c.field), c.text) << "typing alone applies nothing";
    // Changing the section is what settles the typed text here: a valid number is stored and a
    // refused one is dropped, so nothing stays pending either way.
    e.send(SelectSettingsSection{1});
    EXPECT_EQ(e.editor().section, 1);
    EXPECT_TRUE(e.editor().pending_texts.empty());
    const SettingValue after = settings::setting_value(e.editor().working, c.field);
    // For a refused text the expected value is the one read before typing.
    EXPECT_EQ(after, c.stored.value_or(before)) << "'" << c.text << "'";
    EXPECT_EQ(settings::setting_value(e.saved(), c.field), after);
  }
}

// Shows the two narrower ways to settle typed text. A commit touches its own field, while a
// finished value replaces that field's text and applies the texts of the others.
TEST(SettingsEditor, CommitAppliesOneFieldAndAnExplicitValueWinsOverItsOwnText) {
  Editor e;
  e.open();
  e.type(SettingField::RemoteStatusSecs, "12");
  e.type(SettingField::RemoteProbeTimeoutSecs, "60");
  e.send(CommitSettingText{byte(SettingField::RemoteStatusSecs)});
  EXPECT_EQ(e.saved().remote_status_secs, 12u);
  EXPECT_EQ(e.editor().pending_texts.count(SettingField::RemoteProbeTimeoutSecs), 1u);

  e.type(SettingField::ShutdownTimeoutMs, "5000");
  // The 300 competes with the pending "5000" of the same field and must win. The probe timeout's
  // "60" is still pending from above and is saved on the same occasion.
  e.change(SettingField::ShutdownTimeoutMs, std::int64_t{300});
  EXPECT_EQ(e.saved().shutdown_timeout_ms, 300u) << "the field's own typed text is dropped";
  EXPECT_EQ(e.saved().probe_timeout_secs, 60u) << "other typed texts are applied first";
}

// Escape from a field holding a number it refuses closes the dialog at once, as from any other
// field; what the field refused is not saved.
TEST(SettingsEditor, EscapeClosesEvenFromAFieldHoldingARefusedNumber) {
  Editor e;
  e.open();
  e.type(SettingField::RemoteStatusSecs, "9000");
  // Escape does not close the editor itself; it answers with CloseSettings, which has to be sent
  // on before the editor is gone.
  std::vector<runtime::AppMessage> next = messages_of(e.send(SettingsEscape{}));
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(next[0].holds<CloseSettings>());
  e.send(std::move(next[0]));
  EXPECT_FALSE(e.app.settings_editor);
  EXPECT_NE(e.saved().remote_status_secs, 9000u);
}

TEST(SettingsEditor, ClosingAppliesTypedTexts) {
  Editor e;
  e.open();
  e.type(SettingField::ScrollbackRows, "2500");
  e.send(CloseSettings{});
  EXPECT_EQ(e.saved().scrollback_rows, 2500u);
  EXPECT_EQ(e.app.scrollback_rows, 2500u);
}

TEST(SettingsEditor, SwitchingAutomaticUpdatesOnStartsACheckOnlyWhenOneMayStart) {
  struct Case {
    self_update::UpdateState state;
    bool checks;
  };
  for (const Case c :
       {Case{self_update::UpdateState::Checking, false}, Case{self_update::UpdateState::UpToDate, true},
        Case{self_update::UpdateState::Failed, true}}) {
    Editor e;
    e.open();
    // Set after opening, so the state is the one the change below finds.
    e.app.update_state = c.state;
    // Automatic updates are already on in a new editor, so the check depends on the message and
    // the update state, not on the value having changed.
    std::vector<runtime::AppMessage> next = messages_of(e.change(SettingField::AutomaticUpdates, true));
    ASSERT_EQ(next.size(), c.checks ? 1u : 0u);
    if (c.checks) {
      EXPECT_EQ(next[0], runtime::AppMessage(self_update::CheckForUpdates{false}));
    }
  }
}

TEST(SettingsEditor, FallbackEditsGoBackAsOneListChange) {
  Editor e;
  e.open();
  // A copy, because the messages below alter the editor's own list.
  const std::vector<std::string> list = e.editor().working.font_fallback;
  std::vector<runtime::AppMessage> added = messages_of(e.send(AddFontFallback{"Noto Mono"}));
  // Adding does not alter the list directly. It answers with a SettingChanged holding the whole
  // new list, so the edit is stored the same way as other changes.
  ASSERT_EQ(added.size(), 1u);
  std::vector<std::string> grown = list;
  grown.push_back("Noto Mono");
  EXPECT_EQ(added[0],
            runtime::AppMessage(SettingChanged{settings::TextList{grown}, byte(SettingField::FontFallback)}));
  e.send(std::move(added[0]));
  EXPECT_EQ(e.saved().font_fallback, grown);

  // The family is in the list by now, so adding it again gives the same list and no duplicate.
  std::vector<runtime::AppMessage> again = messages_of(e.send(AddFontFallback{"Noto Mono"}));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0],
            runtime::AppMessage(SettingChanged{settings::TextList{grown}, byte(SettingField::FontFallback)}));

  // The size of the list is one past the last index; removing there has to leave the list as it
  // is.
  std::vector<runtime::AppMessage> past_end = messages_of(e.send(RemoveFontFallback{grown.size()}));
  EXPECT_EQ(past_end[0],
            runtime::AppMessage(SettingChanged{settings::TextList{grown}, byte(SettingField::FontFallback)}));
  // The inner send produces the change and the outer one applies it. The temporary vector lives
  // until the statement ends, so moving out of its first element is fine.
  e.send(std::move(messages_of(e.send(RemoveFontFallback{0}))[0]));
  EXPECT_EQ(e.saved().font_fallback, std::vector<std::string>(grown.begin() + 1, grown.end()));
}

TEST(SettingsEditor, LoadedFamiliesGainTheBuiltInOnesSorted) {
  Editor e;
  e.open();
  // An empty list from the system still yields the two built-in families.
  e.send(FontFamiliesLoaded{});
  EXPECT_EQ(*e.editor().font_families,
            (std::vector<ui_rules::FontFamily>{{"JetBrains Mono", true}, {"Symbols Nerd Font Mono", true}}));
  // "jetbrains mono" counts as the built-in family despite its case, so no second entry is added
  // and the loaded spelling and flag stay. The order ignores case as well: by plain character
  // codes the lower-case name would come last.
  e.send(FontFamiliesLoaded{{{"jetbrains mono", false}, {"DejaVu Sans", false}, {"Zed Mono", true}}});
  EXPECT_EQ(*e.editor().font_families, (std::vector<ui_rules::FontFamily>{{"DejaVu Sans", false},
                                                                          {"jetbrains mono", false},
                                                                          {"Symbols Nerd Font Mono", true},
                                                                          {"Zed Mono", true}}));
  const std::vector<std::string>& primary = e.editor().font_choices.at(SettingField::FontFamily);
  EXPECT_EQ(primary,
            (std::vector<std::string>{e.editor().working.font_family, "Symbols Nerd Font Mono", "Zed Mono"}))
      << "monospace families, the current one first when it is not installed";
  e.send(ShowAllFontsToggled{true});
  // The four loaded families plus the current one, which is not installed, make five.
  EXPECT_EQ(e.editor().font_choices.at(SettingField::FontFamily).size(), 5u);
  EXPECT_EQ(e.editor().font_choices.at(SettingField::FontBoldFamily).front(), "Default (synthesized)");
}

// Typed narrowing and the pointed-at family live in the editor; new lists start unnarrowed.
TEST(SettingsEditor, FamilyQueriesAndThePreviewAreKeptUntilTheListsAreRebuilt) {
  Editor e;
  e.open();
  e.send(FontFamiliesLoaded{{{"Zed Mono", true}}});
  e.send(FontPickerQueryChanged{byte(SettingField::FontBoldFamily), "zed"});
  e.send(FallbackInputChanged{"sym"});
  e.send(FontPreviewChanged{"Zed Mono"});
  EXPECT_EQ(e.editor().font_queries.at(SettingField::FontBoldFamily), "zed");
  EXPECT_EQ(e.editor().hovered_font, "Zed Mono");
  e.send(FontPreviewChanged{});
  EXPECT_EQ(e.editor().hovered_font, std::nullopt) << "the list closed";
  // Switching to all families rebuilds the lists, and a query typed for the old ones would hide
  // entries of the new, so both kinds of typed text are cleared.
  e.send(ShowAllFontsToggled{true});
  EXPECT_TRUE(e.editor().font_queries.empty());
  EXPECT_EQ(e.editor().fallback_input, std::nullopt);
}

TEST(SettingsEditor, AFailedWriteKeepsTheEditAndItsLiveEffect) {
  Editor e;
  e.open();
  // Made after the editor opened, so loading worked and the write is what fails.
  std::filesystem::create_directories(e.toml());  // a folder where the file belongs
  e.change(SettingField::ScrollbackRows, std::int64_t{800});
  EXPECT_EQ(e.editor().working.scrollback_rows, 800u);
  EXPECT_EQ(e.app.scrollback_rows, 800u);
}

TEST(SettingsEditor, AChangeConfigTomlDoesNotTakeSaysSoAndWhetherItHoldsForThisRun) {
  // The closing bracket is missing, so the file cannot be parsed and a change cannot be merged
  // into it.
  const std::string damaged = "[ui\nconfirm_on_close = false\n";
  // holds tells whether the change survives without the file. A live setting does for this run,
  // while one read at the next start would have no effect, so its working value goes back.
  struct Case {
    const char* name;
    SettingField field;
    SettingValue value;
    bool holds;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"theme", SettingField::Theme, std::string("light_plus"), true,
       "Could not save Theme; the change holds until Velbrin closes"},
      {"scrollback", SettingField::ScrollbackRows, std::int64_t{900}, true,
       "Could not save Scrollback rows; the change holds until Velbrin closes"},
      {"a setting applied at the next start", SettingField::ClaudeFullscreen, true, false,
       "Could not save Claude fullscreen renderer; nothing changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    std::ofstream(e.toml()) << damaged;
    e.open();
    // The appearance and the value are read before the change, to compare with afterwards.
    const theme::ThemeAppearance appearance = e.app.theme.appearance;
    const SettingValue before = settings::setting_value(e.editor().working, c.field);

    e.change(c.field, c.value);

    EXPECT_EQ(e.file_text(), damaged) << "the damaged file is left as it was";
    ASSERT_TRUE(e.app.status_notice);
    EXPECT_EQ(e.app.status_notice->text, c.notice);
    ASSERT_TRUE(e.editor().save_failure);
    const std::string& failure = *e.editor().save_failure;
    EXPECT_NE(failure.find("is not valid TOML"), std::string::npos) << failure;
    // The longer message has two endings, and the one expected depends on whether the change is
    // kept for this run.
    EXPECT_NE(failure.find(c.holds ? "The change holds until Velbrin closes." : "stays as it was."),
              std::string::npos)
        << failure;
    EXPECT_EQ(settings::setting_value(e.editor().working, c.field), c.holds ? c.value : before);
    EXPECT_TRUE(e.editor().restart_pending.empty()) << "an unsaved change never waits for a restart";
    if (c.field == SettingField::Theme) {
      EXPECT_NE(e.app.theme.appearance, appearance) << "the theme changed for this run";
      EXPECT_EQ(e.app.theme.appearance, theme::ThemeAppearance::light);
    }
    if (c.field == SettingField::ScrollbackRows) {
      EXPECT_EQ(e.app.scrollback_rows, 900u);
    }
  }
}

TEST(SettingsEditor, TheThemesFolderIsCreatedAndOpened) {
  Editor e;
  e.open();
  // The first round creates the folder and the second finds it there. messages_of is called for
  // its effect of running the task's jobs, and its result is ignored.
  for (int i = 0; i < 2; ++i) messages_of(e.send(OpenThemesFolder{}));
  EXPECT_TRUE(std::filesystem::is_directory(e.config.path() / "themes"));
  ASSERT_EQ(e.desktop.urls.size(), 2u) << "an existing folder opens too";
  EXPECT_NE(e.desktop.urls[0].find("/themes"), std::string::npos);
  messages_of(e.send(OpenSettingsFile{}));
  EXPECT_NE(e.desktop.urls.back().find("config.toml"), std::string::npos);
}

TEST(SettingsShortcuts, CapturesDisablesAndResetsWithTheFileFollowing) {
  Editor e;
  e.open();
  e.send(BeginShortcutCapture{"new_tab"});
  EXPECT_EQ(e.editor().capturing_action, "new_tab");

  // A chord that is already in use, taken from the bindings so that the test does not depend on
  // which keys it is.
  const shortcuts::KeyChord palette = *e.app.keybindings.at(shortcuts::KeyAction::command_palette);
  e.send(ShortcutCaptured{palette, "new_tab"});
  EXPECT_EQ(e.editor().shortcut_notice,
            shortcuts::shortcut_display_text(palette) + " is already assigned to Command palette");
  EXPECT_EQ(e.editor().capturing_action, "new_tab") << "the capture keeps running";

  // An error in place of a chord stands for a key that cannot be a shortcut; its text becomes the
  // notice.
  e.send(ShortcutCaptured{tl::unexpected(std::string("Not a shortcut key")), "new_tab"});
  EXPECT_EQ(e.editor().shortcut_notice, "Not a shortcut key");

  // The first flag is Ctrl, as the name "Ctrl+F7" below confirms. A free chord ends the capture
  // and clears the notice left by the two failed attempts.
  const shortcuts::KeyChord chord{"F7", true, false, false, false};
  e.send(ShortcutCaptured{chord, "new_tab"});
  EXPECT_EQ(e.app.keybindings.at(shortcuts::KeyAction::new_tab), chord);
  EXPECT_FALSE(e.editor().capturing_action);
  EXPECT_FALSE(e.editor().shortcut_notice);
  EXPECT_EQ(e.editor().key_names.at("new_tab"), "Ctrl+F7");
  EXPECT_EQ(config::load_shortcut_overrides(e.toml()).at("new_tab"), "Ctrl+F7");

  e.send(DisableShortcut{"new_tab"});
  EXPECT_FALSE(e.app.keybindings.at(shortcuts::KeyAction::new_tab));
  // A disabled action is written as an empty string, because a missing entry means the default
  // shortcut. Resetting therefore removes the entry, as the last check shows.
  EXPECT_EQ(config::load_shortcut_overrides(e.toml()).at("new_tab"), "");

  e.send(ResetShortcut{"new_tab"});
  EXPECT_EQ(e.app.keybindings.at(shortcuts::KeyAction::new_tab),
            shortcuts::default_keybindings().at(shortcuts::KeyAction::new_tab));
  EXPECT_EQ(config::load_shortcut_overrides(e.toml()).count("new_tab"), 0u);
}

TEST(SettingsShortcuts, AResetRefusedByAConflictChangesNothing) {
  Editor e;
  e.open();
  const shortcuts::KeyChord new_tab = *e.app.keybindings.at(shortcuts::KeyAction::new_tab);
  // Frees the chord first; otherwise giving it to split_vertical would be refused as a conflict.
  e.send(DisableShortcut{"new_tab"});
  e.send(ShortcutCaptured{new_tab, "split_vertical"});
  const shortcuts::Keybindings before = e.app.keybindings;
  // The default chord now belongs to split_vertical, so the reset is refused and new_tab stays
  // disabled.
  e.send(ResetShortcut{"new_tab"});
  EXPECT_EQ(e.app.keybindings, before);
  EXPECT_EQ(e.editor().shortcut_notice,
            "Default shortcut conflicts with " +
                std::string(shortcuts::key_action_label(shortcuts::KeyAction::split_vertical)));
  // An action name that does not exist is ignored and leaves the bindings alone.
  e.send(DisableShortcut{"no_such_action"});
  EXPECT_EQ(e.app.keybindings, before);
}

}  // namespace
}  // namespace velbrin::settings_dialog
