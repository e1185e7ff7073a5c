/*
 * Checks that a window's dock layout survives a round trip through workbench.sexpr, and what is
 * left in the dock when that text is damaged, empty or only partly usable. The tests share one
 * fixture that joins an App, a temporary folder and a fake pane lifecycle: text is written,
 * restored, and then compared as printed layout text. The fake inserts and removes real records in
 * the App's pane table, so pane ids and live counts can be checked without running a shell.
 */
#include "workspace/workbench_io.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "dock/layout_io.h"
#include "dock/workbench_text.h"
#include "panes/initial_size.h"
#include "panes/pane_grids.h"
#include "runtime/dock_actions.h"
#include "testing/temp_folder.h"

namespace velbrin::workspace {
namespace {

// Registers a record per started profile (only the profiles it knows) and records closed panes.
struct ProfilePanes : panes::PaneLifecycle {
  explicit ProfilePanes(runtime::PanesState& panes) : panes(panes) {}
  runtime::PanesState& panes;
  std::vector<std::string> known;
  std::vector<std::string> started;
  std::vector<dock::PaneId> closed;
  std::vector<pane_state::GridSize> sizes;  // of the profiles started, in order

  // The record gets no profile id and is not noted in started or sizes, which is how a test
  // obtains a tab that saving has to leave out.
  std::optional<dock::PaneId> start_default_shell(pane_state::GridSize) override {
    return panes.panes.insert(pane_table::PaneSession{});
  }
  std::optional<dock::PaneId> start_from_profile(std::string_view id, pane_state::GridSize size) override {
    // An unknown id returns before anything is recorded, so started and sizes stay parallel, one
    // entry each per pane.
    if (std::find(known.begin(), known.end(), id) == known.end()) return std::nullopt;
    started.emplace_back(id);
    sizes.push_back(size);
    return panes.panes.insert(pane_table::PaneSession{.profile_id = std::string(id)});
  }
  void close_session_of_pane(dock::PaneId pane) override {
    closed.push_back(pane);
    panes.panes.remove(pane);
  }
};

struct Workbench {
  testing_support::TempFolder folder;
  app::App app;
  // Must stay below app: members are built in declaration order, and this one keeps a reference
  // into app.
  ProfilePanes panes{app};
  runtime::WindowId window{3};

  explicit Workbench(std::vector<std::string> known = {"pwsh", "cmd"}) {
    panes.known = std::move(known);
    // Opening the window creates the entry that state() and layout() look up with at(), which
    // throws when there is none.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
  }
  std::filesystem::path file() const { return folder.path() / "workbench.sexpr"; }
  runtime::WindowState& state() { return app.window_states.at(window); }
  std::string layout() const {
    const runtime::WindowState& window_state = app.window_states.at(window);
    std::string out;
    // The callback dereferences the result of find, so each docked pane must still have its
    // session when this is called.
    dock::print_layout_tree(out, window_state.dock, window_state.dock.root, [this](dock::PaneId pane) {
      return std::string_view(app.panes.find(pane)->profile_id);
    });
    return out;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // restore() reads it. Binary mode keeps each newline a single byte.
  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void restore() {
    restore_workbench_layout(app, app, app::window_content(app), panes, window, folder.path());
  }
  bool kept_as_bad() const {
    // Both halves matter: the damaged file must have been moved to the new name, not copied.
    return std::filesystem::exists(folder.path() / "workbench.sexpr.bad") && !std::filesystem::exists(file());
  }
};

// Written exactly as the printer puts it, with four decimals per weight, so the same text serves
// as input and as expected output.
constexpr const char* kExample =
    R"((split row (1.0000 (tabs active=0 t:"pwsh")) (1.0000 (tabs active=1 t:"cmd" t:"pwsh"))))";

TEST(Workbench, SavedLayoutComesBackAtTheNextStart) {
  Workbench first;
  first.write(std::string("side_panel_mode custom\nside_panel_px 300\ncenter ") + kExample + "\n");
  first.restore();
  EXPECT_EQ(first.panes.started, (std::vector<std::string>{"pwsh", "cmd", "pwsh"}));
  EXPECT_EQ(first.layout(), kExample);
  EXPECT_EQ(first.state().side_panel_mode, runtime::SidePanelMode::Custom);
  EXPECT_EQ(first.state().side_panel_px, 300);

  // Saving writes the four lines; a default-shell tab is left out of them.
  first.panes.start_default_shell({80, 24});
  // The three restored panes took ids 0 to 2, so the default shell is 3. It goes in front of pwsh
  // in the first group, yet the saved text must still show pwsh alone with active=0.
  first.state().dock.insert_tab(first.state().dock.first_leaf(first.state().dock.root), 0, dock::PaneId{3});
  save_workbench_layout(first.app, first.app, first.folder.path());
  EXPECT_EQ(first.read(),
            std::string("version 4\nside_panel_mode custom\nside_panel_px 300\ncenter ") + kExample + "\n");

  Workbench second;
  std::filesystem::copy_file(first.file(), second.file());
  second.restore();
  EXPECT_EQ(second.layout(), kExample);
  EXPECT_EQ(second.state().dock.focused, second.state().dock.first_leaf(second.state().dock.root));
}

TEST(Workbench, RestoredPanesStartAtTheGridOfTheGroupTheyAreRestoredInto) {
  Workbench w;
  // Cell and window size have to be set before restoring, because the starting grids are worked
  // out from them.
  w.app.cell_size = {9, 17};
  w.state().window_size = {1280, 800};
  w.write(std::string("center ") + kExample + "\n");
  w.restore();
  ASSERT_EQ(w.panes.sizes.size(), 3u);
  // Without their sessions the panes show as closed in the same places, which can be measured.
  for (const dock::PaneId pane : runtime::dock_pane_ids(w.state().dock)) w.app.panes.remove(pane);
  const std::vector<panes::GroupGrid> grids =
      panes::window_group_grids(w.app, w.app, app::window_content(w.app), w.window);
  ASSERT_EQ(grids.size(), 2u);
  // The first group holds one tab and the second two, so the second grid is expected twice.
  EXPECT_EQ(w.panes.sizes, (std::vector{grids[0].grid, grids[1].grid, grids[1].grid}));
  EXPECT_LT(grids[0].grid.columns, panes::estimated_terminal_size(w.app, w.app).columns) << "half the dock";
}

TEST(Workbench, ADamagedFileIsKeptAsBadAndTheDockStaysEmpty) {
  // The padding alone is one byte over the limit, while the layout that follows it is well formed,
  // so size is what makes that case fail.
  const std::string too_large(dock::kMaxWorkbenchBytes + 1, ' ');
  // The first text breaks off after a complete pwsh group, and the third holds a byte that is
  // never valid in UTF-8.
  const std::string cases[] = {
      "side_panel_mode custom\nside_panel_px 300\ncenter (split row (1 (tabs active=0 t:\"pwsh\")) (x\n",
      "center (split diag)\n",
      std::string("center (tabs active=0 t:\"\xff\")\n"),
      "center " + too_large + "(tabs active=0 t:\"pwsh\")\n",
  };
  for (const std::string& text : cases) {
    Workbench w;
    w.write(text);
    w.restore();
    EXPECT_TRUE(w.kept_as_bad()) << text.substr(0, 60);
    EXPECT_EQ(w.layout(), "(tabs active=0)");
    // A pane started before the text failed does not stay behind unseen.
    EXPECT_EQ(w.panes.closed.size(), w.panes.started.size());
    EXPECT_EQ(w.app.panes.live_count(), 0u);
  }
  // The side panel mode of a file with a bad layout line is still applied.
  Workbench w;
  w.write("side_panel_mode custom\nside_panel_px 300\ncenter (grid row)\n");
  w.restore();
  EXPECT_EQ(w.state().side_panel_mode, runtime::SidePanelMode::Custom);
  EXPECT_EQ(w.state().side_panel_px, 300);
}

TEST(Workbench, FilesThatAskForNothingChangeNothing) {
  const char* cases[] = {
      "",
      "version 4\nside_panel_mode custom\nside_panel_px 300\n",
      "center (tabs active=0 t:\"gone\")\n",
      "center (tabs active=0)\n",
      "center (split row (1 (tabs active=0)) (1 (split col (1 (tabs active=0)) (1 (tabs active=0)))))\n",
  };
  for (const char* text : cases) {
    Workbench w;
    w.write(text);
    w.restore();
    EXPECT_EQ(w.layout(), "(tabs active=0)") << text;
    // The second text names custom and 300 but has no center line, and the mode must still be
    // Auto.
    EXPECT_EQ(w.state().side_panel_mode, runtime::SidePanelMode::Auto) << text;
    EXPECT_TRUE(std::filesystem::exists(w.file())) << text;
  }
  Workbench missing;
  missing.restore();
  EXPECT_FALSE(std::filesystem::exists(missing.folder.path() / "workbench.sexpr.bad"));
}

TEST(Workbench, GroupsThatComeBackEmptyAreLeftOut) {
  Workbench w;
  // The empty first group goes. The column loses its empty half and collapses into the cmd group,
  // which takes the column's weight of 1 in the row rather than its own 2. The pwsh group keeps 3,
  // giving 1.0000 and 3.0000.
  w.write(
      "center (split row (1 (tabs active=0)) (1 (split col (2 (tabs active=0 t:\"cmd\")) "
      "(1 (tabs active=0)))) (3 (tabs active=0 t:\"pwsh\")))\n");
  w.restore();
  EXPECT_EQ(w.layout(), R"((split row (1.0000 (tabs active=0 t:"cmd")) (3.0000 (tabs active=0 t:"pwsh"))))");
  EXPECT_EQ(w.state().dock.focused, w.state().dock.first_leaf(w.state().dock.root));
  EXPECT_TRUE(w.panes.closed.empty());
}

TEST(Workbench, TheLastCenterLineThatReadsWinsAndEarlierPanesClose) {
  Workbench w;
  // The first line starts pwsh as pane 0, the second replaces it with cmd and closes pane 0, and
  // the third fails to parse without undoing the second or marking the file as bad.
  w.write("center (tabs active=0 t:\"pwsh\")\ncenter (tabs active=0 t:\"cmd\")\ncenter (oops)\n");
  w.restore();
  EXPECT_EQ(w.layout(), R"((tabs active=0 t:"cmd"))");
  EXPECT_EQ(w.panes.closed, (std::vector<dock::PaneId>{dock::PaneId{0}}));
  EXPECT_FALSE(std::filesystem::exists(w.folder.path() / "workbench.sexpr.bad"));
}

TEST(Workbench, SavingNeedsAMainWindowAndAFolder) {
  Workbench w;
  w.app.main_window.reset();
  save_workbench_layout(w.app, w.app, w.folder.path());
  EXPECT_FALSE(std::filesystem::exists(w.file()));
  // With the main window back, the folder argument is the only thing that differs between the next
  // two calls.
  w.app.main_window = w.window;
  save_workbench_layout(w.app, w.app, std::nullopt);
  // Neither a nor b exists yet, so saving has to create the whole chain of folders.
  save_workbench_layout(w.app, w.app, w.folder.path() / "a" / "b");
  EXPECT_TRUE(std::filesystem::exists(w.folder.path() / "a" / "b" / "workbench.sexpr"));
  w.state().side_panel_mode = runtime::SidePanelMode::Custom;
  w.state().side_panel_px = 620;
  save_workbench_layout(w.app, w.app, w.folder.path());
  // The width of 620 is written as 480, so the value is limited on its way to the file.
  EXPECT_EQ(w.read(), "version 4\nside_panel_mode custom\nside_panel_px 480\ncenter (tabs active=0)\n");
}

}  // namespace
}  // namespace velbrin::workspace
