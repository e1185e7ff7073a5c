// Every dialog, panel and overlay the application state can open is drawn by the window's view:
// a layer that is open but falls through to an empty space would be an invisible modal.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "../../support/message_printer.h"
#include "app/app_view.h"
#include "app/dialog_layers.h"
#include "app/window_bookkeeping.h"
#include "element/probe.h"

namespace velbrin::workspace {
namespace {

using element::Probe;

// The one window in these tests; layers that belong to a window are opened on this id.
constexpr runtime::WindowId kMain{1};

// How to bring one layer up in a fresh application, and the text by which its card is recognised.
struct Opened {
  std::function<void(app::App&)> open;
  std::string title;  // a text only the open card shows
};

// One case per layer; the switch has no default so that a new layer does not compile quietly
// without one (-Wswitch). None: the layer has no card of its own.
std::optional<Opened> opened(app::DialogLayer layer) {
  switch (layer) {
    case app::DialogLayer::SessionHistory:
      return Opened{[](app::App& a) { a.session_history_palette.emplace(); }, "Session history"};
    case app::DialogLayer::TestAgent:
      // The dialog's text lives in a separate editor, and without it the layer does not count as
      // open.
      return Opened{[](app::App& a) {
                      a.test_agent_dialog.emplace();
                      a.test_request_editor.emplace();
                    },
                    "Send to test agent"};
    case app::DialogLayer::OpenFileConfirmation:
      // emplace returns the new state, so its window can be set in the same statement. A layer
      // that records its window has to name the one being drawn.
      return Opened{[](app::App& a) { a.pending_open_file.emplace().window = kMain; }, "Open this file?"};
    case app::DialogLayer::ShareDialog:
      return Opened{[](app::App& a) { a.share_dialog.emplace().window = kMain; }, "Share this session"};
    case app::DialogLayer::JoinDialog:
      return Opened{[](app::App& a) { a.join_dialog.emplace().window = kMain; }, "Join live session"};
    case app::DialogLayer::AgentBridge:
      // The dialog state and the visible flag are separate, and both are set to bring the card up.
      return Opened{[](app::App& a) {
                      a.agent_bridge_dialog.emplace().window = kMain;
                      a.agent_bridge_visible = true;
                    },
                    "Agent Bridge"};
    case app::DialogLayer::LaunchOptions:
      return Opened{[](app::App& a) { a.launch_options.emplace().window = kMain; }, "Environment variables"};
    case app::DialogLayer::LauncherMenu:
      // The menu needs its rows as well as the kind of launcher that is showing.
      return Opened{[](app::App& a) {
                      a.launcher.rows.emplace();
                      a.launcher.visible = agent_state::LauncherKind::New;
                    },
                    "Join Live Session..."};
    case app::DialogLayer::SessionMenu:
      return Opened{[](app::App& a) { a.session_palette.emplace().window = kMain; }, "Schedule input\u2026"};
    case app::DialogLayer::CommandPalette:
      return Opened{[](app::App& a) { a.palette.emplace().window = kMain; }, "Sessions"};
    case app::DialogLayer::ScheduledInputEditor:
      return Opened{[](app::App& a) { a.scheduled_input_editor.emplace().window = kMain; }, "After a delay"};
    case app::DialogLayer::MemoryTransfer:
      return Opened{[](app::App& a) { a.memory_transfer.emplace().window = kMain; },
                    "Codex migration checklist"};
    case app::DialogLayer::ScheduledTasksPanel:
      // This panel has no state object here; the window id alone marks it as open.
      return Opened{[](app::App& a) { a.scheduled_panel_window = kMain; }, "Scheduled input"};
    case app::DialogLayer::SettingsEditor:
      return Opened{[](app::App& a) { a.settings_editor.emplace().window = kMain; }, "Close settings"};
    case app::DialogLayer::SshHostEditor:
      return Opened{[](app::App& a) { a.project_dialogs.ssh_host_editor.emplace(); }, "SSH config alias"};
    case app::DialogLayer::AddProjectChooser:
      return Opened{[](app::App& a) { a.project_dialogs.add_project_chooser.emplace(); }, "Choose a target"};
    case app::DialogLayer::ProjectEditor:
      return Opened{[](app::App& a) { a.project_dialogs.project_editor.emplace(); }, "Project directory"};
    case app::DialogLayer::LocationPicker:
      return Opened{[](app::App& a) { a.location_picker.emplace(); }, "Choose Local Folder"};
    case app::DialogLayer::KeyboardShortcuts:
      return Opened{[](app::App& a) { a.shortcut_help_visible = true; }, "Focus pane left"};
    case app::DialogLayer::ProviderEditor:
      return Opened{[](app::App& a) { a.provider_editor.emplace(); }, "Models"};
    case app::DialogLayer::ClosingSessions:
      return Opened{[](app::App& a) { a.pending_shutdown.emplace(); }, "Closing sessions\u2026"};
  }
  // Reached only by a value that matches none of the cases, since each case returns.
  return std::nullopt;
}

// An application with one open, focused window of a known size, as the view needs. The drawn roots
// are kept for as long as the window is.
struct Window {
  app::App app;
  std::deque<runtime::AppElement> roots;

  Window() {
    // Opening comes first because it registers the window; the at() below throws for an id that is
    // not in the table.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
    app::handle_window_focused(app, kMain);
    app.window_states.at(kMain).window_size = {1280, 800};
  }
  // Draws the window anew on each call, so the count reflects the state at that moment and can be
  // compared before and after opening a layer.
  std::size_t shown(const std::string& text) {
    roots.push_back(app::app_view(app, kMain));
    // The same size as the window state above, so the layout is probed at the size the application
    // believes it has.
    return Probe<runtime::AppMessage>(roots.back(), {1280, 800}).find_text(text).size();
  }
};

// The layer's number, for failure messages; it is the position in the enumeration.
std::string layer_name(app::DialogLayer layer) { return std::to_string(static_cast<int>(layer)); }

TEST(DialogLayersDrawn, EveryOpenLayerShowsItsCardInTheWindow) {
  // Walks the numeric values from 0 to ClosingSessions. A layer declared after that one would not
  // be reached, so the bound has to move if the last layer changes.
  for (int value = 0; value <= static_cast<int>(app::DialogLayer::ClosingSessions); ++value) {
    const auto layer = static_cast<app::DialogLayer>(value);
    const std::optional<Opened> dialog = opened(layer);
    if (!dialog) continue;
    // A new window for each layer, so that state opened for one cannot cover or stand in for
    // another.
    Window window;
    // The text must be absent at first. If the window showed it anyway, finding it after opening
    // would prove nothing about the card.
    EXPECT_EQ(window.shown(dialog->title), 0u) << "layer " << layer_name(layer) << " before opening";
    dialog->open(window.app);
    const std::vector<app::DialogLayer> open = app::open_dialog_layers(window.app, kMain);
    // Being listed as open and being drawn are checked apart, which tells a layer that never
    // opened from one that opened but has no card.
    EXPECT_NE(std::find(open.begin(), open.end(), layer), open.end()) << "layer " << layer_name(layer);
    EXPECT_GE(window.shown(dialog->title), 1u)
        << "layer " << layer_name(layer) << " does not draw \"" << dialog->title << "\"";
  }
}

// With everything open at once, later layers lie above earlier ones: the project dialogs lowest,
// the settings and provider editor (and the keyboard shortcuts under them) on top.
TEST(DialogLayersDrawn, OpenLayersLieInTheirStackingOrder) {
  Window window;
  // The bound is exclusive here: ClosingSessions sets the pending shutdown, which takes other
  // dialogs such as the test agent's off the list.
  for (int value = 0; value < static_cast<int>(app::DialogLayer::ClosingSessions); ++value)
    if (const std::optional<Opened> dialog = opened(static_cast<app::DialogLayer>(value)))
      dialog->open(window.app);
  using L = app::DialogLayer;
  // Comparing the whole list fixes the order and also catches a missing or repeated layer. The
  // order is not that of the switch above: the command palette, for one, lies over the scheduled
  // input editor and the memory transfer.
  EXPECT_EQ(
      app::open_dialog_layers(window.app, kMain),
      (std::vector<app::DialogLayer>{L::SshHostEditor,        L::AddProjectChooser, L::ProjectEditor,
                                     L::SessionHistory,       L::TestAgent,         L::OpenFileConfirmation,
                                     L::ShareDialog,          L::JoinDialog,        L::AgentBridge,
                                     L::LaunchOptions,        L::LauncherMenu,      L::SessionMenu,
                                     L::ScheduledInputEditor, L::MemoryTransfer,    L::CommandPalette,
                                     L::ScheduledTasksPanel,  L::LocationPicker,    L::KeyboardShortcuts,
                                     L::SettingsEditor,       L::ProviderEditor}));
}

// These overlays have no DialogLayer value, so the walk over the layers does not cover them and
// each is opened by hand.
TEST(DialogLayersDrawn, OverlaysOverTheWindowAreDrawn) {
  struct Overlay {
    std::function<void(app::App&)> open;
    std::string title;
  };
  const Overlay overlays[] = {
      {[](app::App& a) {
         // The setting that asks before closing and the question now pending are two flags, and
         // both are set.
         a.confirm_on_close = true;
         a.close_confirmation_pending = true;
       },
       "Close Velbrin?"},
      {[](app::App& a) {
         runtime::FileLinkChoice& choice = a.file_link_choice.emplace();
         choice.window = kMain;
         // Both candidates end in the same file name, so the full path is what tells them apart.
         // Looking for the second shows that the list goes beyond its first entry.
         choice.candidates = {"/src/first/main.cpp", "/src/second/main.cpp"};
       },
       "/src/second/main.cpp"},
  };
  for (const Overlay& overlay : overlays) {
    Window window;
    EXPECT_EQ(window.shown(overlay.title), 0u) << overlay.title;
    overlay.open(window.app);
    EXPECT_GE(window.shown(overlay.title), 1u) << overlay.title;
  }
}

}  // namespace
}  // namespace velbrin::workspace
