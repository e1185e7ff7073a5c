#include "app_qt/pane_native_frame.h"

#include <utility>

namespace velbrin::app_qt {

using native_frame::NativeFrameState;

namespace {

// Output that pushed history lines, or moved a view scrolled back, moves the scroll bar's thumb:
// told once a built frame shows it, the bar looks at most once a frame during a flood.
void tell_scroll_bar(const PaneFrameSource& source, WorkerBuilds& builds) {
  if (!source.scroll_bar_moved || !source.screen || !source.view) return;
  const pane_state::ScrollbarMetrics now =
      pane_state::measured_scrollbar(*source.screen, *source.view).metrics;
  if (std::exchange(builds.scroll_bar, now) == now) return;
  source.scroll_bar_moved();
}

// What a job's rebuild draws from, shared by the job's copies: the worker copies its job at
// every render, which then copies no source.
struct RebuildInputs {
  PaneFrameSource source;
  std::shared_ptr<WorkerBuilds> builds;
};

// A fresh picture of the pane as `source` draws it, built with the worker's own rows by whichever
// thread renders (one at a time); the last one again when nothing changed. The source holds no
// handle of the worker: the worker keeps the job.
std::function<std::shared_ptr<const gpu::TerminalPrimitive>()> rebuild_of(
    PaneFrameSource source, std::shared_ptr<WorkerBuilds> builds) {
  source.native_frame.reset();
  source.frame_listener.reset();
  auto inputs = std::make_shared<const RebuildInputs>(RebuildInputs{std::move(source), std::move(builds)});
  return [inputs = std::move(inputs)]() -> std::shared_ptr<const gpu::TerminalPrimitive> {
    const PaneFrameSource& source = inputs->source;
    const std::shared_ptr<WorkerBuilds>& builds = inputs->builds;
    // Asked again before anything it draws from changed (a key's refresh ahead of its echo), the
    // worker has its last picture.
    if (builds->last && builds->last_inputs) {
      if (std::optional<PaneFrameInputs> now = pane_frame_inputs(source);
          now && draws_as(std::move(*now), *builds->last_inputs))
        return builds->last;
    }
    std::optional<PaneFrameInputs> inputs;
    std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source, &builds->memory, &inputs);
    if (!frame) return nullptr;
    builds->last_inputs = std::move(inputs);
    if (!builds->last || !same_picture(*frame, *builds->last))
      builds->last = std::make_shared<const gpu::TerminalPrimitive>(std::move(*frame));
    tell_scroll_bar(source, *builds);
    return builds->last;
  };
}

// The worker's rebuilds of an offer read the pane's screen and view as they then are, and the rest
// of its inputs as offered.
bool same_but_for_the_screen(PaneFrameInputs now, const PaneFrameInputs& offered) {
  now.change_counter = offered.change_counter;
  now.view = offered.view;
  now.cursor = offered.cursor;
  return draws_as(std::move(now), offered);
}

}  // namespace

std::optional<element::Rect> native_area(const element::Rect& pane, std::span<const element::Rect> above) {
  element::Rect area = pane;
  for (const element::Rect& rect : above) {
    const element::Rect over = rect.intersect(area);
    if (over.width <= 0 || over.height <= 0) continue;
    const float right = area.x + area.width, bottom = area.y + area.height;
    const bool across = over.x <= area.x && over.x + over.width >= right;
    const bool down = over.y <= area.y && over.y + over.height >= bottom;
    if (across && over.y <= area.y) {
      area.height = bottom - (over.y + over.height);
      area.y = over.y + over.height;
    } else if (across && over.y + over.height >= bottom) {
      area.height = over.y - area.y;
    } else if (down && over.x <= area.x) {
      area.width = right - (over.x + over.width);
      area.x = over.x + over.width;
    } else if (down && over.x + over.width >= right) {
      area.width = over.x - area.x;
    } else {
      return std::nullopt;
    }
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
  }
  return area;
}

void PaneNativeFrame::leave() {
  stop_listening();
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = worker_.lock();
  worker_.reset();
  // A hand-over asked for earlier waits for a portable draw as well, which a hidden pane never makes.
  const bool handing_over = std::exchange(awaiting_, false);
  const bool shown = worker && std::exchange(picture_, nullptr);
  if (owner_ == 0 || !(shown || handing_over)) return;
  if (shown) native_frame::request_native_fallback(*worker);
  const std::uint64_t serial = next_serial();
  native_frame::report_portable_frame(owner_, 0, serial);
  native_frame::report_portable_frame(owner_, 1, serial);
}

void PaneNativeFrame::give_up() {
  stop_listening();
  // A later worker builds with rows of its own: the old one may still be building with these.
  worker_builds_ = std::make_shared<WorkerBuilds>();
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = worker_.lock();
  worker_.reset();
  if (!worker || !std::exchange(picture_, nullptr)) return;
  native_frame::request_native_fallback(*worker);
  awaiting_ = true;
  prepared_for_hand_over_ = false;
}

void PaneNativeFrame::listen(const PaneFrameSource& source,
                             const std::shared_ptr<native_frame::NativeFrameWorker>& worker) {
  if (listener_ && listened_.lock() == source.frame_listener) return;
  stop_listening();
  if (!source.frame_listener) return;
  listener_ = std::make_shared<const session::FrameListener>(
      native_frame::native_frame_listener(worker, source.widget_id));
  source.frame_listener->set(listener_);
  listened_ = source.frame_listener;
}

void PaneNativeFrame::stop_listening() {
  if (const std::shared_ptr<session::FrameListenerSlot> slot = listened_.lock()) slot->clear_if(listener_);
  listened_.reset();
  listener_.reset();
}

std::uint64_t PaneNativeFrame::next_serial() {
  // The window's panes report under one key: the pane in the high bits keeps their serials apart.
  serial_ = (pane_ << 40) | ((serial_ + 1) & ((std::uint64_t{1} << 40) - 1));
  return serial_;
}

bool PaneNativeFrame::follows(const PaneFrameSource& source, const PaneFrameInputs& now,
                              const native_frame::NativeFramePlacement& placement) {
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = worker_.lock();
  if (!worker || worker != source.native_frame || pane_ != source.widget_id || !picture_ ||
      !picture_inputs_ || awaiting_ || !(placement == placement_) || !listener_ ||
      listened_.lock() != source.frame_listener)
    return false;
  // The worker's rebuilds read the screen and view the offer named.
  if (source.screen != offered_screen_.lock() || source.view != offered_view_.lock()) return false;
  return same_but_for_the_screen(now, *picture_inputs_) &&
         native_frame::render_native_frame_now(*worker, source.widget_id);
}

bool PaneNativeFrame::offer(const PaneFrameSource& source, const gpu::TerminalPrimitive& frame,
                            const native_frame::NativeFramePlacement& placement, bool blink,
                            std::optional<PaneFrameInputs> inputs) {
  const std::shared_ptr<native_frame::NativeFrameWorker> wanted =
      placement.visible_rect ? source.native_frame : nullptr;
  if (worker_.lock() != wanted || pane_ != source.widget_id) give_up();
  pane_ = source.widget_id;
  if (!wanted) return false;
  worker_ = wanted;
  const NativeFrameState state = native_frame::native_frame_status(*wanted);
  // A surface that failed to present falls back on its own, and waits for a portable draw it was
  // never asked to wait for: asking for the hand-over lets it hide its stale picture.
  if (state == NativeFrameState::FallingBack) give_up();
  if (state == NativeFrameState::FallingBack || state == NativeFrameState::Stopped) return false;
  // Only a pane that takes part in the worker's hand-overs reports its portable draws.
  owner_ = source.native_owner;
  // The same pointer for the same picture: the worker then knows there is nothing new to show.
  if (!picture_ || !same_picture(frame, *picture_))
    picture_ = std::make_shared<const gpu::TerminalPrimitive>(frame);
  picture_inputs_ = std::move(inputs);
  placement_ = placement;
  offered_screen_ = source.screen;
  offered_view_ = source.view;
  listen(source, wanted);
  native_frame::NativeFrameJob job{source.widget_id, placement, picture_, rebuild_of(source, worker_builds_),
                                   blink};
  // The blink's tick read the screen's change counter before its picture was prepared.
  if (blink && source.screen)
    job.screen_unchanged = [screen = source.screen, stamp = source.blinked_out_at] {
      std::lock_guard lock(screen->mutex);
      return screen->screen.change_counter == stamp;
    };
  const NativeFrameState submitted = native_frame::submit_native_frame(*wanted, std::move(job));
  // The surface still shows another pane, which may never draw again (a split leaves it as it
  // was): this pane's own portable draw is the hand-over the surface waits for before it hides.
  if (submitted == NativeFrameState::FallingBack) give_up();
  return submitted == NativeFrameState::Exclusive;
}

void PaneNativeFrame::portable_prepared() {
  if (owner_ == 0) return;
  native_frame::report_portable_frame(owner_, 0, next_serial());
  prepared_for_hand_over_ = awaiting_;
}

void PaneNativeFrame::portable_presented() {
  if (owner_ == 0 || serial_ == 0) return;
  native_frame::report_portable_frame(owner_, 1, serial_);
  // A paint of an older picture (the window repainted before the pane drew again) still owes the
  // worker the draw it waits for.
  if (!prepared_for_hand_over_) return;
  awaiting_ = false;
  // Handed over: the pane's later draws are no business of the worker's.
  if (worker_.expired()) owner_ = 0;
}

}  // namespace velbrin::app_qt
