// Which pane a window's native surface is offered: the active pane of that window's own focused
// group, unless something must be drawn over the pane or the pane is gone.

#include "app_qt/pane_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "native_pane/surface_worker.h"
#include "pane_table/link_context.h"
#include "session/terminal.h"
#include "testing/fake_surface_device.h"

namespace velbrin::app_qt {
namespace {

using dock::PaneId;
using runtime::WindowId;

// Asks the pane lookups of pane_sources.h about single panes of one small desk and compares the
// answers with the app's own state. Each test builds a Desk, changes the app in place and passes
// pane ids, so nothing is drawn and no widget exists. The first two tests settle who gets the
// native surface, with a frame worker and without one; the other two compare what a scroll bar and
// a link read with the pane itself. A gone pane is removed from app.panes alone, so its tab still
// stands in the dock tree when the lookup runs.
constexpr WindowId kPlain{1};   // a window without a native surface
constexpr WindowId kNative{2};  // the window that holds the frame worker

// Two windows: the plain one holds `elsewhere`; the native one has `shown` as the active tab of
// its focused group, `behind` as an inactive tab there, and `beside` in a group of its own.
struct Desk {
  app::App app;
  // Kept here as well as in the window, so that a test can compare the surface a source carries
  // with this one.
  std::shared_ptr<native_pane::NativeTerminalSurface> surface = *native_pane::create_native_terminal_surface(
      std::make_unique<testing_support::FakeSurfaceDevice>(std::make_shared<testing_support::DeviceLog>()),
      native_pane::SurfaceContent::Terminal, std::nullopt);
  PaneId elsewhere, beside, behind, shown;

  Desk() {
    // Indexing creates the window's entry, which the at() calls further down rely on.
    app.window_states[kPlain];
    runtime::WindowState& native = app.window_states[kNative];
    native.native_surface = surface;
    // The worker is started with the window's id, the value a source later repeats as
    // native_owner. Both callbacks are empty because nothing here waits for a frame.
    native.frame_worker = native_frame::start_native_frame_worker(
        kNative.value, surface, [] {}, [] {});
    elsewhere = add_pane();
    beside = add_pane();
    behind = add_pane();
    shown = add_pane();
    dock::DockTree& plain = app.window_states.at(kPlain).dock;
    plain.insert_tab(plain.root, 0, elsewhere);
    // The plain window's focus is the app's: each window's own focus decides, not the app's.
    app.last_focused_window = kPlain;
    // The order builds the layout: beside fills the root group, the split opens a second group
    // around behind, and shown joins it at index 1. No line sets the focus or the active tab; the
    // cases rely on the split and the last insertion leaving them on the new group and on shown.
    dock::DockTree& tree = native.dock;
    tree.insert_tab(tree.root, 0, beside);
    const dock::NodeId group = *tree.split_group(tree.root, dock::SplitDirection::Right, behind);
    tree.insert_tab(group, 1, shown);
  }
  ~Desk() {
    // The worker goes first, while the surface it draws on still runs.
    app.window_states.at(kNative).frame_worker.reset();
  }
  PaneId add_pane() {
    return app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  // The pane must still be in the table, since the lookup is dereferenced. Callers hold the view's
  // lock while they change find or preedit.
  pane_state::PaneViewState& view(PaneId pane) { return *app.panes.find(pane)->view; }
};

// The expectation describes the desk after arrange has run, not the desk as built.
struct OfferCase {
  std::string name;
  std::function<PaneId(Desk&)> arrange;  // returns the pane asked about
  bool offered = false;
};

TEST(PaneSources, TheSurfaceShowsTheActivePaneOfItsOwnWindowsFocusedGroupUnlessItMustBeDrawnPortably) {
  const OfferCase cases[] = {
      {"the focused group's active pane", [](Desk& d) { return d.shown; }, true},
      {"an inactive tab of the focused group", [](Desk& d) { return d.behind; }, false},
      {"the active pane of another group", [](Desk& d) { return d.beside; }, false},
      {"the focused pane of a window without a surface", [](Desk& d) { return d.elsewhere; }, false},
      {"another group once it takes the focus",
       [](Desk& d) {
         dock::DockTree& tree = d.app.window_states.at(kNative).dock;
         // Only the group's focus moves. The tab beside is already the active one of its group, so
         // this one assignment is enough to turn its answer from false to true.
         tree.focused = tree.find_pane(d.beside)->group;
         return d.beside;
       },
       true},
      {"a pane with its find bar open",
       [](Desk& d) {
         std::lock_guard lock(d.view(d.shown).lock);
         // An engaged find state is all it takes; the bar needs no search text for the offer to be
         // withdrawn.
         d.view(d.shown).find = pane_state::FindState{};
         return d.shown;
       },
       false},
      {"a pane composing text",
       [](Desk& d) {
         std::lock_guard lock(d.view(d.shown).lock);
         d.view(d.shown).preedit = pane_state::ImePreedit{.text = "ni"};
         return d.shown;
       },
       true},
      {"a pane keeping an emptied composition",
       [](Desk& d) {
         std::lock_guard lock(d.view(d.shown).lock);
         // The text is the same as in the case before, so it is the retained count alone that
         // changes the answer.
         d.view(d.shown).preedit = pane_state::ImePreedit{.text = "ni", .retained = 1};
         return d.shown;
       },
       false},
      {"a pane receiving an upload",
       [](Desk& d) {
         // One queued job under the pane's id counts as an upload, though none of its bytes have
         // moved.
         d.app.upload_jobs[d.shown].push_back(runtime::UploadJob{.file_name = "notes.txt"});
         return d.shown;
       },
       false},
      {"a pane whose session is gone",
       [](Desk& d) {
         // The dock tree still names this pane as the active tab of the focused group, so a lookup
         // by the tree alone would wrongly offer it.
         d.app.panes.remove(d.shown);
         return d.shown;
       },
       false},
  };
  for (const OfferCase& c : cases) {
    // A new desk for each case, because arrange leaves its changes behind.
    Desk desk;
    const PaneId pane = c.arrange(desk);
    const std::optional<WindowId> window = native_window_of_pane(desk.app, pane);
    EXPECT_EQ(window == kNative, c.offered) << c.name;
    // An empty optional is unequal to kNative, and so is a wrong window. The line above would take
    // kPlain for "not offered"; this one rejects it.
    EXPECT_TRUE(!window || *window == kNative) << c.name;
    const std::optional<PaneFrameSource> source = app_pane_frame_source(desk.app, pane.value);
    if (!source) {
      EXPECT_FALSE(c.offered) << c.name << ": a pane without a source is never offered";
      continue;
    }
    EXPECT_EQ(source->native_frame != nullptr, c.offered) << c.name;
    EXPECT_EQ(source->native_surface, nullptr) << c.name << ": a surface with a worker is the worker's";
    EXPECT_EQ(source->frame_listener != nullptr, c.offered)
        << c.name << ": the listener slot goes with the offer";
    if (c.offered) {
      EXPECT_EQ(source->native_frame, desk.app.window_states.at(kNative).frame_worker) << c.name;
      EXPECT_EQ(source->native_owner, kNative.value) << c.name;
      // Addresses are compared, so the source has to point at the listener slot inside the pane's
      // own terminal, not at a copy.
      EXPECT_EQ(source->frame_listener.get(), &desk.app.panes.find(pane)->terminal->frame_listener) << c.name;
    }
  }
}

TEST(PaneSources, ASurfaceWithoutAFrameWorkerIsHandedToTheActivePaneOfItsWindowsFocusedGroupAlone) {
  Desk desk;
  // The window keeps its surface and loses only the worker, so the surface itself is now handed
  // out. All four panes still have a source, and just one of those carries the surface.
  desk.app.window_states.at(kNative).frame_worker.reset();
  for (const PaneId pane : {desk.shown, desk.behind, desk.beside, desk.elsewhere}) {
    const std::optional<PaneFrameSource> source = app_pane_frame_source(desk.app, pane.value);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->native_surface, pane == desk.shown ? desk.surface : nullptr) << pane.value;
    EXPECT_EQ(source->native_frame, nullptr);
    EXPECT_EQ(source->frame_listener, nullptr) << "without a worker nothing listens to the terminal";
  }
}

TEST(PaneSources, AScrollBarReadsTheScreenViewAndMutedTextColourItsPanesFrameWouldAndNothingOfAGonePane) {
  Desk desk;
  // Different values in each channel, so a colour with two channels swapped would not compare
  // equal.
  desk.app.theme.color(theme::ThemeSlot::text_muted) = theme::ThemeColor{0.25f, 0.5f, 0.75f, 1.0f};
  for (const PaneId pane : {desk.shown, desk.beside, desk.elsewhere}) {
    const std::optional<PaneFrameSource> frame = app_pane_frame_source(desk.app, pane.value);
    const std::optional<PaneScrollSource> bar = app_pane_scroll_source(desk.app, pane.value);
    ASSERT_TRUE(frame && bar) << pane.value;
    EXPECT_EQ(bar->screen, frame->screen) << pane.value;
    EXPECT_EQ(bar->view, frame->view) << pane.value;
    EXPECT_EQ(bar->thumb, frame->theme.color(theme::ThemeSlot::text_muted)) << pane.value;
  }
  desk.app.panes.remove(desk.behind);
  EXPECT_FALSE(app_pane_scroll_source(desk.app, desk.behind.value));
}

// Where a pane's links lead is the pane's own context: its start folder, or a remote host's for an
// SSH pane; a gone pane has none.
TEST(PaneSources, APanesLinksLeadByItsOwnSessionsContextAndAGonePanesNowhere) {
  Desk desk;
  desk.app.panes.find(desk.beside)->cwd = "/srv/beside";
  desk.app.panes.find(desk.shown)->cwd = "/srv/shown";
  // The pane has a local folder too, so its context must come from the SSH target for the two
  // panes to differ as expected.
  desk.app.panes.find(desk.shown)->launch_target =
      pane_table::launch_target::Ssh{.destination = "build-host", .folder = "/home/me/src"};
  for (const PaneId pane : {desk.beside, desk.shown}) {
    const std::function<pathlink::LinkContext()> read = app_pane_link_context(desk.app, pane.value);
    // The lookup returns a function to call when a link is read. For a gone pane that function is
    // empty, which is what the last check of this test sees.
    ASSERT_TRUE(read) << pane.value;
    EXPECT_EQ(read(), pane_table::pane_link_context(*desk.app.panes.find(pane))) << pane.value;
  }
  // Without this check, a context that is the same for every pane could pass the comparisons
  // above.
  EXPECT_NE(app_pane_link_context(desk.app, desk.beside.value)(),
            app_pane_link_context(desk.app, desk.shown.value)());
  desk.app.panes.remove(desk.behind);
  EXPECT_FALSE(app_pane_link_context(desk.app, desk.behind.value));
}

}  // namespace
}  // namespace velbrin::app_qt
