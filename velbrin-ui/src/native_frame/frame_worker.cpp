#include "native_frame/frame_worker.h"

#include <pthread.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/log.h"
#include "native_frame/scale_rect.h"

namespace velbrin::native_frame {
namespace {

using Clock = std::chrono::steady_clock;
using native_pane::PresentWaitResult;
using native_pane::SurfaceLayer;
using native_pane::SurfacePlacement;
using Picture = std::shared_ptr<const gpu::TerminalPrimitive>;

constexpr auto kListenerInterval = std::chrono::nanoseconds(33'334'000);
constexpr auto kPresentPatience = std::chrono::milliseconds(750);
constexpr auto kHidePatience = std::chrono::seconds(1);
constexpr std::uint64_t kCounterMax = std::numeric_limits<std::uint64_t>::max();

// The process's workers by owner; the portable renderer's hook finds a window's worker here.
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
    return false;
  }
  ++counter;
  return true;
}

bool drawing(const FrameMember& m) {
  return m.state == NativeFrameState::Warming || m.state == NativeFrameState::Exclusive;
}

FrameMember* member_of(NativeFrameShared& s, std::uint64_t pane) {
  const auto found = s.members.find(pane);
  return found == s.members.end() ? nullptr : &found->second;
}

void enter_falling_back(NativeFrameShared& s, FrameMember& m) {
  if (m.state == NativeFrameState::FallingBack) return;
  if (!bump(s, m.generation)) return;
  m.state = NativeFrameState::FallingBack;
  m.hand_over.status = 2;
  m.fallback_requested.reset();
  // Nothing of the pane can be on screen: it can leave at once.
  if (!m.native_visible) m.leaving = true;
}

// Counts a fresh submission or a pane that is to be shown natively again.
void count_submission(NativeFrameShared& s, FrameMember& m) {
  if (!bump(s, m.submit_count) || !bump(s, m.frame_sequence)) return;
  m.immediate_through = m.frame_sequence;
}

void fall_back(NativeFrameShared& s, FrameMember& m, bool with_report) {
  m.pending.reset();
  enter_falling_back(s, m);
  if (!with_report) return;
  m.fallback_requested = m.generation;
  if (m.portable_serial) m.hand_over = {m.generation, *m.portable_serial, 0};
}

// The pane's picture is off the surface: it is the portable renderer's, or shown anew.
void finish_leaving(NativeFrameShared& s, FrameMember& m) {
  m.native_visible = false;
  m.leaving = false;
  m.shown.reset();
  m.fallback_requested.reset();
  m.hand_over = {};
  if (m.pending) {
    count_submission(s, m);
    if (!s.stopped) m.state = NativeFrameState::Warming;
  } else {
    m.state = NativeFrameState::Portable;
  }
}

bool wants_render(const FrameMember& m) {
  return drawing(m) && m.pending && (m.frame_sequence != m.rendered_sequence || !m.shown);
}

// Shown by the surface and to stay there: a pane up to date, or one waiting for its hand-over.
bool stays_shown(const FrameMember& m) {
  return !m.leaving && m.native_visible && m.shown &&
         (drawing(m) || m.state == NativeFrameState::FallingBack);
}

// Work for the loop: a pane to draw or to take off the surface, or a claim nothing shows under.
bool has_work(const NativeFrameShared& s) {
  bool held = false;
  for (const auto& [pane, m] : s.members) {
    if (m.leaving || wants_render(m)) return true;
    held = held || m.native_visible || (drawing(m) && m.pending);
  }
  return s.claim && !held;
}

// Re-renders after output are paced among themselves: a fresh submission (the cursor shown again
// as a key is typed) or a pane coming or going does not wait behind them.
bool only_output(const NativeFrameShared& s) {
  bool rerender = false;
  for (const auto& [pane, m] : s.members) {
    if (m.leaving) return false;
    if (!wants_render(m)) continue;
    if (m.rendered_sequence < m.immediate_through || !m.shown) return false;
    rerender = true;
  }
  return rerender;
}

// Only a rectangle wholly on the surface is drawn.
std::optional<SurfacePlacement> surface_rect(const NativeFramePlacement& placement) {
  if (!placement.visible_rect) return std::nullopt;
  const FrameRect& logical = *placement.visible_rect;
  const std::optional<PixelRect> rect =
      scale_rect_to_pixels(logical.x, logical.y, logical.width, logical.height, placement.scale);
  if (!rect) return std::nullopt;
  const std::uint64_t right = std::uint64_t{rect->left} + rect->width;
  const std::uint64_t bottom = std::uint64_t{rect->top} + rect->height;
  if (right > placement.surface_size[0] || bottom > placement.surface_size[1]) return std::nullopt;
  return SurfacePlacement{rect->left, rect->top, rect->width, rect->height};
}

// One pane in a frame being made.
struct Entry {
  std::uint64_t pane = 0;
  std::optional<NativeFrameJob> job;  // none: the picture the surface shows stays
  std::uint64_t submitted = 0;
  std::uint64_t sequence = 0;
  Picture picture;
  SurfacePlacement rect;
  bool placed = false;  // in the frame
  // The picture the surface shows of the pane: it stays there when the new one cannot be drawn.
  Picture previous;
  SurfacePlacement previous_rect;
};

struct Plan {
  std::vector<Entry> entries;
  std::vector<std::uint64_t> leaving;
  std::optional<native_pane::SurfaceClaim> claim;
  SurfacePlacement window;  // the window's client area
  bool visible = false;     // something may be on the surface
};

Plan plan_frame(const NativeFrameShared& s) {
  Plan plan;
  plan.claim = s.claim;
  plan.window = {0, 0, s.surface_size[0], s.surface_size[1]};
  for (const auto& [pane, m] : s.members) {
    plan.visible = plan.visible || m.native_visible;
    if (m.leaving) {
      plan.leaving.push_back(pane);
    } else if (wants_render(m)) {
      Entry entry{pane, *m.pending, m.submit_count, m.frame_sequence};
      if (stays_shown(m)) {
        entry.previous = m.shown;
        entry.previous_rect = m.shown_rect;
      }
      plan.entries.push_back(std::move(entry));
    } else if (stays_shown(m)) {
      plan.entries.push_back({pane, std::nullopt, 0, 0, m.shown, m.shown_rect});
    }
  }
  return plan;
}

class FrameLoop {
 public:
  explicit FrameLoop(std::shared_ptr<NativeFrameShared> shared) : shared_(std::move(shared)) {}

  void run() {
    while (pass()) {
    }
  }

 private:
  // One turn of the loop; false once stopped.
  bool pass() {
    NativeFrameShared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.stopped) return false;
    if (!has_work(s)) {
      const std::uint64_t seen = s.wake_word;
      s.wake.wait(lock, [&] { return s.wake_word != seen; });
      return true;
    }
    const bool paced = only_output(s);
    if (paced && last_rerender_) {
      const auto due = *last_rerender_ + kListenerInterval;
      if (Clock::now() < due) {
        const std::uint64_t seen = s.wake_word;
        s.wake.wait_until(lock, due, [&] { return s.wake_word != seen; });
        return true;
      }
    }
    Plan plan = plan_frame(s);
    lock.unlock();
    if (paced) last_rerender_ = Clock::now();
    make_frame(plan);
    return true;
  }

  void make_frame(Plan& plan) {
    std::vector<SurfaceLayer> layers;
    for (Entry& entry : plan.entries) {
      if (entry.job) {
        // The pane is drawn as its screen is now: output that came after the draw prepared its
        // picture told only this worker (the terminal then asks for no redraw of its own), so the
        // draw's picture may be older than what the listener asked for.
        const std::optional<SurfacePlacement> rect = surface_rect(entry.job->placement);
        if (rect) entry.picture = entry.job->rebuild ? entry.job->rebuild() : entry.job->picture;
        if (!entry.picture) {
          // Not drawn: the pane goes back to the portable renderer, by a hand-over when shown.
          if (entry.previous) layers.push_back({entry.previous, entry.previous_rect});
          continue;
        }
        entry.rect = *rect;
      }
      entry.placed = true;
      layers.push_back({entry.picture, entry.rect});
    }
    if (layers.empty()) return let_go(plan);
    NativeFrameShared& s = *shared_;
    std::optional<native_pane::SurfaceClaim> claim = plan.claim;
    if (!claim) {
      claim = native_pane::claim_native_surface_frame(s.surface, s.owner);
      if (!claim) {
        const auto status = native_pane::native_surface_status(*s.surface).kind;
        if (status == native_pane::SurfaceStatus::Kind::Failed ||
            status == native_pane::SurfaceStatus::Kind::Stopped)
          return fail();
        return not_shown(plan, false);
      }
      std::lock_guard lock(s.mutex);
      if (s.stopped) return;
      s.claim = claim;
    }
    // The listener and the draw often ask for the same screens one after the other.
    if (shown_ && shown_->claim_sequence == claim->claim_sequence && same_layers(shown_->layers, layers))
      return presented(plan);
    const std::optional<native_pane::FrameTicket> ticket =
        native_pane::submit_native_surface_frame(*claim, plan.window, layers);
    if (!ticket) return not_shown(plan, false);
    switch (native_pane::wait_native_surface_present(*claim, *ticket, kPresentPatience)) {
      case PresentWaitResult::Presented:
        shown_ = Shown{std::move(layers), claim->claim_sequence};
        return presented(plan);
      case PresentWaitResult::Superseded:
        return not_shown(plan, false);
      case PresentWaitResult::WorkerExited:
        return fail();
      case PresentWaitResult::NotPresented:
        return not_shown(plan, true);
    }
  }

  static bool same_layers(const std::vector<SurfaceLayer>& a, const std::vector<SurfaceLayer>& b) {
    return std::ranges::equal(a, b, [](const SurfaceLayer& x, const SurfaceLayer& y) {
      return x.picture == y.picture && x.rect == y.rect;
    });
  }

  // No pane is left on the surface: it hides, and the panes that were leaving have left.
  void let_go(const Plan& plan) {
    NativeFrameShared& s = *shared_;
    shown_.reset();
    if (plan.claim || plan.visible) {
      const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*s.surface);
      const native_pane::HideWaitResult hidden =
          native_pane::wait_native_surface_frame(*s.surface, ticket, kHidePatience);
      if (hidden == native_pane::HideWaitResult::WorkerExited) return fail();
      // Not yet hidden: the panes stay as they are and the next pass asks again.
      if (hidden != native_pane::HideWaitResult::Hidden) return;
    }
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped) return;
      s.claim.reset();
      for (auto& [pane, m] : s.members) {
        if (m.leaving) {
          finish_leaving(s, m);
          log::debug("velbrin-ui", "native surface hidden; pane {} entering {}", pane,
                     native_frame_state_name(m.state));
        } else {
          m.native_visible = false;
          m.shown.reset();
        }
      }
      unplaced(plan);
      wake(s);
    }
    if (s.redraw) s.redraw();
  }

  void presented(const Plan& plan) {
    NativeFrameShared& s = *shared_;
    bool changed = false;
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped) return;
      for (const Entry& entry : plan.entries) {
        FrameMember* m = member_of(s, entry.pane);
        if (m == nullptr || !entry.placed) continue;
        m->native_visible = true;
        m->shown = entry.picture;
        m->shown_rect = entry.rect;
        if (!entry.job) continue;
        if (m->pending && drawing(*m)) {
          // The pending job keeps the draw's picture: its next submission of the same picture is
          // nothing new, as output since then re-renders through the listener.
          if (m->submit_count == entry.submitted) m->rendered_sequence = entry.sequence;
          if (m->state != NativeFrameState::Exclusive) {
            m->state = NativeFrameState::Exclusive;
            changed = true;
            log::debug("velbrin-ui",
                       "native terminal frame pane={} exact Present acknowledged; entering Exclusive",
                       entry.pane);
          }
        } else {
          // Withdrawn while it was drawn: it is on screen now and leaves by a hand-over.
          enter_falling_back(s, *m);
        }
      }
      for (const std::uint64_t pane : plan.leaving) {
        FrameMember* m = member_of(s, pane);
        if (m == nullptr || !m->leaving) continue;
        finish_leaving(s, *m);
        changed = true;
      }
      changed = unplaced(plan) || changed;
      wake(s);
    }
    if (changed && s.redraw) s.redraw();
  }

  // Under the lock: the panes that were to be drawn but could not be placed go back to the
  // portable renderer. True when one did.
  bool unplaced(const Plan& plan) {
    NativeFrameShared& s = *shared_;
    bool any = false;
    for (const Entry& entry : plan.entries) {
      if (entry.placed || !entry.job) continue;
      FrameMember* m = member_of(s, entry.pane);
      if (m == nullptr || m->submit_count != entry.submitted) continue;
      if (m->native_visible) {
        enter_falling_back(s, *m);
      } else {
        m->state = NativeFrameState::Portable;
        m->rendered_sequence = m->frame_sequence;
      }
      any = true;
    }
    return any;
  }

  // The frame did not reach the screen: every pane it held goes back to the portable renderer,
  // through a hand-over when its picture may be on screen (`fall_back`: the frame itself may be).
  void not_shown(const Plan& plan, bool fall_back) {
    shown_.reset();
    NativeFrameShared& s = *shared_;
    {
      std::lock_guard lock(s.mutex);
      if (s.stopped) return;
      s.claim.reset();
      for (const Entry& entry : plan.entries) {
        FrameMember* m = member_of(s, entry.pane);
        if (m == nullptr) continue;
        if (fall_back && entry.placed) m->native_visible = true;
        if (m->native_visible) {
          enter_falling_back(s, *m);
        } else if (!entry.job || m->submit_count == entry.submitted) {
          m->state = NativeFrameState::Portable;
          m->rendered_sequence = m->frame_sequence;
        }
      }
      wake(s);
    }
    if (s.redraw) s.redraw();
  }

  void fail() {
    shown_.reset();
    NativeFrameShared& s = *shared_;
    {
      std::lock_guard lock(s.mutex);
      s.stopped = true;
      s.members.clear();
      s.claim.reset();
      wake(s);
    }
    log::debug("velbrin-ui",
               "native terminal frame worker exited; stopping producer and requesting probe teardown");
    if (s.on_stop) s.on_stop();
  }

  std::shared_ptr<NativeFrameShared> shared_;
  std::optional<Clock::time_point> last_rerender_;  // the start of the last render after output
  // What the surface shows under the claim: the same pictures at the same places again present
  // nothing.
  struct Shown {
    std::vector<SurfaceLayer> layers;
    std::uint64_t claim_sequence = 0;
  };
  std::optional<Shown> shown_;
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
    // Without a thread the panes simply stay with the portable renderer.
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.workers[owner] = worker;
  return worker;
}

NativeFrameState submit_native_frame(NativeFrameWorker& worker, NativeFrameJob job) {
  NativeFrameShared& s = *worker.shared;
  const std::uint64_t pane = job.owner;
  if (!job.placement.visible_rect) {
    withdraw_native_frame(worker, pane);
    return native_frame_status(worker, pane);
  }
  std::lock_guard lock(s.mutex);
  if (s.stopped) return NativeFrameState::Stopped;
  s.surface_size = job.placement.surface_size;
  FrameMember& m = s.members[pane];
  if (m.state == NativeFrameState::FallingBack) {
    m.pending = std::move(job);
    m.fallback_requested.reset();
    if (m.hand_over.status == 0) m.hand_over.status = 2;
    return m.state;
  }
  const bool unchanged =
      m.pending && m.pending->picture == job.picture && m.pending->placement == job.placement;
  m.pending = std::move(job);
  if (unchanged && m.state != NativeFrameState::Portable) return m.state;
  count_submission(s, m);
  if (s.stopped) return NativeFrameState::Stopped;
  if (m.state != NativeFrameState::Exclusive) m.state = NativeFrameState::Warming;
  wake(s);
  return m.state;
}

void withdraw_native_frame(NativeFrameWorker& worker, std::uint64_t pane) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  FrameMember* m = member_of(s, pane);
  if (s.stopped || m == nullptr || !(m->pending || m->native_visible)) return;
  fall_back(s, *m, false);
  wake(s);
}

void request_native_fallback(NativeFrameWorker& worker, std::uint64_t pane) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  FrameMember* m = member_of(s, pane);
  if (s.stopped || m == nullptr || !(m->pending || m->native_visible)) return;
  fall_back(s, *m, true);
  wake(s);
}

void request_native_fallback(NativeFrameWorker& worker) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped) return;
  for (auto& [pane, m] : s.members)
    if (m.pending || m.native_visible) fall_back(s, m, true);
  wake(s);
}

NativeFrameState native_frame_status(NativeFrameWorker& worker, std::uint64_t pane) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped) return NativeFrameState::Stopped;
  const FrameMember* m = member_of(s, pane);
  return m == nullptr ? NativeFrameState::Portable : m->state;
}

NativeFrameState native_frame_status(NativeFrameWorker& worker) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped) return NativeFrameState::Stopped;
  constexpr NativeFrameState kOrder[] = {NativeFrameState::FallingBack, NativeFrameState::Exclusive,
                                         NativeFrameState::Warming};
  for (const NativeFrameState state : kOrder) {
    if (std::ranges::any_of(s.members, [&](const auto& entry) { return entry.second.state == state; }))
      return state;
  }
  return NativeFrameState::Portable;
}

HideBarrier wait_native_hide_barrier(NativeFrameWorker& worker, std::chrono::nanoseconds timeout) {
  NativeFrameShared& s = *worker.shared;
  std::unique_lock lock(s.mutex);
  const auto settled = [&] {
    return s.stopped || std::ranges::none_of(s.members, [](const auto& entry) {
             return entry.second.state == NativeFrameState::FallingBack;
           });
  };
  s.wake.wait_for(lock, timeout, settled);
  if (s.stopped) return HideBarrier::Stopped;
  return settled() ? HideBarrier::HandedOver : HideBarrier::TimedOut;
}

void stop_native_frame_worker(NativeFrameShared& s) {
  std::lock_guard lock(s.mutex);
  if (s.stopped) return;
  s.stopped = true;
  for (auto& [pane, m] : s.members) m.pending.reset();
  s.claim.reset();
  wake(s);
}

std::function<bool()> native_frame_listener(const std::shared_ptr<NativeFrameWorker>& worker,
                                            std::uint64_t pane) {
  return [weak = std::weak_ptr<NativeFrameWorker>(worker), pane] {
    const std::shared_ptr<NativeFrameWorker> held = weak.lock();
    if (!held) return false;
    NativeFrameShared& s = *held->shared;
    std::lock_guard lock(s.mutex);
    FrameMember* m = member_of(s, pane);
    if (s.stopped || m == nullptr) return false;
    if (m->pending && drawing(*m) && bump(s, m->frame_sequence)) wake(s);
    return m->state == NativeFrameState::Exclusive;
  };
}

void report_portable_frame(std::uint64_t owner, std::uint64_t pane, std::uint8_t kind, std::uint64_t serial) {
  const std::shared_ptr<NativeFrameWorker> worker = registered(owner);
  if (!worker) return;
  NativeFrameShared& s = *worker->shared;
  std::lock_guard lock(s.mutex);
  if (s.stopped) return;
  FrameMember& m = s.members[pane];
  if (kind != 1) {
    m.portable_serial = serial;
    if (m.hand_over.status != 2 && m.hand_over.serial != serial) m.hand_over.status = 2;
    if (m.state == NativeFrameState::FallingBack && m.fallback_requested == m.generation)
      m.hand_over = {m.generation, serial, 0};
    return;
  }
  if (m.state == NativeFrameState::FallingBack && m.hand_over.status != 2 &&
      m.hand_over.generation == m.generation && m.hand_over.serial == serial) {
    m.leaving = true;
    log::debug("velbrin-ui",
               "portable fallback pane={} generation={} exact Present serial={} acknowledged; leaving the "
               "native surface",
               pane, m.generation, serial);
    wake(s);
  }
  if (m.portable_serial == serial) m.portable_serial.reset();
}

void record_portable_frame_presented(NativeFrameWorker& worker, std::uint64_t pane, bool presented,
                                     std::uint64_t generation) {
  NativeFrameShared& s = *worker.shared;
  std::lock_guard lock(s.mutex);
  FrameMember* m = member_of(s, pane);
  if (m == nullptr) return;
  if (presented && m->generation == generation && m->state == NativeFrameState::FallingBack &&
      m->portable_serial)
    m->hand_over = {generation, *m->portable_serial, 1};
}

}  // namespace velbrin::native_frame
