/*
 * Coordinates the owners of a native surface with its worker through one mutex-guarded state. An
 * owner claims the surface, posts frames or placements under that claim and waits on tickets; the
 * worker's acknowledgements name the generation they answer. The generation moves on when the
 * surface is shown, hidden or moved, the claim sequence when ownership changes, and two counters
 * tell produced from consumed frames, so stale tickets and answers are recognised by comparing
 * numbers. Nothing here reopens a closed signal, and joining the worker closes it first.
 */
#include "native_pane/surface_signal.h"

#include <limits>
#include <utility>

namespace velbrin::native_pane {
namespace {

constexpr std::uint64_t kCounterMax = std::numeric_limits<std::uint64_t>::max();

// Relies on the enum's order: `Stopped` and whatever follows it count as ended.
bool worker_ended(const SignalState& s) { return s.worker_state >= WorkerState::Stopped; }

// A counter at its maximum closes the signal instead of wrapping.
void close_exhausted(SignalState& s) {
  s.claimed = false;
  s.claim_owner.reset();
  s.visible = false;
  s.closed = true;
  // A generation already at the maximum stays there; otherwise the step ends waits that hold the
  // old one.
  if (s.generation != kCounterMax) ++s.generation;
}

// False means the signal was just closed and its claim dropped, so a caller that goes on must look
// at `closed`.
bool advance(SignalState& s, std::uint64_t& counter) {
  if (counter == kCounterMax) {
    close_exhausted(s);
    return false;
  }
  ++counter;
  return true;
}

// Shows the surface at `placement`, or asks again for a rectangle the worker skipped.
bool apply_placement(SignalState& s, SurfacePlacement placement) {
  if (s.placement == placement && s.visible) {
    // The same visible rectangle needs nothing new, unless the worker skipped it: a fresh
    // generation then makes it a new request.
    if (!s.represent_needed) return false;
    s.represent_needed = false;
    advance(s, s.generation);
    return true;
  }
  s.placement = placement;
  s.visible = true;
  s.represent_needed = false;
  advance(s, s.generation);
  return true;
}

// Call with the mutex held. The sequence test turns away a claim handed out before the latest
// change of owner.
bool claim_holds(const SignalState& s, std::uint64_t claim_sequence) {
  return !s.closed && !worker_ended(s) && s.claimed && s.claim_sequence == claim_sequence;
}

template <class Predicate>
void wait_for(NativeSurfaceSignal& signal, std::unique_lock<std::mutex>& lock, Timeout timeout,
              Predicate done) {
  // The deadline is fixed once, so repeated wakes do not extend it. Returning says nothing of the
  // outcome: callers look at the state again under the same lock.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  signal.changed.wait_until(lock, deadline, [&] { return done(signal.state); });
}

// The frame becomes the newest. The worker is told of it with `tell_worker`, and of a change that
// brought no frame.
std::optional<FrameTicket> post_frame(const SurfaceClaim& claim, SurfacePlacement placement,
                                      std::shared_ptr<const gpu::TerminalPrimitive> picture,
                                      std::array<float, 4> clear, bool blink, bool tell_worker) {
  NativeTerminalSurface& surface = *claim.surface;
  if (surface.content != SurfaceContent::Terminal) return std::nullopt;
  NativeSurfaceSignal& signal = *surface.signal;
  std::optional<FrameTicket> ticket;
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    if (!claim_holds(s, claim.claim_sequence)) return std::nullopt;
    apply_placement(s, placement);
    // Either the generation in `apply_placement` or the frame count may run out here; both close
    // the signal and leave no ticket.
    if (s.closed || !advance(s, s.frames_produced)) {
      ticket.reset();
    } else {
      auto frame = std::make_shared<NativeSurfaceFrame>();
      frame->picture = std::move(picture);
      frame->clear = clear;
      frame->frame_sequence = s.frames_produced;
      frame->claim_sequence = s.claim_sequence;
      frame->blink = blink;
      // Replaces an older frame even if it was not shown yet, so consumed sequences may jump, as
      // from 4 to 6.
      s.latest_frame = std::move(frame);
      ticket = FrameTicket{s.generation, s.frames_produced, s.claim_sequence};
    }
  }
  signal.changed.notify_all();
  // Without a ticket the signal has closed, which the worker must learn even when the caller meant
  // to draw the frame itself.
  if (tell_worker || !ticket) signal.work.notify_all();
  return ticket;
}

}  // namespace

std::string_view hide_wait_name(HideWaitResult result) {
  switch (result) {
    case HideWaitResult::Pending:
      return "Pending";
    case HideWaitResult::Hidden:
      return "Hidden";
    case HideWaitResult::Superseded:
      return "Superseded";
    case HideWaitResult::WorkerExited:
      return "WorkerExited";
  }
  return "Pending";
}

std::string_view present_wait_name(PresentWaitResult result) {
  switch (result) {
    case PresentWaitResult::NotPresented:
      return "NotPresented";
    case PresentWaitResult::Presented:
      return "Presented";
    case PresentWaitResult::Superseded:
      return "Superseded";
    case PresentWaitResult::WorkerExited:
      return "WorkerExited";
  }
  return "NotPresented";
}

std::string_view visible_wait_name(VisibleWaitResult result) {
  switch (result) {
    case VisibleWaitResult::NotRequested:
      return "NotRequested";
    case VisibleWaitResult::Visible:
      return "Visible";
    case VisibleWaitResult::Superseded:
      return "Superseded";
    case VisibleWaitResult::WorkerExited:
      return "WorkerExited";
    case VisibleWaitResult::TimedOut:
      return "TimedOut";
  }
  return "TimedOut";
}

bool NativeSurfaceSignal::generation_current(std::uint64_t generation) {
  std::lock_guard lock(mutex);
  return !state.closed && state.generation == generation;
}

// `frame_generation` is matched against the claim sequence. The generation alone is not enough, as
// a new claim on a hidden surface leaves it unchanged.
bool native_surface_frame_is_current(const NativeSurfaceSignal& signal, std::uint64_t request_generation,
                                     std::uint64_t frame_generation) {
  std::lock_guard lock(signal.mutex);
  const SignalState& s = signal.state;
  return !s.closed && s.claimed && s.generation == request_generation && s.claim_sequence == frame_generation;
}

bool NativeSurfaceSignal::acknowledge_generation(std::uint64_t generation, bool shown) {
  {
    std::lock_guard lock(mutex);
    // A late answer to an outdated request is refused, so it cannot pass for the state now asked
    // for.
    if (state.closed || state.generation != generation) return false;
    state.acknowledged_generation = generation;
    state.acknowledged_shown = shown;
    // A hide reported while the surface should be visible keeps the pending request for another
    // presentation.
    if (shown || !state.visible) state.represent_needed = false;
  }
  changed.notify_all();
  return true;
}

bool NativeSurfaceSignal::acknowledge_skipped(std::uint64_t generation, const NativeSurfaceFrame* frame) {
  {
    std::lock_guard lock(mutex);
    SignalState& s = state;
    if (s.closed || !s.visible || s.generation != generation) return false;
    if (frame) {
      if (!s.claimed || frame->claim_sequence != s.claim_sequence ||
          frame->frame_sequence <= s.frames_consumed || frame->frame_sequence > s.frames_produced)
        return false;
    } else if (s.frames_consumed != s.frames_produced) {
      return false;
    }
    s.acknowledged_generation = generation;
    s.acknowledged_shown = false;
    if (frame) s.frames_consumed = frame->frame_sequence;
    // With 4 consumed and 6 produced, skipping 5 leaves this false because 6 is still to come;
    // skipping 6 sets it, and the next post at the same placement then gets a new generation.
    s.represent_needed = s.frames_consumed == s.frames_produced;
  }
  changed.notify_all();
  return true;
}

bool NativeSurfaceSignal::acknowledge_present(std::uint64_t generation, const NativeSurfaceFrame* frame) {
  if (!frame) return acknowledge_generation(generation, true);
  {
    std::lock_guard lock(mutex);
    SignalState& s = state;
    if (s.closed || !s.claimed || s.generation != generation || s.claim_sequence != frame->claim_sequence ||
        frame->frame_sequence <= s.frames_consumed || frame->frame_sequence > s.frames_produced)
      return false;
    s.acknowledged_generation = generation;
    s.acknowledged_shown = true;
    // A newer frame may already be waiting: presenting 5 when 6 is produced consumes only up to 5,
    // and a wait on 6 goes on.
    s.frames_consumed = frame->frame_sequence;
    s.represent_needed = false;
  }
  changed.notify_all();
  return true;
}

void NativeSurfaceSignal::set_worker_state(WorkerState worker_state) {
  {
    std::lock_guard lock(mutex);
    state.worker_state = worker_state;
  }
  // The timed waits must be woken here, since each of them ends when the worker does.
  changed.notify_all();
}

SurfaceStatus StatusCell::get() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void StatusCell::set(SurfaceStatus status) {
  std::lock_guard lock(mutex_);
  status_ = std::move(status);
}

NativeTerminalSurface::NativeTerminalSurface(SurfaceContent content) : content(content) {}

// The members go only after the worker was joined, or detached when this runs on the worker
// itself.
NativeTerminalSurface::~NativeTerminalSurface() { join_native_surface_worker(*this); }

std::optional<SurfaceClaim> claim_native_surface_frame(const std::shared_ptr<NativeTerminalSurface>& surface,
                                                       std::uint64_t owner) {
  NativeSurfaceSignal& signal = *surface->signal;
  std::optional<SurfaceClaim> claim;
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    if (s.closed || worker_ended(s)) return std::nullopt;
    // Claiming again as the same owner gives back the current claim, with its frames and
    // visibility untouched.
    if (s.claimed && s.claim_owner == owner) return SurfaceClaim{surface, s.claim_sequence};
    if (advance(s, s.claim_sequence)) {
      s.claimed = true;
      s.claim_owner = owner;
      s.represent_needed = false;
      s.frames_consumed = s.frames_produced;  // unshown frames are dropped
      // The former owner's picture is hidden, so nothing shows until the new owner posts or
      // places.
      if (s.visible) {
        s.visible = false;
        advance(s, s.generation);
      }
      if (!s.closed) claim = SurfaceClaim{surface, s.claim_sequence};
    }
  }
  signal.tell_all();
  return claim;
}

// Needs no claim. With nothing claimed or visible it changes nothing, and its ticket describes a
// state that may already be acknowledged as hidden.
ReleaseTicket release_native_surface_frame(NativeTerminalSurface& surface) {
  NativeSurfaceSignal& signal = *surface.signal;
  ReleaseTicket ticket;
  bool changed = false;
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    if (s.claimed) {
      s.claimed = false;
      s.claim_owner.reset();
      s.represent_needed = false;
      s.frames_consumed = s.frames_produced;
      // Outdates the claim just dropped, so its holder can no longer post, place or hide.
      advance(s, s.claim_sequence);
      changed = true;
    }
    if (s.visible) {
      s.visible = false;
      advance(s, s.generation);
      changed = true;
    }
    // Read under the same lock as the changes: a surface visible at generation 7 gives a ticket
    // for 8, the generation whose hide is waited for.
    ticket = {s.generation, s.claim_sequence};
  }
  if (changed) signal.tell_all();
  return ticket;
}

HideWaitResult wait_native_surface_frame(NativeTerminalSurface& surface, ReleaseTicket ticket,
                                         Timeout timeout) {
  NativeSurfaceSignal& signal = *surface.signal;
  std::unique_lock lock(signal.mutex);
  const auto hidden = [&](const SignalState& s) {
    return s.acknowledged_generation == ticket.generation && !s.acknowledged_shown;
  };
  wait_for(signal, lock, timeout, [&](const SignalState& s) {
    return s.generation != ticket.generation || s.claim_sequence != ticket.claim_sequence || s.claimed ||
           s.visible || hidden(s) || worker_ended(s);
  });
  const SignalState& s = signal.state;
  // A new claim voids the ticket even if the hide went through, so this comes first. The hide is
  // tested before the worker's end, so a worker that hid the surface and then stopped still counts
  // as `Hidden`.
  if (s.generation != ticket.generation || s.claim_sequence != ticket.claim_sequence || s.claimed ||
      s.visible)
    return HideWaitResult::Superseded;
  if (hidden(s)) return HideWaitResult::Hidden;
  if (worker_ended(s)) return HideWaitResult::WorkerExited;
  return HideWaitResult::Pending;
}

std::optional<FrameTicket> submit_native_surface_frame(const SurfaceClaim& claim, SurfacePlacement placement,
                                                       std::shared_ptr<const gpu::TerminalPrimitive> picture,
                                                       std::array<float, 4> clear, bool blink) {
  return post_frame(claim, placement, std::move(picture), clear, blink, true);
}

std::optional<FrameTicket> present_native_surface_frame(const SurfaceClaim& claim, SurfacePlacement placement,
                                                        std::shared_ptr<const gpu::TerminalPrimitive> picture,
                                                        std::array<float, 4> clear, bool blink) {
  SurfacePasses& passes = *claim.surface->passes;
  // Never behind a pass of the worker's: the frame is then left to it.
  std::unique_lock pass_lock(passes.mutex, std::try_to_lock);
  if (!pass_lock) return submit_native_surface_frame(claim, placement, std::move(picture), clear, blink);
  // The worker is not woken yet, so that this thread can draw the frame first. The pass mutex
  // stays held until the return and is taken before the signal's; keep that order.
  std::optional<FrameTicket> ticket = post_frame(claim, placement, std::move(picture), clear, blink, false);
  // With no `pass_here`, or when it answers false, the worker is left to draw the frame.
  if (ticket && !(passes.pass_here && passes.pass_here())) claim.surface->signal->work.notify_all();
  return ticket;
}

PresentWaitResult wait_native_surface_present(const SurfaceClaim& claim, FrameTicket ticket,
                                              Timeout timeout) {
  NativeSurfaceSignal& signal = *claim.surface->signal;
  std::unique_lock lock(signal.mutex);
  // A newer frame, a move or a new claim makes the ticket stale, as does a skipped rectangle that
  // must be asked for again.
  const auto same = [&](const SignalState& s) {
    return s.claimed && s.claim_sequence == ticket.claim_sequence && s.generation == ticket.generation &&
           s.frames_produced == ticket.frame_sequence && !s.represent_needed;
  };
  const auto shown = [&](const SignalState& s) {
    return s.frames_consumed >= ticket.frame_sequence && s.acknowledged_generation == ticket.generation &&
           s.acknowledged_shown;
  };
  wait_for(signal, lock, timeout,
           [&](const SignalState& s) { return worker_ended(s) || !same(s) || shown(s); });
  const SignalState& s = signal.state;
  // The worker's end comes first here, so even a frame already shown gives `WorkerExited`.
  if (worker_ended(s)) return PresentWaitResult::WorkerExited;
  if (!same(s)) return PresentWaitResult::Superseded;
  return shown(s) ? PresentWaitResult::Presented : PresentWaitResult::NotPresented;
}

void place_native_surface(const SurfaceClaim& claim, SurfacePlacement placement) {
  NativeTerminalSurface& surface = *claim.surface;
  // Terminal surfaces get their placement with each posted frame instead.
  if (surface.content == SurfaceContent::Terminal) return;
  NativeSurfaceSignal& signal = *surface.signal;
  bool changed = false;
  {
    std::lock_guard lock(signal.mutex);
    if (claim_holds(signal.state, claim.claim_sequence)) changed = apply_placement(signal.state, placement);
  }
  if (changed) signal.tell_all();
}

void hide_native_surface(const SurfaceClaim& claim) {
  NativeSurfaceSignal& signal = *claim.surface->signal;
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    if (!claim_holds(s, claim.claim_sequence)) return;
    s.represent_needed = false;
    // Unshown frames are given up, while the claim stays valid for the next post.
    s.frames_consumed = s.frames_produced;
    if (s.visible) {
      s.visible = false;
      advance(s, s.generation);
    }
  }
  signal.tell_all();
}

VisibleWaitResult wait_native_surface_visible(NativeTerminalSurface& surface, Timeout timeout) {
  NativeSurfaceSignal& signal = *surface.signal;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(signal.mutex);
  const SignalState& s = signal.state;
  if (worker_ended(s)) return VisibleWaitResult::WorkerExited;
  const std::uint64_t start = s.generation;
  std::uint64_t watched = start;
  if (!s.visible) {
    // Showing costs one generation step. From 5, the show makes 6, which is then watched; 7 means
    // something changed again before this thread woke, and the wait is void.
    signal.changed.wait_until(lock, deadline,
                              [&] { return s.visible || worker_ended(s) || s.generation - start >= 2; });
    if (worker_ended(s)) return VisibleWaitResult::WorkerExited;
    if (s.generation - start >= 2) return VisibleWaitResult::Superseded;
    if (!s.visible) return VisibleWaitResult::TimedOut;
    watched = start + 1;
  }
  signal.changed.wait_until(lock, deadline, [&] {
    return s.acknowledged_generation == watched || !s.visible || s.generation != watched || worker_ended(s);
  });
  // Tested before the worker's end, so a surface shown just before the worker stopped still counts
  // as `Visible`.
  if (s.acknowledged_generation == watched && s.acknowledged_shown && s.generation == watched)
    return VisibleWaitResult::Visible;
  if (worker_ended(s)) return VisibleWaitResult::WorkerExited;
  if (!s.visible || s.generation != watched) return VisibleWaitResult::Superseded;
  return VisibleWaitResult::TimedOut;
}

void ask_native_surface_repair(NativeSurfaceSignal& signal) {
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    // The flag is set only on a live signal; while it stays set, further requests fold into the
    // pending one.
    if (s.closed || worker_ended(s) || std::exchange(s.repair_asked, true)) return;
  }
  // Only the worker waits for it.
  signal.work.notify_all();
}

SurfaceStatus native_surface_status(const NativeTerminalSurface& surface) { return surface.status->get(); }

// Closes the signal, then waits for the thread to end. The signal's mutex is released before the
// join because a worker reporting through `set_worker_state` needs it. Concurrent callers queue on
// `join_mutex`.
std::optional<std::string> join_native_surface_worker(NativeTerminalSurface& surface) {
  NativeSurfaceSignal& signal = *surface.signal;
  {
    std::lock_guard lock(signal.mutex);
    SignalState& s = signal.state;
    if (!s.closed) {
      s.visible = false;
      s.closed = true;
      if (s.generation != kCounterMax) ++s.generation;
      s.represent_needed = false;
    } else if (!s.visible) {
      s.represent_needed = false;
    }
  }
  signal.tell_all();

  std::lock_guard join_lock(surface.join_mutex);
  // The outer optional says that a result is known, the inner one whether it is a failure. Without
  // this a second call would find the thread no longer joinable and report an error.
  if (surface.join_result) return *surface.join_result;
  const auto failed = [&](std::string text) -> std::optional<std::string> {
    surface.status->set({SurfaceStatus::Kind::Failed, text});
    return text;
  };
  std::optional<std::string> result;
  if (!surface.worker.joinable()) {
    result = failed(
        "native terminal surface worker handle disappeared before its teardown/join result was cached");
  } else if (surface.worker.get_id() == std::this_thread::get_id()) {
    // The last reference went on the worker thread itself: it ends on its own.
    surface.worker.detach();
    // Nothing is cached, as the worker is still running and has no final outcome.
    return std::nullopt;
  } else {
    surface.worker.join();
    // Read only after the join, which makes whatever the worker wrote there visible to this
    // thread.
    const std::optional<WorkerOutcome>& outcome = *surface.outcome;
    if (!outcome) {
      result = failed(
          "native terminal surface worker handle disappeared before its teardown/join result was cached");
    } else if (outcome->kind == WorkerOutcome::Kind::Panicked) {
      result = failed("native terminal surface worker panicked before the teardown/join barrier completed");
    } else if (outcome->kind == WorkerOutcome::Kind::TeardownFailed) {
      result = outcome->text;
    }
  }
  surface.join_result = result;
  return result;
}

}  // namespace velbrin::native_pane
