// Keys while the provider editor lies above the settings dialog.

#include "model_providers/editor_keys.h"

#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

constexpr app::WindowId kWindow{1};
const app::KeyPressed kEscape{.key = app::LogicalKey(app::NamedKey::Escape)};
const app::KeyPressed kSettingsChord{.key = std::string(","), .modifiers = app::kCtrl};

struct SettingsApp : ProviderApp {
  SettingsApp() {
    app::handle_window_opened(app, app::WindowOpened{std::nullopt, kWindow, app::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    send(app::OpenSettings{});
  }
  // The key press and the messages it leads to, without the jobs they start.
  void press(const app::KeyPressed& key) {
    std::vector<app::AppMessage> pending{app::WindowEvent{key}};
    while (!pending.empty()) {
      app::Task task = send(std::move(pending.back()));
      pending.pop_back();
      for (app::TaskItem& item : task.items)
        if (auto* ready = std::get_if<app::ReadyMessage>(&item)) pending.push_back(std::move(ready->message));
    }
  }
};

TEST(ProviderEditorKeys, EscapeClosesOnlyTheProviderEditorThenTheSettingsBeneath) {
  SettingsApp p;
  ASSERT_TRUE(p.app.settings_editor);
  p.send(app::NewProvider{});
  p.press(kEscape);
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_TRUE(p.app.settings_editor) << "the dialog beneath stays open";
  p.press(kEscape);
  EXPECT_FALSE(p.app.settings_editor);
}

TEST(ProviderEditorKeys, TheSettingsChordNeitherClosesTheSettingsBeneathNorTheEditor) {
  SettingsApp p;
  p.send(app::NewProvider{});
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
    app::KeyPressed key;
    bool taken;
  };
  const Case cases[] = {
      {true, kEscape, true},
      {false, kEscape, false},
      {true, app::KeyPressed{.key = app::LogicalKey(app::NamedKey::Enter)}, true},
      {true, app::KeyPressed{.key = std::string("a"), .text = "a"}, true},
      {true, kSettingsChord, true},
      {false, kSettingsChord, false},
  };
  for (const Case& c : cases) {
    app::App app;
    if (c.editor_open) app.provider_editor = app::ProviderEditor{};
    const handlers::PickerKey routed = handlers::provider_editor_key(app, c.key);
    const std::string shown = testing::PrintToString(app::AppMessage(app::WindowEvent{c.key}));
    EXPECT_EQ(routed.taken, c.taken) << shown;
    const bool escape = c.key.key == app::LogicalKey(app::NamedKey::Escape);
    EXPECT_EQ(routed.message,
              c.taken && escape ? std::optional(app::AppMessage(app::CloseProviderForm{})) : std::nullopt)
        << shown;
  }
}

}  // namespace
}  // namespace velbrin::provider_test
