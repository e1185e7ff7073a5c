// The keys of the dialogs and overlays that cover the terminal: Escape closes them, the close
// questions also answer Enter, Tab moves between a dialog's fields and buttons, and every other
// key stays away from the pane behind.

#include "app/overlay_keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "palette/palette_keys.h"
#include "settings_dialog/keys.h"

namespace velbrin {
namespace {

using runtime::AppMessage;
using runtime::KeyPressed;

constexpr runtime::WindowId kWindow{1};

const KeyPressed kEscape{.key = runtime::LogicalKey(runtime::NamedKey::Escape)};
// Carries the control character in place of the named key, so only the physical key still says
// Escape. The overlays must close on this press as well.
const KeyPressed kEscapeOnOtherLayout{.key = "\x1b", .physical = runtime::PhysicalKey::Escape};
const KeyPressed kEnter{.key = runtime::LogicalKey(runtime::NamedKey::Enter)};
const KeyPressed kLetter{.key = "x", .text = "x"};
const KeyPressed kTab{.key = runtime::LogicalKey(runtime::NamedKey::Tab)};
const KeyPressed kShiftTab{.key = runtime::LogicalKey(runtime::NamedKey::Tab), .modifiers = runtime::kShift};
// Differs from kTab only in the modifier; it tells a check for plain Tab from one that ignores
// Ctrl.
const KeyPressed kCtrlTab{.key = runtime::LogicalKey(runtime::NamedKey::Tab), .modifiers = runtime::kCtrl};
const KeyPressed kPaletteChord{.key = "P", .modifiers = runtime::kCtrl | runtime::kShift};

// One overlay and what is expected of it; `open` sets just the state that makes this overlay show.
struct Case {
  const char* name;
  std::function<void(app::App&)> open;
  AppMessage escape;  // what Escape sends
  bool has_fields;    // Tab moves between its fields
};

// The index expression on window_states is there for its side effect: it creates a default entry
// for the window. last_focused_window is left as App sets it, so tests that depend on the focus
// assign it themselves.
app::App with_window() {
  app::App app;
  app.window_states[kWindow];
  app.main_window = kWindow;
  return app;
}

// A PickerKey answers three things: whether the key is held back from the pane (`taken`), which
// message it sends, and whether it moves the focus. An overlay can take a key and do nothing with
// it, so the parts are checked separately.
TEST(OverlayKeys, EscapeClosesTheOpenOverlayAndNoOtherKeyGoesOn) {
  const std::vector<Case> cases = {
      {"share dialog", [](app::App& a) { a.share_dialog.emplace().window = kWindow; },
       live_share::CancelShareDialog{}, true},
      {"join dialog", [](app::App& a) { a.join_dialog.emplace().window = kWindow; },
       live_share::CloseJoinDialog{}, true},
      {"add-project chooser", [](app::App& a) { a.project_dialogs.add_project_chooser.emplace(); },
       project_catalog::CloseAddProjectChooser{}, true},
      {"project editor", [](app::App& a) { a.project_dialogs.project_editor.emplace(); },
       project_catalog::CloseProjectEditor{}, true},
      {"SSH host editor", [](app::App& a) { a.project_dialogs.ssh_host_editor.emplace(); },
       project_catalog::CloseSshHostForm{}, true},
      {"session history", [](app::App& a) { a.session_history_palette.emplace(); },
       agents::CloseProjectSessions{}, true},
      {"keyboard shortcuts", [](app::App& a) { a.shortcut_help_visible = true; },
       workspace::ToggleShortcutOverlay{}, false},
      {"launcher menu", [](app::App& a) { a.launcher.visible = agent_state::LauncherKind::New; },
       agents::CloseLauncherOverlay{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh App for each row keeps exactly one overlay open; a leftover from the row before
    // could answer in its place.
    app::App app = with_window();
    c.open(app);
    // overlay_key takes several parts of the state as separate arguments, and one App serves as
    // all of them.
    EXPECT_EQ(app::overlay_key(app, app, app, app, kEscape).message, c.escape);
    EXPECT_EQ(app::overlay_key(app, app, app, app, kEscapeOnOtherLayout).message, c.escape);
    // Enter belongs to the held keys here: this function sends nothing for it, unlike the close
    // questions further down. Tab is taken even by the overlays without fields.
    for (const KeyPressed& other : {kLetter, kEnter, kTab, kCtrlTab}) {
      const runtime::PickerKey taken = app::overlay_key(app, app, app, app, other);
      EXPECT_TRUE(taken.taken);
      EXPECT_FALSE(taken.message);
    }
    // true means forward, false back and an empty optional no move. The shortcut help and the
    // launcher menu have no fields, so they must give the empty one, not false.
    EXPECT_EQ(app::overlay_key(app, app, app, app, kTab).tab_forward,
              c.has_fields ? std::optional(true) : std::nullopt);
    EXPECT_EQ(app::overlay_key(app, app, app, app, kShiftTab).tab_forward,
              c.has_fields ? std::optional(false) : std::nullopt);
    EXPECT_EQ(app::overlay_key(app, app, app, app, kCtrlTab).tab_forward, std::nullopt)
        << "Ctrl+Tab is no field move";
  }
}

// Tab and Shift+Tab each move the focus on or back among the fields of `window`.
void expect_tab_cycles_focus_in(app::App& app, runtime::WindowId window) {
  // Goes through app_update and not through the key function alone, so it also covers the step
  // from a tab_forward answer to the toolkit action that moves the focus.
  app::UpdateContext context;
  for (const auto& [press, forward] : {std::pair{kTab, true}, std::pair{kShiftTab, false}}) {
    const runtime::Task task = app::app_update(app, workspace::WindowEvent{press}, context);
    // Stops this helper before items[0] is read from an empty task. A fatal assertion leaves only
    // the function it stands in, so the calling test goes on with its own checks.
    ASSERT_EQ(task.items.size(), 1u);
    // The action names the window whose fields are cycled, which need not be the one the key came
    // from.
    EXPECT_EQ(std::get<runtime::ActionItem>(task.items[0]).action,
              runtime::ToolkitAction(runtime::CycleFocus{window, forward}));
  }
}

TEST(OverlayKeys, TabInADialogMovesTheFocusAmongTheFieldsOfItsWindow) {
  app::App app = with_window();
  app.project_dialogs.ssh_host_editor.emplace();
  expect_tab_cycles_focus_in(app, kWindow);
  EXPECT_TRUE(app.project_dialogs.ssh_host_editor) << "the dialog stays open";
}

// Guards against swallowing input: with no overlay and no question, even Escape and Enter must be
// left for the pane.
TEST(OverlayKeys, WithNothingOpenEveryKeyGoesOn) {
  const app::App app = with_window();
  for (const KeyPressed& key : {kEscape, kEnter, kLetter}) {
    EXPECT_FALSE(app::overlay_key(app, app, app, app, key).taken);
    EXPECT_FALSE(app::close_confirmation_key(app, key).taken);
  }
}

// This menu is the exception among the overlays: it takes Escape alone, while letters, Enter and
// Ctrl+W pass on.
TEST(OverlayKeys, EscapeClosesTheSessionActionsMenuAndOtherKeysGoOn) {
  app::App app = with_window();
  app.session_palette.emplace().window = kWindow;
  for (const KeyPressed& escape : {kEscape, kEscapeOnOtherLayout}) {
    const runtime::PickerKey closed = app::overlay_key(app, app, app, app, escape);
    EXPECT_TRUE(closed.taken);
    EXPECT_EQ(closed.message, AppMessage(agents::CloseSessionPalette{}));
  }
  const KeyPressed ctrl_w{.key = "w", .modifiers = runtime::kCtrl};
  for (const KeyPressed& other : {kLetter, kEnter, ctrl_w})
    EXPECT_FALSE(app::overlay_key(app, app, app, app, other).taken);
}

// Dialogs are added one at a time without closing the earlier ones, so each check shows the new
// dialog winning over all those already open. The resulting order is chooser, project editor, SSH
// host editor.
TEST(OverlayKeys, TheProjectDialogsCloseInTheirOrder) {
  app::App app = with_window();
  // Stays open throughout and must not be the one closed while a project dialog is up.
  app.session_history_palette.emplace();
  app.project_dialogs.ssh_host_editor.emplace();
  EXPECT_EQ(app::project_dialog_close(app, app), AppMessage(project_catalog::CloseSshHostForm{}));
  app.project_dialogs.project_editor.emplace();
  EXPECT_EQ(app::project_dialog_close(app, app), AppMessage(project_catalog::CloseProjectEditor{}));
  app.project_dialogs.add_project_chooser.emplace();
  EXPECT_EQ(app::project_dialog_close(app, app), AppMessage(project_catalog::CloseAddProjectChooser{}));
}

// Each close question has its own key function, so a row carries that function along with the two
// answers it must give.
struct Question {
  const char* name;
  std::function<void(app::App&)> open;
  std::function<runtime::PickerKey(const app::App&, const KeyPressed&)> key;
  AppMessage confirm;  // what Enter sends
  AppMessage cancel;   // what Escape sends
};

// Enter and Escape answer a close question, Tab and Shift+Tab move between its buttons, and every
// other key is held back from the pane.
TEST(OverlayKeys, TheCloseQuestionsAnswerEnterAndEscapeMoveOnTabAndHoldEveryOtherKey) {
  const std::vector<Question> questions = {
      {"close the window",
       [](app::App& a) {
         // The shortcut help is open too, so Escape has two candidates; the question must answer
         // with CloseCancelled and leave the help alone.
         a.close_confirmation_pending = true;
         a.shortcut_help_visible = true;  // beneath the question
       },
       [](const app::App& a, const KeyPressed& k) { return app::close_confirmation_key(a, k); },
       workspace::CloseConfirmed{}, workspace::CloseCancelled{}},
      {"close a busy pane",
       [](app::App& a) {
         // Both answers to this question are the same message, told apart by its flag: true closes
         // the pane, false keeps it.
         a.pane_close_question = runtime::PaneCloseQuestion{kWindow, dock::PaneId{3}, "vim"};
       },
       [](const app::App& a, const KeyPressed& k) { return app::pane_close_question_key(a, k); },
       workspace::PaneCloseAnswered{true}, workspace::PaneCloseAnswered{false}},
  };
  // Space is a named key that also carries text. It must be held like a letter and give neither
  // answer.
  const KeyPressed space{.key = runtime::LogicalKey(runtime::NamedKey::Space), .text = " "};
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    app::App app = with_window();
    // The key function has to look at the state first: without a question it may not take
    // anything.
    EXPECT_FALSE(q.key(app, kLetter).taken) << "nothing is asked yet";
    q.open(app);
    EXPECT_EQ(q.key(app, kEnter).message, q.confirm);
    EXPECT_EQ(q.key(app, kEscape).message, q.cancel);
    EXPECT_EQ(q.key(app, kTab).tab_forward, std::optional(true));
    EXPECT_EQ(q.key(app, kShiftTab).tab_forward, std::optional(false));
    // Held means taken with no message and no focus move, so a stray key neither answers the
    // question nor reaches the pane. Ctrl+Tab is in the list because it must not count as Tab.
    for (const KeyPressed& held : {kLetter, space, kCtrlTab}) {
      const runtime::PickerKey taken = q.key(app, held);
      EXPECT_TRUE(taken.taken);
      EXPECT_FALSE(taken.message);
      EXPECT_FALSE(taken.tab_forward);
    }
  }
}

TEST(OverlayKeys, TabUnderTheBusyPaneQuestionMovesTheFocusInItsWindow) {
  app::App app = with_window();
  // The question belongs to kWindow while the focus is put in the other window below. The expected
  // CycleFocus therefore has to take its window from the question, not from the last focus.
  app.pane_close_question = runtime::PaneCloseQuestion{kWindow, dock::PaneId{3}, "vim"};
  // The keys came from another window, which does not draw the question.
  const runtime::WindowId other{kWindow.value + 1};
  app.window_states[other];
  app.last_focused_window = other;
  expect_tab_cycles_focus_in(app, kWindow);
  EXPECT_TRUE(app.pane_close_question) << "the question stays";
}

// The window a close question is drawn in takes every window's keys while it asks, and only then.
TEST(OverlayKeys, TheWindowOfAnOpenCloseQuestionAsksForEveryKey) {
  const runtime::WindowId detached{kWindow.value + 1};
  const struct {
    const char* what;
    std::function<void(app::App&)> open;
    // The window that should get every key, or empty when no question claims them.
    std::optional<runtime::WindowId> asking;
  } cases[] = {
      {"nothing asked", [](app::App&) {}, std::nullopt},
      {"Close Velbrin?", [](app::App& a) { a.close_confirmation_pending = true; }, kWindow},
      {"Close pane? in a torn-off window",
       [&](app::App& a) {
         a.pane_close_question = runtime::PaneCloseQuestion{detached, dock::PaneId{3}, "vim"};
       },
       detached},
      {"a question while the sessions close",
       [](app::App& a) {
         // The confirmation flag is still set here, but a pending shutdown overrides it, so no
         // window asks for keys any more.
         a.close_confirmation_pending = true;
         a.pending_shutdown.emplace();
       },
       std::nullopt},
      {"a dialog that is no close question", [](app::App& a) { a.share_dialog.emplace().window = kWindow; },
       std::nullopt},
  };
  for (const auto& c : cases) {
    // Both windows exist in every row, so the result depends on the question alone and not on
    // which windows are open.
    app::App app = with_window();
    app.window_states[detached];
    c.open(app);
    EXPECT_EQ(app::window_asking_for_every_key(app), c.asking) << c.what;
  }
}

// The palette and the settings have key functions of their own, apart from overlay_key, and follow
// the same rule: typed keys are taken without a message.
TEST(OverlayKeys, TheOpenPaletteAndSettingsHoldTypedKeys) {
  app::App app = with_window();
  app.palette.emplace().window = kWindow;
  EXPECT_TRUE(palette::palette_key(app, app, app, kLetter).taken);
  EXPECT_FALSE(palette::palette_key(app, app, app, kLetter).message);
  EXPECT_EQ(palette::palette_key(app, app, app, kEscapeOnOtherLayout).message,
            AppMessage(palette::ClosePalette{}));
  // Enter runs the selection once: from the search field, its submit already did.
  EXPECT_EQ(palette::palette_key(app, app, app, kEnter).message, AppMessage(palette::RunPaletteSelection{}));
  // The same press, marked as coming from the search field. It is still taken, so it does not
  // reach the pane, but a second message would run the selection twice.
  KeyPressed field_enter = kEnter;
  field_enter.from_field = true;
  const runtime::PickerKey from_field = palette::palette_key(app, app, app, field_enter);
  EXPECT_TRUE(from_field.taken);
  EXPECT_FALSE(from_field.message);
  // Shown in another window, it leaves this window's keys alone.
  app.window_states[runtime::WindowId{2}];
  // The palette stays open in kWindow; moving the last focus elsewhere is enough to make it let
  // the letter go.
  app.last_focused_window = runtime::WindowId{2};
  EXPECT_FALSE(palette::palette_key(app, app, app, kLetter).taken);

  // Typed keys are held by the settings editor too.
  app::App settings = with_window();
  settings.settings_editor.emplace().window = kWindow;
  EXPECT_TRUE(settings_dialog::settings_key(settings, settings, kLetter).taken);
  EXPECT_FALSE(settings_dialog::settings_key(settings, settings, kLetter).message);
}

// A dialog that holds the keys keeps the palette's chord: a palette opened behind it would take
// the next Escape unseen.
TEST(OverlayKeys, ThePaletteChordOpensThePaletteOnlyWhenNoDialogHoldsTheKeys) {
  // The chord passes through several key functions. A closed palette does not take it in
  // palette_key, so the open dialog must hold it; otherwise it would get as far as
  // palette_opening_key.
  app::App settings = with_window();
  settings.settings_editor.emplace().window = kWindow;
  EXPECT_FALSE(palette::palette_key(settings, settings, settings, kPaletteChord).taken);
  const runtime::PickerKey held = settings_dialog::settings_key(settings, settings, kPaletteChord);
  EXPECT_TRUE(held.taken);
  EXPECT_FALSE(held.message);

  // The launcher menu is held to the same rule through overlay_key, as the settings are through
  // settings_key.
  app::App launcher = with_window();
  launcher.launcher.visible = agent_state::LauncherKind::New;
  EXPECT_FALSE(palette::palette_key(launcher, launcher, launcher, kPaletteChord).taken);
  EXPECT_TRUE(app::overlay_key(launcher, launcher, launcher, launcher, kPaletteChord).taken);
  EXPECT_FALSE(app::overlay_key(launcher, launcher, launcher, launcher, kPaletteChord).message);

  // With nothing open, the three key functions all decline the chord, and palette_opening_key then
  // turns it into TogglePalette.
  app::App desk = with_window();
  EXPECT_FALSE(palette::palette_key(desk, desk, desk, kPaletteChord).taken);
  EXPECT_FALSE(settings_dialog::settings_key(desk, desk, kPaletteChord).taken);
  EXPECT_FALSE(app::overlay_key(desk, desk, desk, desk, kPaletteChord).taken);
  EXPECT_EQ(palette::palette_opening_key(desk, kPaletteChord).message, AppMessage(palette::TogglePalette{}));
  EXPECT_FALSE(palette::palette_opening_key(desk, kLetter).taken);

  // Open, the palette lies above them all and its chord closes it.
  desk.palette.emplace().window = kWindow;
  // TogglePalette both opens and closes, so the open palette answers its chord with the same
  // message that opened it.
  EXPECT_EQ(palette::palette_key(desk, desk, desk, kPaletteChord).message,
            AppMessage(palette::TogglePalette{}));
}

}  // namespace
}  // namespace velbrin
