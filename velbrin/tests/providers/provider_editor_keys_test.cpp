// Keys while the provider editor lies above the settings dialog.

#include "model_providers/editor_keys.h"

#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

constexpr runtime::WindowId kWindow{1};
const runtime::KeyPressed kEscape{.key = runtime::LogicalKey(runtime::NamedKey::Escape)};
const runtime::KeyPressed kSettingsChord{.key = std::string(","), .modifiers = runtime::kCtrl};

struct SettingsApp : ProviderApp {
  SettingsApp() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    send(settings_dialog::OpenSettings{});
  }
  // The key press and the messages it leads to, without the jobs they start.
  void press(const runtime::KeyPressed& key) {
    std::vector<runtime::AppMessage> pending{workspace::WindowEvent{key}};
    while (!pending.empty()) {
      runtime::Task task = send(std::move(pending.back()));
      pending.pop_back();
      for (runtime::TaskItem& item : task.items)
        if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
          pending.push_back(std::move(ready->message));
    }
  }
};

TEST(ProviderEditorKeys, EscapeClosesOnlyTheProviderEditorThenTheSettingsBeneath) {
  SettingsApp p;
  ASSERT_TRUE(p.app.settings_editor);
  p.send(model_providers::NewProvider{});
  p.press(kEscape);
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_TRUE(p.app.settings_editor) << "the dialog beneath stays open";
  p.press(kEscape);
  EXPECT_FALSE(p.app.settings_editor);
}

TEST(ProviderEditorKeys, TheSettingsChordNeitherClosesTheSettingsBeneathNorTheEditor) {
  SettingsApp p;
  p.send(model_providers::NewProvider{});
  p.press(kSettingsChord);
  EXPECT_TRUE(p.app.provider_editor);
  EXPECT_TRUE(p.app.settings_editor) << "the chord reaches the settings dialog only once it is on top";
  p.press(kEscape);
  p.press(kSettingsChord);
  EXPECT_FALSE(p.app.settings_editor);
}

TEST(ProviderEditorKeys, EveryKeyIsTakenWhileTheEditorIsOpenButOnlyEscapeSendsAMessage) {
  struct Case {
    bool editor_open;
    runtime::KeyPressed key;
    bool taken;
  };
  const Case cases[] = {
      {true, kEscape, true},
      {false, kEscape, false},
      {true, runtime::KeyPressed{.key = runtime::LogicalKey(runtime::NamedKey::Enter)}, true},
      {true, runtime::KeyPressed{.key = std::string("a"), .text = "a"}, true},
      {true, kSettingsChord, true},
      {false, kSettingsChord, false},
  };
  for (const Case& c : cases) {
    app::App app;
    if (c.editor_open) app.provider_editor = model_providers::ProviderEditor{};
    const runtime::PickerKey routed = model_providers::provider_editor_key(app, c.key);
    const std::string shown = testing::PrintToString(runtime::AppMessage(workspace::WindowEvent{c.key}));
    EXPECT_EQ(routed.taken, c.taken) << shown;
    const bool escape = c.key.key == runtime::LogicalKey(runtime::NamedKey::Escape);
    EXPECT_EQ(routed.message, c.taken && escape
                                  ? std::optional(runtime::AppMessage(model_providers::CloseProviderForm{}))
                                  : std::nullopt)
        << shown;
  }
}

}  // namespace
}  // namespace velbrin::provider_test
