// The keys of the dialogs and overlays that cover the terminal: Escape closes them, the close
// question also answers Enter, Tab moves between a dialog's fields, and every other key stays
// away from the pane behind.

#include "app/overlay_keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "palette/palette_keys.h"
#include "settings_dialog/keys.h"

namespace velbrin {
namespace {

using app::AppMessage;
using app::KeyPressed;

constexpr app::WindowId kWindow{1};

const KeyPressed kEscape{.key = app::LogicalKey(app::NamedKey::Escape)};
const KeyPressed kEscapeOnOtherLayout{.key = "\x1b", .physical = app::PhysicalKey::Escape};
const KeyPressed kEnter{.key = app::LogicalKey(app::NamedKey::Enter)};
const KeyPressed kLetter{.key = "x", .text = "x"};
const KeyPressed kTab{.key = app::LogicalKey(app::NamedKey::Tab)};
const KeyPressed kShiftTab{.key = app::LogicalKey(app::NamedKey::Tab), .modifiers = app::kShift};
const KeyPressed kCtrlTab{.key = app::LogicalKey(app::NamedKey::Tab), .modifiers = app::kCtrl};
const KeyPressed kPaletteChord{.key = "P", .modifiers = app::kCtrl | app::kShift};

struct Case {
  const char* name;
  std::function<void(app::App&)> open;
  AppMessage escape;  // what Escape sends
  bool has_fields;    // Tab moves between its fields
};

app::App with_window() {
  app::App app;
  app.window_states[kWindow];
  app.main_window = kWindow;
  return app;
}

TEST(OverlayKeys, EscapeClosesTheOpenOverlayAndNoOtherKeyGoesOn) {
  const std::vector<Case> cases = {
      {"share dialog", [](app::App& a) { a.share_dialog.emplace().window = kWindow; },
       app::CancelShareDialog{}, true},
      {"join dialog", [](app::App& a) { a.join_dialog.emplace().window = kWindow; }, app::CloseJoinDialog{},
       true},
      {"add-project chooser", [](app::App& a) { a.project_dialogs.add_project_chooser.emplace(); },
       app::CloseAddProjectChooser{}, true},
      {"project editor", [](app::App& a) { a.project_dialogs.project_editor.emplace(); },
       app::CloseProjectEditor{}, true},
      {"SSH host editor", [](app::App& a) { a.project_dialogs.ssh_host_editor.emplace(); },
       app::CloseSshHostForm{}, true},
      {"session history", [](app::App& a) { a.session_history_palette.emplace(); },
       app::CloseProjectSessions{}, true},
      {"keyboard shortcuts", [](app::App& a) { a.shortcut_help_visible = true; },
       app::ToggleShortcutOverlay{}, false},
      {"launcher menu", [](app::App& a) { a.launcher.visible = app::LauncherKind::New; },
       app::CloseLauncherOverlay{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app = with_window();
    c.open(app);
    EXPECT_EQ(handlers::overlay_key(app, app, app, app, kEscape).message, c.escape);
    EXPECT_EQ(handlers::overlay_key(app, app, app, app, kEscapeOnOtherLayout).message, c.escape);
    for (const KeyPressed& other : {kLetter, kEnter, kTab, kCtrlTab}) {
      const handlers::PickerKey taken = handlers::overlay_key(app, app, app, app, other);
      EXPECT_TRUE(taken.taken);
      EXPECT_FALSE(taken.message);
    }
    EXPECT_EQ(handlers::overlay_key(app, app, app, app, kTab).tab_forward,
              c.has_fields ? std::optional(true) : std::nullopt);
    EXPECT_EQ(handlers::overlay_key(app, app, app, app, kShiftTab).tab_forward,
              c.has_fields ? std::optional(false) : std::nullopt);
    EXPECT_EQ(handlers::overlay_key(app, app, app, app, kCtrlTab).tab_forward, std::nullopt)
        << "Ctrl+Tab is no field move";
  }
}

TEST(OverlayKeys, TabInADialogMovesTheFocusAmongTheFieldsOfItsWindow) {
  app::App app = with_window();
  app.project_dialogs.ssh_host_editor.emplace();
  app::UpdateContext context;
  for (const auto& [press, forward] : {std::pair{kTab, true}, std::pair{kShiftTab, false}}) {
    const app::Task task = app::app_update(app, app::WindowEvent{press}, context);
    ASSERT_EQ(task.items.size(), 1u);
    EXPECT_EQ(std::get<app::ActionItem>(task.items[0]).action,
              app::ToolkitAction(app::CycleFocus{kWindow, forward}));
  }
  EXPECT_TRUE(app.project_dialogs.ssh_host_editor) << "the dialog stays open";
}

TEST(OverlayKeys, WithNothingOpenEveryKeyGoesOn) {
  const app::App app = with_window();
  for (const KeyPressed& key : {kEscape, kEnter, kLetter}) {
    EXPECT_FALSE(handlers::overlay_key(app, app, app, app, key).taken);
    EXPECT_FALSE(handlers::close_confirmation_key(app, key).taken);
  }
}

TEST(OverlayKeys, EscapeClosesTheSessionActionsMenuAndOtherKeysGoOn) {
  app::App app = with_window();
  app.session_palette.emplace().window = kWindow;
  for (const KeyPressed& escape : {kEscape, kEscapeOnOtherLayout}) {
    const handlers::PickerKey closed = handlers::overlay_key(app, app, app, app, escape);
    EXPECT_TRUE(closed.taken);
    EXPECT_EQ(closed.message, AppMessage(app::CloseSessionPalette{}));
  }
  const KeyPressed ctrl_w{.key = "w", .modifiers = app::kCtrl};
  for (const KeyPressed& other : {kLetter, kEnter, ctrl_w})
    EXPECT_FALSE(handlers::overlay_key(app, app, app, app, other).taken);
}

TEST(OverlayKeys, TheProjectDialogsCloseInTheirOrder) {
  app::App app = with_window();
  app.session_history_palette.emplace();
  app.project_dialogs.ssh_host_editor.emplace();
  EXPECT_EQ(handlers::project_dialog_close(app, app), AppMessage(app::CloseSshHostForm{}));
  app.project_dialogs.project_editor.emplace();
  EXPECT_EQ(handlers::project_dialog_close(app, app), AppMessage(app::CloseProjectEditor{}));
  app.project_dialogs.add_project_chooser.emplace();
  EXPECT_EQ(handlers::project_dialog_close(app, app), AppMessage(app::CloseAddProjectChooser{}));
}

TEST(OverlayKeys, TheCloseQuestionAnswersEnterAndEscapeAndHoldsEveryOtherKey) {
  app::App app = with_window();
  app.close_confirmation_pending = true;
  app.shortcut_help_visible = true;  // beneath the question
  EXPECT_EQ(handlers::close_confirmation_key(app, kEnter).message, AppMessage(app::CloseConfirmed{}));
  EXPECT_EQ(handlers::close_confirmation_key(app, kEscape).message, AppMessage(app::CloseCancelled{}));
  const handlers::PickerKey letter = handlers::close_confirmation_key(app, kLetter);
  EXPECT_TRUE(letter.taken);
  EXPECT_FALSE(letter.message);
}

TEST(OverlayKeys, TheOpenPaletteAndSettingsHoldTypedKeys) {
  app::App app = with_window();
  app.palette.emplace().window = kWindow;
  EXPECT_TRUE(handlers::palette_key(app, app, app, kLetter).taken);
  EXPECT_FALSE(handlers::palette_key(app, app, app, kLetter).message);
  EXPECT_EQ(handlers::palette_key(app, app, app, kEscapeOnOtherLayout).message,
            AppMessage(app::ClosePalette{}));
  // Enter runs the selection once: from the search field, its submit already did.
  EXPECT_EQ(handlers::palette_key(app, app, app, kEnter).message, AppMessage(app::RunPaletteSelection{}));
  KeyPressed field_enter = kEnter;
  field_enter.from_field = true;
  const handlers::PickerKey from_field = handlers::palette_key(app, app, app, field_enter);
  EXPECT_TRUE(from_field.taken);
  EXPECT_FALSE(from_field.message);
  // Shown in another window, it leaves this window's keys alone.
  app.window_states[app::WindowId{2}];
  app.last_focused_window = app::WindowId{2};
  EXPECT_FALSE(handlers::palette_key(app, app, app, kLetter).taken);

  app::App settings = with_window();
  settings.settings_editor.emplace().window = kWindow;
  EXPECT_TRUE(handlers::settings_key(settings, settings, kLetter).taken);
  EXPECT_FALSE(handlers::settings_key(settings, settings, kLetter).message);
}

// A dialog that holds the keys keeps the palette's chord: a palette opened behind it would take
// the next Escape unseen.
TEST(OverlayKeys, ThePaletteChordOpensThePaletteOnlyWhenNoDialogHoldsTheKeys) {
  app::App settings = with_window();
  settings.settings_editor.emplace().window = kWindow;
  EXPECT_FALSE(handlers::palette_key(settings, settings, settings, kPaletteChord).taken);
  const handlers::PickerKey held = handlers::settings_key(settings, settings, kPaletteChord);
  EXPECT_TRUE(held.taken);
  EXPECT_FALSE(held.message);

  app::App launcher = with_window();
  launcher.launcher.visible = app::LauncherKind::New;
  EXPECT_FALSE(handlers::palette_key(launcher, launcher, launcher, kPaletteChord).taken);
  EXPECT_TRUE(handlers::overlay_key(launcher, launcher, launcher, launcher, kPaletteChord).taken);
  EXPECT_FALSE(handlers::overlay_key(launcher, launcher, launcher, launcher, kPaletteChord).message);

  app::App desk = with_window();
  EXPECT_FALSE(handlers::palette_key(desk, desk, desk, kPaletteChord).taken);
  EXPECT_FALSE(handlers::settings_key(desk, desk, kPaletteChord).taken);
  EXPECT_FALSE(handlers::overlay_key(desk, desk, desk, desk, kPaletteChord).taken);
  EXPECT_EQ(handlers::palette_opening_key(desk, kPaletteChord).message, AppMessage(app::TogglePalette{}));
  EXPECT_FALSE(handlers::palette_opening_key(desk, kLetter).taken);

  // Open, the palette lies above them all and its chord closes it.
  desk.palette.emplace().window = kWindow;
  EXPECT_EQ(handlers::palette_key(desk, desk, desk, kPaletteChord).message, AppMessage(app::TogglePalette{}));
}

}  // namespace
}  // namespace velbrin
