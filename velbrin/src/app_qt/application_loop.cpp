/*
 * Drives the application: window events go into the runtime, the messages that result go through
 * the update function, and the tasks it returns are spawned. The first message of a batch queues
 * one closing pass, after_batch, which brings subscriptions, titles, windows and panes in line
 * with the state. Two flags link the steps: batch_pending_ says that a pass is queued,
 * views_changed_ that it must build the views anew. boot has to run first, as it fills the state
 * that the rest reads.
 */
#include "app_qt/application_loop.h"

#include <QGuiApplication>
#include <cstdlib>
#include <utility>

#include "app/app_boot.h"
#include "app/app_update.h"
#include "app/app_view.h"
#include "app/gui_startup.h"
#include "app/overlay_keys.h"
#include "app/shutdown_steps.h"
#include "app/subscriptions.h"
#include "app_paths/app_paths.h"
#include "app_qt/app_icon.h"
#include "app_qt/host_tree.h"
#include "app_qt/pane_sources.h"
#include "base/log.h"
#include "job_threads/blocking_pool.h"
#include "orchestrator/session_host_boot.h"
#include "runtime/message_stats.h"
#include "self_update/update_configured.h"
#include "workspace/window_place_file.h"
#include "workspace/window_title.h"
#include "workspace/window_visibility.h"
#include "workspace/workbench_io.h"

namespace velbrin::app_qt {
namespace {

constexpr float kFirstWindowWidth = 1230;
constexpr float kFirstWindowHeight = 600;

runtime::WindowSettings first_window_settings(float zoom_level) {
  const float scale = runtime::interface_scale_divisor(zoom_level);
  runtime::WindowSettings settings;
  // Sizes are in zoomed units, so they are divided to keep the same size on screen: a divisor of
  // 1.25 gives 984 by 480.
  settings.size = {kFirstWindowWidth / scale, kFirstWindowHeight / scale};
  settings.decorations = false;
  settings.exit_on_close_request = false;
  settings.icon = make_window_icon();
  return settings;
}

}  // namespace

// The event callback uses runtime_, which is constructed after toolkit_, so no event may arrive
// before the constructor is done.
ApplicationLoop::ApplicationLoop(bool isolated)
    : isolated_(isolated),
      toolkit_(
          [this](const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window) {
            // Delivered before the hold, so that the key's messages are queued ahead of the
            // release check that hold_keys_after posts.
            runtime_.deliver_event(event, capture, window);
            hold_keys_after(event, window);
          },
          [this](runtime::WindowId) { return runtime::interface_scale(app_.zoom_level); }),
      runtime_(
          executor_, toolkit_, [this](runtime::AppMessage message) { dispatch(std::move(message)); },
          job_threads::default_blocking_threads()) {}

void ApplicationLoop::boot() {
  app_ = app::app_boot();
  toolkit_.set_pane_sources(app_pane_sources(app_));
  orchestrator::start_app_session_host(app_, isolated_);
  app_.window_states.clear();
  runtime::WindowSettings first = first_window_settings(app_.zoom_level);
  // The saved place comes back as the saved layout does: not for an isolated window, nor when
  // the environment asks for a fresh start.
  if (!isolated_ && std::getenv(workspace::kNoWorkbenchRestoreVariable) == nullptr) {
    if (const std::optional<runtime::WindowPlace> saved =
            workspace::load_window_place(app_paths().config_dir)) {
      app_.first_window_place = workspace::place_in_logical_units(*saved, app_.zoom_level);
      first = workspace::placed_window_settings(std::move(first), *app_.first_window_place);
    }
  }
  auto [id, open] = runtime::open_window(std::move(first), [](runtime::WindowId window) {
    return runtime::AppMessage(runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main, true});
  });
  std::vector<runtime::Task> parts;
  for (app::InitialTaskPart part : app::initial_task_parts(
           {isolated_, app_.auto_update, app_.update_state, self_update::update_client_configured()})) {
    switch (part) {
      case app::InitialTaskPart::OpenFirstWindow:
        // The task is moved out, so this part may be listed once at most.
        parts.push_back(std::move(open));
        break;
      case app::InitialTaskPart::CheckForUpdates:
        parts.push_back(runtime::task_done(self_update::CheckForUpdates{false}));
        break;
    }
  }
  runtime_.spawn(runtime::batch_tasks(std::move(parts)));
  watch_termination_signals();
  // Called directly, so the subscriptions, titles and theme are set without waiting for a first
  // message.
  after_batch();
}

void ApplicationLoop::watch_termination_signals() {
  auto installed = os::TerminationSignals::install();
  // Not fatal: the application goes on without the watch.
  if (!installed) {
    log::info(log::kApp, "termination signals not watched: {}", installed.error());
    return;
  }
  termination_signals_.emplace(std::move(*installed));
  // Declared after termination_signals_, the notifier is destroyed before the object whose
  // descriptor it watches.
  termination_notifier_ =
      std::make_unique<QSocketNotifier>(termination_signals_->read_fd(), QSocketNotifier::Read);
  // Runs from the event loop and not inside a signal handler, so it may change the state and spawn
  // tasks like an ordinary message.
  QObject::connect(termination_notifier_.get(), &QSocketNotifier::activated, [this] {
    for (const int signal : termination_signals_->take()) {
      // Signals bypass app_update, which is otherwise given this flag to set, so the rebuild is
      // asked for here.
      views_changed_ = true;
      run(workspace::handle_termination_signal(app_, app_, app_, app::shutdown_steps(app_), signal,
                                               app_paths().config_dir));
    }
  });
}

// The update receives views_changed_ by pointer; what it leaves there decides whether the next
// after_batch rebuilds the views or just refreshes the panes.
void ApplicationLoop::dispatch(runtime::AppMessage message) {
  run(app::app_update(
      app_, std::move(message),
      {.isolated = isolated_,
       .stats_enabled = runtime::message_stats_enabled(),
       .clipboard = &clipboard_,
       .desktop = &desktop_,
       .primary_button_down = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; },
       .window_on_top = [this](runtime::WindowId window,
                               element::Point screen) { return toolkit_.window_on_top(window, screen); },
       .views_changed = &views_changed_}));
}

void ApplicationLoop::run(runtime::Task task) {
  runtime_.spawn(std::move(task));
  // One pass serves the whole batch: three messages handled in a row spawn three tasks but post
  // after_batch once.
  if (batch_pending_) return;
  batch_pending_ = true;
  executor_.post([this] { after_batch(); });
}

// Holds back the keys typed after one that a field let pass. The sequence is: the key's messages
// are queued, then the release check; the messages run and queue after_batch; the check finds
// batch_pending_ set and queues the release behind that pass. Other presses return at once and
// delay nothing.
void ApplicationLoop::hold_keys_after(const runtime::RuntimeEvent& event, runtime::WindowId window) {
  const auto* press = std::get_if<runtime::KeyPressed>(&event);
  if (press == nullptr || !press->from_field) return;
  toolkit_.hold_keys(window);
  // Queued behind the messages the key's filters queued.
  executor_.post([this, window] { release_keys_once_shown(window); });
}

void ApplicationLoop::release_keys_once_shown(runtime::WindowId window) {
  // The key's messages are handled; the batch that shows what they did, when one is due, is
  // queued already, and this goes behind it.
  if (batch_pending_) {
    executor_.post([this, window] { toolkit_.release_held_keys(window); });
    return;
  }
  toolkit_.release_held_keys(window);
}

void ApplicationLoop::after_batch() {
  // Both flags are reset before the work starts, so a message handled during this pass queues a
  // pass of its own and its view change is not lost.
  batch_pending_ = false;
  const bool rebuild = std::exchange(views_changed_, false);
  // Done even when no view is rebuilt, since the subscriptions follow from the state and a message
  // can change that without touching a view.
  runtime_.track(app::build_subscriptions(app_, {isolated_, self_update::update_client_configured()}));
  toolkit_.set_titles(workspace::app_title(app_, app_, app_, isolated_));
  // Nodes a view leaves unstyled take the stock look that matches the theme: the dark look's light
  // text cannot be read on a light theme. The focus ring wears the theme's own focus colour.
  element::ToolkitTheme stock = app_.theme.appearance == theme::ThemeAppearance::light
                                    ? element::kLightToolkitTheme
                                    : element::kDarkToolkitTheme;
  stock.focus = app_.theme.color(theme::ThemeSlot::border_focus);
  toolkit_.set_toolkit_theme(stock);
  const std::optional<runtime::WindowId> asking = app::window_asking_for_every_key(app_);
  for (const auto& [window, state] : app_.window_states) {
    // With windows 1 and 2 open and 2 asking, 1 is told true and 2 false; when none asks, each is
    // told false, which lifts an earlier true.
    toolkit_.set_keys_asked_elsewhere(window, asking && *asking != window);
    const bool drawn = runtime::window_is_drawn(state);
    // Told before the skip below, so that a window going out of sight hears of it too.
    toolkit_.set_window_drawn(window, drawn);
    // Nobody sees it: no view is built and its panes stay as they are until it is seen again.
    if (!drawn) continue;
    // Typed keys and terminal output change no view: only the panes draw what changed in them.
    if (!rebuild) {
      toolkit_.refresh_panes(window);
      continue;
    }
    // Messages from the new tree come back through dispatch, which closes the cycle.
    toolkit_.show_view(window,
                       std::make_unique<TypedHostTree<runtime::AppMessage>>(
                           app::app_view(app_, window),
                           [this](runtime::AppMessage message) { dispatch(std::move(message)); }),
                       state.window_size);
  }
  if (rebuild) toolkit_.views_shown();
  PaneWork work{app_.panes.live_count(), {}, app_.output_repaints};
  // A loop of its own, because the one above skips ahead for windows that are not drawn and their
  // sizes count here too.
  for (const auto& [window, state] : app_.window_states) work.window_sizes.push_back(state.window_size);
  free_memory_.follow(std::move(work));
}

}  // namespace velbrin::app_qt
