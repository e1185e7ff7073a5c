#pragma once

// The workspace's slice of the application state: the windows (each with its dock, side panel and
// the features' records shown in it), which window is main and focused, the interface scale, the
// pointer and tab drags across them, and the closing of windows and of the whole program. It sits
// below the features because nearly every one of them finds its window and pane here.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "dock/drop_target.h"
#include "dock/geometry.h"
#include "dock/tree.h"
#include "manager_browser/browser_state.h"
#include "orchestrator_setup/setup_records.h"
#include "os/pty_process.h"
#include "pane_state/pane_view_state.h"
#include "release_info/release_metadata.h"
#include "runtime/ids.h"
#include "runtime/native_surface.h"
#include "runtime/projects_panel_state.h"
#include "runtime/runtime_event.h"
#include "runtime/task_fwd.h"

namespace velbrin::native_frame {
class NativeFrameWorker;
}  // namespace velbrin::native_frame

namespace velbrin::tab_strip {
struct TabStripMetrics;
}  // namespace velbrin::tab_strip

namespace velbrin::runtime {

enum class SidePanelMode : std::uint8_t { Auto, Custom };

// The tab strip of each tab group of a window, published after every layout for the tab drag.
// The view adds strips for new groups and drops those of groups that are gone.
struct TabStripTable {
  std::mutex lock;
  std::unordered_map<dock::NodeId, std::shared_ptr<tab_strip::TabStripMetrics>> strips;
};

// Where a dragged tab would land in a window: the group it is over and what the drop would do
// there. The pane chrome highlights it.
struct DropPreview {
  dock::NodeId group;
  dock::DropTarget target;
  friend bool operator==(const DropPreview&, const DropPreview&) = default;
};

// A pane context menu open at a point of the window.
struct PaneContextMenu {
  dock::PaneId pane;
  element::Point at;
};

// Where a window lies on the screen while neither maximized nor fullscreen, and whether it is
// maximized: what the next start brings back.
struct WindowPlace {
  std::optional<element::Point> position;
  element::Size size;
  bool maximized = false;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct WindowState {
  dock::DockTree dock = dock::new_dock_tree();
  WindowKind kind = WindowKind::Main;
  element::Size window_size;
  std::optional<element::Point> position;  // on the screen, as last reported; none until then
  // The place it returns to from maximized or fullscreen, as last reported outside those modes.
  std::optional<element::Point> normal_position;
  element::Size normal_size;
  // The free area of the screen the window is on (without panels and docks); none until reported.
  std::optional<element::Rect> screen_area;
  SidePanelView side_panel_view = SidePanelView::Projects;
  bool side_panel_collapsed = false;
  SidePanelMode side_panel_mode = SidePanelMode::Auto;
  float side_panel_px = 250;  // the custom width
  bool minimized = false;
  bool covered = false;
  bool has_keyboard = false;  // the window system's keyboard focus is in it
  bool maximized = false;
  bool fullscreen = false;
  bool divider_drag = false;
  std::optional<std::uint64_t> native_handle;
  // The window's native terminal surface while the lifecycle is active on it, and the frame
  // worker that hands the window's focused pane to it.
  std::shared_ptr<native_pane::NativeTerminalSurface> native_surface;
  std::shared_ptr<native_frame::NativeFrameWorker> frame_worker;
  std::optional<dock::DividerDrag> drag;  // a split divider being dragged
  // Where in the window the title bar was pressed, until the pointer moves the window from there
  // or the button goes up: a press alone leaves the pointer to us, so a second click still counts.
  std::optional<element::Point> title_bar_press;
  std::optional<PaneContextMenu> context_menu;
  std::shared_ptr<TabStripTable> tab_strips = std::make_shared<TabStripTable>();
  bool side_panel_resizing = false;         // the side panel's edge is being dragged
  bool file_drag_hover = false;             // files are dragged over the window
  std::optional<DropPreview> drop_preview;  // a dragged tab is over this window's dock
  // The grid each tab group was last laid out at; a tab shown later takes the same size.
  std::unordered_map<dock::NodeId, pane_state::GridSize> group_grid_sizes;
  ProjectsPanelState projects_panel;
  // The Orchestrators view: the records browser, whether the panel owns the keyboard with the
  // action that holds its focus (the stamp advances on every focus change, saturating), and the
  // setup form.
  manager_browser::ManagerBrowserState manager_browser;
  bool orchestrator_keyboard_mode = false;
  std::optional<manager_browser::BrowserAction> orchestrator_keyboard_focus;
  std::uint64_t orchestrator_focus_stamp = 0;
  orchestrator_setup::SetupFormState setup_form;
};

// Last cursor position per window, written by the dock pointer tracker off the GUI thread.
struct PointerPositions {
  std::mutex lock;
  std::unordered_map<WindowId, element::Point> positions;
};

// What a moving tab drag would do if released now: nothing (not started, or over no place that
// changes anything), tear the tab off into a new window at a screen point, or drop it on a group.
struct DropNowhere {
  friend bool operator==(const DropNowhere&, const DropNowhere&) = default;
};
struct DropOutside {
  element::Point screen;
  friend bool operator==(const DropOutside&, const DropOutside&) = default;
};
struct DropOnGroup {
  WindowId window;
  DropPreview place;
  friend bool operator==(const DropOnGroup&, const DropOnGroup&) = default;
};
using DragPreview = std::variant<DropNowhere, DropOutside, DropOnGroup>;

// An armed drag of a tab (or a whole tab group when no tab is named) in the dock.
struct PaneDrag {
  WindowId window;
  dock::NodeId group;
  std::optional<std::size_t> tab;
  element::Point press_screen;
  bool moved = false;  // the pointer went more than 5 units from the press
  DragPreview preview;
};

struct CloseWindowAfterShutdown {
  WindowId window;
};
struct ExitAfterShutdown {};

// The confirmed update installs once the sessions have stopped; `install` is its installer task.
struct RestartForUpdateAfterShutdown {
  release_info::ReleaseMetadata info;
  std::shared_ptr<const Task> install;
};
using ShutdownAction =
    std::variant<CloseWindowAfterShutdown, ExitAfterShutdown, RestartForUpdateAfterShutdown>;

// A live session waiting its turn to stop: open (0), being stopped (1), closed (2), killed (3).
struct ClosingSession {
  std::string name;
  dock::PaneId pane;
  std::uint8_t state = 0;
};

// Sessions of one group stop one after another; groups stop side by side.
struct CloseGroup {
  std::string key;
  std::vector<ClosingSession> sessions;
  std::size_t next = 0;
  std::shared_ptr<os::ChildProcessHandle> stopping;
  // The hang-up follows the interrupt after a pause; the kill follows at the deadline.
  std::optional<std::chrono::steady_clock::time_point> hang_up_at;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// A pane the user asked to close while a program other than its shell runs in it.
struct PaneCloseQuestion {
  WindowId window;
  dock::PaneId pane;
  std::string program;
};

struct PendingShutdown {
  std::vector<CloseGroup> groups;  // ascending key order
  ShutdownAction action;
  std::uint32_t ticks = 0;
};

struct WorkspaceState {
  // Windows and input.
  std::optional<WindowId> main_window;
  // The saved place the first main window opens at, until that window has opened.
  std::optional<WindowPlace> first_window_place;
  std::optional<WindowId> last_focused_window;
  std::unordered_map<WindowId, WindowState> window_states;
  Modifiers keyboard_modifiers = 0;
  float scale_factor = 1.0f;
  float zoom_level = 0.0f;
  bool shortcut_help_visible = false;
  // Window controls at the right end (minimize, maximize, close) rather than the compact dots.
  bool windows_caption_layout = true;
  // The title bar offers a button that brings a collapsed side panel back.
  bool title_bar_panel_toggle = true;
  // Windows whose scale changed, with that scale, until their size after the change is known.
  std::unordered_map<WindowId, float> pending_rescales;
  // The window whose saved layout is restored at its first scale report.
  std::optional<WindowId> pending_workbench_restore;
  std::shared_ptr<PointerPositions> pointer_positions = std::make_shared<PointerPositions>();
  std::shared_ptr<std::atomic<bool>> dock_drag_active = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t occlusion_epoch = 0;
  std::optional<PaneDrag> pane_drag;

  // Configuration kept from the settings.
  bool confirm_on_close = false;
  std::chrono::milliseconds shutdown_timeout{2000};
  // Transient state.
  std::optional<PendingShutdown> pending_shutdown;
  // The "Close Velbrin?" question waits for an answer.
  bool close_confirmation_pending = false;
  std::optional<PaneCloseQuestion> pane_close_question;
  // A problem found while starting, shown as the status notice once the main window is open.
  std::optional<std::string> start_notice;
};

// 1.2 x 1.2^zoom_level, in 32-bit floats.
float interface_scale(float zoom_level);
// The same, raised to at least the single-precision epsilon, for dividing by it.
float interface_scale_divisor(float zoom_level);

// The state of an open window; none for a window that has closed (or never opened).
WindowState* find_window_state(WorkspaceState& workspace, WindowId window);
const WindowState* find_window_state(const WorkspaceState& workspace, WindowId window);

// The window's last reported pointer position; the origin when none came yet.
element::Point last_pointer_position(const WorkspaceState& workspace, WindowId window);

// The window that window-independent actions go to: the last focused window while open, else
// the main window while open, else any open window.
std::optional<WindowId> target_window_id(const WorkspaceState& workspace);

// The state of that window; with no window open this is a broken invariant ("no window state").
WindowState& active_window_state(WorkspaceState& workspace);

}  // namespace velbrin::runtime
