#include "native_frame/frame_worker.h"

#include <pthread.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "base/log.h"
#include "native_frame/scale_rect.h"

namespace velbrin::native_frame {
namespace {

using Clock = std::chrono::steady_clock;
using native_pane::PresentWaitResult;

constexpr auto kListenerInterval = std::chrono::nanoseconds(33'334'000);
constexpr auto kPresentPatience = std::chrono::milliseconds(750);
constexpr auto kHidePatience = std::chrono::seconds(1);
constexpr std::uint64_t kCounterMax = std::numeric_limits<std::uint64_t>::max();

// The process's workers by owner; the portable renderer's hook finds a pane's worker here.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::weak_ptr<NativeFrameWorker>> workers;
};
Registry& registry() {
  static Registry instance;
  return instance;
}

std::shared_ptr<NativeFrameWorker> registered(std::uint64_t owner) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.workers.find(owner);
  return found == r.workers.end() ? nullptr : found->second.lock();
}

// Under the lock: wakes after the caller unlocks.
void wake(NativeFrameShared& s) {
  ++s.wake_word;
  s.wake.notify_all();
}

// A counter at its maximum stops the record instead of wrapping.
bool bump(NativeFrameShared& s, std::uint64_t& counter) {
  if (counter == kCounterMax) {
    s.stopped = true;
    s.state = NativeFrameState::Stopped;
    return false;
  }
  ++counter;
  return true;
}

bool drawing(const NativeFrameShared& s) {
  return s.state == NativeFrameState::Warming || s.state == NativeFrameState::Exclusive;
}

std::optional<std::uint64_t> current_owner(const NativeFrameShared& s) {
  return s.pending ? std::optional<std::uint64_t>(s.pending->owner) : s.presented_owner;
}

void enter_falling_back(NativeFrameShared& s) {
  if (s.state == NativeFrameState::FallingBack) return;
  if (!bump(s, s.generation)) return;
  s.state = NativeFrameState::FallingBack;
  s.hand_over.status = 2;
  s.fallback_requested.reset();
  // Nothing native can be on screen: the surface can let go at once.
  if (!s.native_visible && !s.presented_owner) s.hide_request = s.generation;
}

// Counts a fresh submission or a pane that is to be shown natively again.
void count_submission(NativeFrameShared& s) {
  if (!bump(s, s.submit_count) || !bump(s, s.frame_sequence)) return;
  s.immediate_through = s.frame_sequence;
}

// Only a rectangle wholly on the surface is drawn.
std::optional<native_pane::SurfacePlacement> surface_rect(const NativeFramePlacement& placement) {
  if (!placement.visible_rect) return std::nullopt;
  const FrameRect& logical = *placement.visible_rect;
  const std::optional<PixelRect> rect =
      scale_rect_to_pixels(logical.x, logical.y, logical.width, logical.height, placement.scale);
  if (!rect) return std::nullopt;
  const std::uint64_t right = std::uint64_t{rect->left} + rect->width;
  const std::uint64_t bottom = std::uint64_t{rect->top} + rect->height;
  if (right > placement.surface_size[0] || bottom > placement.surface_size[1]) return std::nullopt;
  return native_pane::SurfacePlacement{
      rect->left, rect->top, rect->width, rect->height, placement.surface_size[0], placement.surface_size[1]};
}

// The pane shows at the same place of the surface: a window resized around a pane whose place and
// size stay (and which it still holds) shows the same picture, which is not given again. The
// surface's size only decides whether the pane fits on it.
bool same_place(const NativeFramePlacement& a, const NativeFramePlacement& b) {
  if (a == b) return true;
  if (a.visible_rect != b.visible_rect || a.bounds != b.bounds || a.scale != b.scale) return false;
  return surface_rect(a) && surface_rect(b);
}

// A blink on a screen unchanged since the worker last showed it needs nothing built: the caller's
// thread gives its picture to the surface as it is, and waits for no acknowledgement. The worker,
// idle meanwhile, is not woken for it (twice: for the frame, and for the surface's answer). Under
// the lock; false, leaving `job` as it was, when the worker must show it.
bool present_blink_at_once(NativeFrameShared& s, NativeFrameJob& job) {
  const bool idle = s.state == NativeFrameState::Exclusive && !s.stopped && !s.hide_request &&
                    s.frame_sequence == s.rendered_sequence;
  if (!job.blink || !idle || !s.claim || !s.shown || !s.pending || s.pending->owner != job.owner ||
      !same_place(s.shown->placement, job.placement) || s.shown->claim_sequence != s.claim->claim_sequence ||
      !job.picture || !job.screen_unchanged || !job.screen_unchanged())
    return false;
  const std::optional<native_pane::SurfacePlacement> rect = surface_rect(job.placement);
  if (!rect ||
      !native_pane::submit_native_surface_frame(*s.claim, *rect, job.picture, job.picture->background, true))
    return false;
  s.shown = SurfaceShows{job.picture, job.placement, s.claim->claim_sequence};
  s.pending = std::move(job);
  return true;
}

// Under the lock: nobody renders or hides, and the surface shows the pending job's pane at its
// place, so a render needs no claim or first present.
bool shows_pending_here(const NativeFrameShared& s) {
  return !s.rendering && !s.hide_request && s.state == NativeFrameState::Exclusive && s.pending && s.claim &&
         s.shown && s.shown->claim_sequence == s.claim->claim_sequence &&
         same_place(s.shown->placement, s.pending->placement);
}

class FrameLoop {
 public:
  explicit FrameLoop(std::shared_ptr<NativeFrameShared> shared) : shared_(std::move(shared)) {}

  void run() {
    while (pass()) {
    }
  }

  // Output after a quiet spell (a key's echo) over the picture the surface shows, told while
  // nothing is owed: the thread that parsed it renders it at once, and the worker sleeps on. Called
  // under `lock`: true once rendered, the lock given up; false, still locked, when the worker is to
  // render it (a render is under way or paced, a hide is asked, the surface shows something else).
  // Quiet counts from the last output told and the last render after output ended, not from when
  // that render began: a flood whose renders are slow stays with the worker.
  bool render_here(std::unique_lock<std::mutex>& lock) {
    NativeFrameShared& s = *shared_;
    const auto now = Clock::now();
    const auto quiet_since = [&](const std::optional<Clock::time_point>& since) {
      return !since || now >= *since + kListenerInterval;
    };
    const bool quiet = quiet_since(s.last_rerender) && quiet_since(s.last_busy);
    s.last_busy = now;
    if (!quiet || !shows_pending_here(s)) return false;
    take_and_render(lock, false, true);
    return true;
  }

  // A refresh's ask (a key's, ahead of its echo) while nobody renders: the asking thread rebuilds,
  // and where that gives the picture the surface shows, the render is over with the worker asleep.
  // A picture to present is left to the worker, which then finds it built. Called under `lock`,
  // held again on return; false when the worker is to render.
  bool settle_here(std::unique_lock<std::mutex>& lock) {
    NativeFrameShared& s = *shared_;
    if (!shows_pending_here(s)) return false;
    NativeFrameJob job = *s.pending;
    const std::uint64_t submitted = s.submit_count;
    const std::uint64_t sequence = s.frame_sequence;
    s.taken_sequence = sequence;
    s.rendering = true;
    const native_pane::SurfaceClaim claim = *s.claim;
    lock.unlock();
    const std::shared_ptr<const gpu::TerminalPrimitive> picture = job.rebuild ? job.rebuild() : job.picture;
    if (picture && shows(picture, job.placement, claim)) presented(job.owner, submitted, sequence);
    lock.lock();
    s.rendering = false;
    if (s.stopped || s.hide_request || s.frame_sequence != s.rendered_sequence) wake(s);
    return true;
  }

 private:
  // One turn of the loop; false once stopped.
  bool pass() {
    NativeFrameShared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.stopped) return false;
    if (s.awaited) {
      const AwaitedPresent awaited = *std::exchange(s.awaited, std::nullopt);
      lock.unlock();
      answered(awaited,
               native_pane::wait_native_surface_present(awaited.claim, awaited.ticket, kPresentPatience));
      done_rendering(false, true);
      return true;
    }
    if (s.rendering) {
      const std::uint64_t seen = s.wake_word;
      s.wake.wait(lock, [&] { return s.wake_word != seen; });
      return true;
    }
    if (s.hide_request) {
      const std::uint64_t generation = *std::exchange(s.hide_request, std::nullopt);
      s.rendering = true;
      lock.unlock();
      hide(generation);
      done_rendering(false, false);
      return true;
    }
    if (!drawing(s) || !s.pending || s.frame_sequence == s.rendered_sequence) {
      const std::uint64_t seen = s.wake_word;
      s.wake.wait(lock, [&] { return s.wake_word != seen; });
      return true;
    }
    // Re-renders after output are paced among themselves: a fresh submission just before (the
    // cursor shown again as a key is typed) does not hold back the echo that follows it.
    const bool fresh = s.rendered_sequence < s.immediate_through;
    if (!fresh && s.last_rerender) {
      const auto due = *s.last_rerender + kListenerInterval;
      if (Clock::now() < due) {
        const std::uint64_t seen = s.wake_word;
        s.wake.wait_until(lock, due, [&] { return s.wake_word != seen; });
        return true;
      }
    }
    take_and_render(lock, fresh, false);
    return true;
  }

  // Under `lock`, which it gives up: renders the pending job as the screen now is.
  void take_and_render(std::unique_lock<std::mutex>& lock, bool fresh, bool elsewhere) {
    NativeFrameShared& s = *shared_;
    NativeFrameJob job = *s.pending;
    // A re-render shows output since the submission: not a blink's picture.
    job.blink = job.blink && fresh;
    const std::uint64_t submitted = s.submit_count;
    const std::uint64_t sequence = s.frame_sequence;
    s.taken_sequence = sequence;
    s.rendering = true;
    if (!fresh) s.last_rerender = Clock::now();
    std::optional<native_pane::SurfaceClaim> claim = s.claim;
    lock.unlock();
    if (render(job, submitted, sequence, std::move(claim), elsewhere)) done_rendering(elsewhere, !fresh);
  }

  // A worker left waiting behind a render elsewhere is woken only for what is left to it.
  void done_rendering(bool elsewhere, bool after_output) {
    NativeFrameShared& s = *shared_;
    std::lock_guard lock(s.mutex);
    s.rendering = false;
    if (after_output) s.last_busy = Clock::now();
    if (elsewhere && (s.stopped || s.hide_request || s.frame_sequence != s.rendered_sequence)) wake(s);
  }

  void hide(std::uint64_t generation) {
    NativeFrameShared& s = *shared_;
    {
      std::lock_guard lock(s.mutex);
      s.shown.reset();
    }
    const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*s.surface);
    const native_pane::HideWaitResult hidden =
        native_pane::wait_native_surface_frame(*s.surface, ticket, kHidePatience);
    if (hidden == native_pane::HideWaitResult::WorkerExited) return fail();
    bool redraw = false;
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped || s.state != NativeFrameState::FallingBack || s.generation != generation) return;
      if (hidden != native_pane::HideWaitResult::Hidden) {
        s.hide_request = s.generation;  // the next pass asks again at once
        return;
      }
      s.native_visible = false;
      s.claim.reset();
      s.presented_owner.reset();
      s.fallback_requested.reset();
      s.hand_over = {};
      if (s.pending) {
        count_submission(s);
        if (!s.stopped) s.state = NativeFrameState::Warming;
      } else {
        s.state = NativeFrameState::Portable;
      }
      wake(s);
      log::debug("velbrin-ui", "native fallback generation={} exact Hidden acknowledged; entering {}",
                 generation, native_frame_state_name(s.state));
      redraw = true;
    }
    if (redraw && s.redraw) s.redraw();
  }

  // False when the present is left to the worker to answer, `rendering` still held.
  bool render(const NativeFrameJob& job, std::uint64_t submitted, std::uint64_t sequence,
              std::optional<native_pane::SurfaceClaim> claim, bool elsewhere) {
    NativeFrameShared& s = *shared_;
    if (!claim) {
      claim = native_pane::claim_native_surface_frame(s.surface, job.owner);
      if (!claim) {
        const auto status = native_pane::native_surface_status(*s.surface).kind;
        if (status == native_pane::SurfaceStatus::Kind::Failed ||
            status == native_pane::SurfaceStatus::Kind::Stopped)
          fail();
        else
          not_shown(false, submitted);
        return true;
      }
    }
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped || s.submit_count != submitted || !drawing(s) || !s.pending ||
          s.pending->owner != job.owner)
        return true;
      s.presented_owner = job.owner;
      s.claim = claim;
    }
    const std::optional<native_pane::SurfacePlacement> rect = surface_rect(job.placement);
    if (!rect) {
      not_shown(false, submitted);
      return true;
    }
    // The pane is drawn as its screen is now: output that came after the draw prepared its picture
    // told only this worker (the terminal then asks for no redraw of its own), so the draw's
    // picture may be older than what the listener asked for. A blink on a screen unchanged since
    // has its picture already.
    const bool current = job.blink && job.screen_unchanged && job.screen_unchanged();
    std::shared_ptr<const gpu::TerminalPrimitive> picture =
        job.rebuild && !current ? job.rebuild() : job.picture;
    if (!picture) {
      not_shown(false, submitted);
      return true;
    }
    // The listener and the draw often ask for the same screen one after the other.
    if (shows(picture, job.placement, *claim)) {
      presented(job.owner, submitted, sequence);
      return true;
    }
    // Over the pane's last frame, drawn on this thread where the surface lets it: the surface's
    // thread is not woken, nor this one by its answer. A pass run here still waits on this thread
    // for the display server's replies the pass itself needs.
    const std::optional<native_pane::FrameTicket> ticket =
        native_pane::present_native_surface_frame(*claim, *rect, picture, picture->background, job.blink);
    if (!ticket) {
      not_shown(false, submitted);
      return true;
    }
    const AwaitedPresent awaited{*claim,    *ticket, std::move(picture), job.placement, job.owner,
                                 submitted, sequence};
    if (!elsewhere) {
      answered(awaited, native_pane::wait_native_surface_present(*claim, *ticket, kPresentPatience));
      return true;
    }
    // Left to the surface's own thread (its passes were busy, or it cannot draw here): the worker
    // waits for the answer, and the thread that told of the output goes back to reading it.
    const PresentWaitResult result = native_pane::wait_native_surface_present(*claim, *ticket, {});
    if (result != PresentWaitResult::NotPresented) {
      answered(awaited, result);
      return true;
    }
    std::lock_guard lock(s.mutex);
    s.awaited = awaited;
    wake(s);
    return false;
  }

  void answered(const AwaitedPresent& awaited, PresentWaitResult result) {
    NativeFrameShared& s = *shared_;
    switch (result) {
      case PresentWaitResult::Presented: {
        {
          std::lock_guard lock(s.mutex);
          s.shown = SurfaceShows{awaited.picture, awaited.placement, awaited.claim.claim_sequence};
        }
        return presented(awaited.owner, awaited.submitted, awaited.sequence);
      }
      case PresentWaitResult::Superseded:
        return not_shown(false, awaited.submitted);
      case PresentWaitResult::WorkerExited:
        return fail();
      case PresentWaitResult::NotPresented:
        return not_shown(true, awaited.submitted);
    }
  }

  bool shows(const std::shared_ptr<const gpu::TerminalPrimitive>& picture,
             const NativeFramePlacement& placement, const native_pane::SurfaceClaim& claim) {
    NativeFrameShared& s = *shared_;
    std::lock_guard lock(s.mutex);
    return s.shown && s.shown->picture == picture && same_place(s.shown->placement, placement) &&
           s.shown->claim_sequence == claim.claim_sequence;
  }

  void presented(std::uint64_t owner, std::uint64_t submitted, std::uint64_t sequence) {
    NativeFrameShared& s = *shared_;
    bool entered = false;
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped) return;
      s.native_visible = true;
      if (s.pending && s.pending->owner == owner && drawing(s)) {
        // The pending job keeps the draw's picture: its next submission of the same picture is
        // nothing new, as output since then re-renders through the listener.
        if (s.submit_count == submitted) s.rendered_sequence = sequence;
        entered = s.state != NativeFrameState::Exclusive;
        s.state = NativeFrameState::Exclusive;
      } else {
        enter_falling_back(s);
        wake(s);
      }
    }
    if (entered) {
      log::debug(
          "velbrin-ui",
          "native terminal frame owner={} generation={} exact Present acknowledged; entering Exclusive",
          owner, submitted);
      if (s.redraw) s.redraw();
    }
  }

  void not_shown(bool fall_back, std::uint64_t submitted) {
    NativeFrameShared& s = *shared_;
    bool redraw = false;
    {
      std::lock_guard lock(s.mutex);
      s.shown.reset();
      if (s.stopped) return;
      if (fall_back) s.native_visible = true;
      if (s.submit_count == submitted) {
        s.claim.reset();
        s.presented_owner.reset();
        if (s.native_visible) {
          enter_falling_back(s);
          wake(s);
          redraw = true;
        } else {
          s.state = NativeFrameState::Portable;
          s.rendered_sequence = s.frame_sequence;
        }
      } else if (s.native_visible) {
        enter_falling_back(s);
        wake(s);
        redraw = true;
      }
    }
    if (redraw && s.redraw) s.redraw();
  }

  void fail() {
    NativeFrameShared& s = *shared_;
    {
      std::lock_guard lock(s.mutex);
      s.shown.reset();
      s.stopped = true;
      s.state = NativeFrameState::Stopped;
      s.pending.reset();
      s.claim.reset();
      s.presented_owner.reset();
      s.hand_over = {};
      s.hide_request.reset();
      s.fallback_requested.reset();
      wake(s);
    }
    log::debug("velbrin-ui",
               "native terminal frame worker exited; stopping producer and requesting probe teardown");
    if (s.on_stop) s.on_stop();
  }

  std::shared_ptr<NativeFrameShared> shared_;
};

}  // namespace

std::string_view native_frame_state_name(NativeFrameState state) {
  switch (state) {
    case NativeFrameState::Portable:
      return "Portable";
    case NativeFrameState::Warming:
      return "Warming";
    case NativeFrameState::Exclusive:
      return "Exclusive";
    case NativeFrameState::FallingBack:
      return "FallingBack";
    case NativeFrameState::Stopped:
      return "Stopped";
  }
  return "Stopped";
}

NativeFrameWorker::~NativeFrameWorker() {
  stop_native_frame_worker(*shared);
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.workers.find(shared->owner);
    if (found != r.workers.end() && (found->second.expired() || found->second.lock().get() == this))
      r.workers.erase(found);
  }
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach();
  else
    thread.join();
}

std::shared_ptr<NativeFrameWorker> start_native_frame_worker(
    std::uint64_t owner, std::shared_ptr<native_pane::NativeTerminalSurface> surface,
    std::function<void()> redraw, std::function<void()> on_stop) {
  auto shared = std::make_shared<NativeFrameShared>();
  shared->surface = std::move(surface);
  shared->redraw = std::move(redraw);
  shared->on_stop = std::move(on_stop);
  shared->owner = owner;
  auto worker = std::make_shared<NativeFrameWorker>(shared);
  try {
    worker->thread = std::thread([shared] {
      pthread_setname_np(pthread_self(), "velbrin-native-");
      FrameLoop(shared).run();
    });
  } catch (const std::system_error&) {
    // Without a thread the pane simply stays with the portable renderer.
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.workers[owner] = worker;
  return worker;
}

NativeFrameState submit_native_frame(NativeFrameWorker& worker, NativeFrameJob job) {
  NativeFrameShared& s = *worker.shared;
  if (!job.placement.visible_rect) {
    withdraw_native_frame(worker);
    return native_frame_status(worker);
  }
  std::lock_guard lock(s.mutex);
  if (s.stopped) return NativeFrameState::Stopped;
  if (s.state == NativeFrameState::FallingBack) {
    s.pending = std::move(job);
    s.fallback_requested.reset();
    if (s.hand_over.status == 0) s.hand_over.status = 2;
    return s.state;
  }
  const std::optional<std::uint64_t> owner = current_owner(s);
  if (owner && *owner != job.owner && s.native_visible) {
    // The other owner's native content must be hidden first.
    s.pending = std::move(job);
    if (bump(s, s.submit_count)) enter_falling_back(s);
    wake(s);
    return s.state;
  }
  const bool unchanged = s.pending && s.pending->owner == job.owner && s.pending->picture == job.picture &&
                         same_place(s.pending->placement, job.placement);
  if (!unchanged && present_blink_at_once(s, job)) return s.state;
  s.pending = std::move(job);
  if (unchanged && s.state != NativeFrameState::Portable) return s.state;
  count_submission(s);
  if (s.stopped) return NativeFrameState::Stopped;
  if (s.state != NativeFrameState::Exclusive) s.state = NativeFrameState::Warming;
  wake(s);
  return s.state;
}

void withdraw_native_frame(NativeFrameWorker& worker) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped || !current_owner(s)) return;
  s.pending.reset();
  enter_falling_back(s);
  wake(s);
}

void request_native_fallback(NativeFrameWorker& worker) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped || !(s.pending || s.presented_owner || s.native_visible)) return;
  s.pending.reset();
  enter_falling_back(s);
  s.fallback_requested = s.generation;
  if (s.portable_serial) s.hand_over = {s.generation, *s.portable_serial, 0};
  wake(s);
}

NativeFrameState native_frame_status(NativeFrameWorker& worker) {
  std::lock_guard lock(worker.shared->mutex);
  return worker.shared->state;
}

bool render_native_frame_now(NativeFrameWorker& worker, std::uint64_t owner) {
  NativeFrameShared& s = *worker.shared;
  std::unique_lock lock(s.mutex);
  if (s.stopped || s.state != NativeFrameState::Exclusive || !s.pending || s.pending->owner != owner ||
      s.hide_request)
    return false;
  // A render owed that has not begun reads the screen after this call; one begun may not.
  if (s.frame_sequence == s.taken_sequence && !bump(s, s.frame_sequence)) return false;
  // As a fresh submission's: not held back for the pacing of output's. Never a blink's own
  // picture, which shows the view as it was at the tick.
  s.immediate_through = s.frame_sequence;
  s.pending->blink = false;
  if (!FrameLoop(worker.shared).settle_here(lock)) wake(s);
  return true;
}

HideBarrier wait_native_hide_barrier(NativeFrameWorker& worker, std::chrono::nanoseconds timeout) {
  NativeFrameShared& s = *worker.shared;
  std::unique_lock lock(s.mutex);
  const std::uint64_t generation = s.generation;
  const auto settled = [&] {
    return s.stopped || s.state != NativeFrameState::FallingBack || s.generation != generation;
  };
  s.wake.wait_for(lock, timeout, settled);
  if (s.stopped) return HideBarrier::Stopped;
  return settled() ? HideBarrier::HandedOver : HideBarrier::TimedOut;
}

void stop_native_frame_worker(NativeFrameShared& s) {
  std::lock_guard lock(s.mutex);
  if (s.stopped) return;
  s.stopped = true;
  s.state = NativeFrameState::Stopped;
  s.pending.reset();
  s.claim.reset();
  wake(s);
}

std::function<bool()> native_frame_listener(const std::shared_ptr<NativeFrameWorker>& worker,
                                            std::uint64_t owner) {
  return [weak = std::weak_ptr<NativeFrameWorker>(worker), owner] {
    const std::shared_ptr<NativeFrameWorker> held = weak.lock();
    if (!held) return false;
    NativeFrameShared& s = *held->shared;
    std::unique_lock lock(s.mutex);
    if (!s.stopped && s.pending && s.pending->owner == owner && drawing(s)) {
      // A re-render already owed shows this output too when it runs: only the first output
      // since the last render wakes the worker.
      const bool owed = s.frame_sequence != s.rendered_sequence;
      if (bump(s, s.frame_sequence) && !owed) {
        if (FrameLoop(held->shared).render_here(lock))
          lock.lock();
        else
          wake(s);
      }
    }
    return s.state == NativeFrameState::Exclusive;
  };
}

void report_portable_frame(std::uint64_t owner, std::uint8_t kind, std::uint64_t serial) {
  const std::shared_ptr<NativeFrameWorker> worker = registered(owner);
  if (!worker) return;
  NativeFrameShared& s = *worker->shared;
  std::lock_guard lock(s.mutex);
  if (kind != 1) {
    s.portable_serial = serial;
    if (s.hand_over.status != 2 && s.hand_over.serial != serial) s.hand_over.status = 2;
    if (s.state == NativeFrameState::FallingBack && s.fallback_requested == s.generation)
      s.hand_over = {s.generation, serial, 0};
    return;
  }
  if (s.state == NativeFrameState::FallingBack && s.hand_over.status != 2 &&
      s.hand_over.generation == s.generation && s.hand_over.serial == serial) {
    s.hide_request = s.generation;
    log::debug("velbrin-ui",
               "portable fallback generation={} exact Present serial={} acknowledged; requesting native hide",
               s.generation, serial);
    wake(s);
  }
  if (s.portable_serial == serial) s.portable_serial.reset();
}

void record_portable_frame_presented(NativeFrameWorker& worker, bool presented, std::uint64_t generation) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (presented && s.generation == generation && s.state == NativeFrameState::FallingBack &&
      s.portable_serial)
    s.hand_over = {generation, *s.portable_serial, 1};
}

}  // namespace velbrin::native_frame
