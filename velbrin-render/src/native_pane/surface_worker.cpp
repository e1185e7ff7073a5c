#include "native_pane/surface_worker.h"

#include <pthread.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "base/log.h"

namespace velbrin::native_pane {
namespace {

std::uint32_t saturating_sum(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t sum = std::uint64_t{a} + b;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// The part of the window the surface covers, in physical pixels. Unlike a placement it holds no
// window size: a resize that leaves the pane where it was does not move the surface.
struct Shown {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown rectangle_of(const SurfacePlacement& placement) {
  return {placement.x, placement.y, placement.width, placement.height};
}

bool within_window(const SurfacePlacement& placement) {
  return saturating_sum(placement.x, placement.width) <= placement.window_width &&
         saturating_sum(placement.y, placement.height) <= placement.window_height;
}

// What the worker knows of its window between passes.
struct Visual {
  bool attached = false;      // mapped over the pane
  std::optional<Shown> last;  // where the surface showed last, visible size
  std::uint32_t buffer_width = 1, buffer_height = 1;
};

// Lets owners' threads run passes for as long as it lives, however the worker's run ends.
class PassesOpen {
 public:
  PassesOpen(SurfacePasses& passes, std::function<bool()> pass_here) : passes_(passes) {
    std::lock_guard lock(passes_.mutex);
    passes_.pass_here = std::move(pass_here);
  }
  ~PassesOpen() {
    std::lock_guard lock(passes_.mutex);
    passes_.pass_here = nullptr;
  }
  PassesOpen(const PassesOpen&) = delete;
  PassesOpen& operator=(const PassesOpen&) = delete;

 private:
  SurfacePasses& passes_;
};

// One pass's copy of the signal.
struct PassInput {
  std::uint64_t generation = 0;
  std::optional<SurfacePlacement> placement;
  bool visible = false;
  bool closed = false;
  std::shared_ptr<const NativeSurfaceFrame> frame;
  bool due = false;     // a request or a frame is not handled yet
  bool repair = false;  // the display server lost some of what the window shows
};

bool pass_due(const SignalState& s) {
  return s.generation != s.acknowledged_generation || s.frames_produced != s.frames_consumed;
}

// The signal holds something for the worker to do.
bool work_waiting(const SignalState& s) { return s.closed || s.repair_asked || pass_due(s); }

class Worker {
 public:
  Worker(NativeSurfaceSignal& signal, NativeSurfaceDevice& device, std::optional<NativeFailpoint> failpoint,
         SurfaceContent content, SurfacePasses& passes)
      : signal_(signal), device_(device), failpoint_(failpoint), content_(content), passes_(passes) {}

  DeviceStatus init() {
    if (failpoint_hit(failpoint_, FailStage::Init)) return fail(injected_failure_text(FailStage::Init));
    if (content_ == SurfaceContent::Terminal)
      log::write_line(log::kPlatform,
                      "native terminal surface content=terminal (portable renderer remains active)");
    return device_.init(content_);
  }

  // Runs passes until the signal closes (true) or a step fails; meanwhile an owner's thread may
  // run one itself.
  DeviceStatus run() {
    const PassesOpen open(passes_, [this] { return pass_here(); });
    return run_passes();
  }

  // The first failure among hiding, committing and waiting, as the teardown text.
  std::optional<std::string> teardown() {
    DeviceStatus first = device_.set_shown(false);
    DeviceStatus committed = guarded(FailStage::Commit, [&] { return device_.commit(); });
    if (committed) committed = guarded(FailStage::Wait, [&] { return device_.wait_commit(); });
    if (first) first = committed;
    visual_.attached = false;
    device_.release();
    if (!first) return "native terminal surface teardown barrier failed: " + first.error();
    return std::nullopt;
  }

 private:
  template <class Call>
  DeviceStatus guarded(FailStage stage, Call&& call) {
    if (failpoint_hit(failpoint_, stage)) return fail(injected_failure_text(stage));
    return call();
  }

  DeviceStatus run_passes() {
    while (true) {
      {
        std::unique_lock lock(signal_.mutex);
        signal_.work.wait(lock, [&] { return work_waiting(signal_.state); });
      }
      std::lock_guard lock(passes_.mutex);
      // The lending ends under the lock the run ends under: an owner's thread waiting for it finds
      // no pass to run on a device that failed.
      try {
        if (std::optional<DeviceStatus> ended = next_pass()) {
          passes_.pass_here = nullptr;
          return *ended;
        }
      } catch (...) {
        passes_.pass_here = nullptr;
        throw;
      }
    }
  }

  // The worker's pass, with the passes' lock held; how the run ends, once it does.
  std::optional<DeviceStatus> next_pass() {
    if (failed_here_) return fail(*failed_here_);
    const std::optional<PassInput> input = pending_pass();
    if (!input) return std::nullopt;  // an owner's thread ran it
    if (input->closed) return DeviceStatus{};
    // Before the pass: a frame it draws waits until the server has read the repair.
    if (input->repair) {
      if (DeviceStatus status = repair(); !status) return status;
    }
    if (!input->due) return std::nullopt;
    if (DeviceStatus status = pass(*input); !status) return status;
    return std::nullopt;
  }

  std::optional<PassInput> pending_pass() const {
    std::lock_guard lock(signal_.mutex);
    const SignalState& s = signal_.state;
    if (!work_waiting(s)) return std::nullopt;
    PassInput input{s.generation, s.placement, s.visible, s.closed, nullptr, pass_due(s), s.repair_asked};
    if (s.frames_produced != s.frames_consumed) input.frame = s.latest_frame;
    return input;
  }

  // The ask taken (those made since the pass's copy too: the device's repair comes after them), and
  // what the display server lost of a shown window sent again.
  DeviceStatus repair() {
    {
      std::lock_guard lock(signal_.mutex);
      signal_.state.repair_asked = false;
    }
    if (!visual_.attached) return {};
    return device_.repair();
  }

  bool work_pending() const {
    std::lock_guard lock(signal_.mutex);
    return work_waiting(signal_.state);
  }

  // On an owner's thread, with the passes' lock held: the pending pass, where it is a frame over the
  // last one at the same place and size and the device draws on any thread. False leaves what is
  // left to the worker, which ends with a failure met here.
  bool pass_here() {
    if (failed_here_) return false;
    const std::optional<PassInput> input = pending_pass();
    if (!input) return true;
    if (!in_place(*input)) return false;
    try {
      if (DeviceStatus status = pass(*input); !status) {
        failed_here_ = status.error();
        return false;
      }
    } catch (...) {
      // As the worker's thread catches at its edge.
      failed_here_ = "a frame's pass failed on a pane's thread";
      return false;
    }
    return !work_pending();
  }

  // The window shows the last frame where this one goes, at its size: its pass only draws and
  // presents. A repair asked is the worker's, before the frame.
  bool in_place(const PassInput& input) const {
    if (!input.frame || input.closed || input.repair || !input.visible || !input.placement ||
        !visual_.attached)
      return false;
    const Shown shown = rectangle_of(*input.placement);
    return visual_.last == shown && shown.width == visual_.buffer_width &&
           shown.height == visual_.buffer_height && device_.draws_on_any_thread();
  }

  DeviceStatus hide() {
    if (!visual_.attached) return {};
    if (DeviceStatus status = device_.set_shown(false); !status) return status;
    if (DeviceStatus status = guarded(FailStage::Commit, [&] { return device_.commit(); }); !status)
      return status;
    if (DeviceStatus status = guarded(FailStage::Wait, [&] { return device_.wait_commit(); }); !status)
      return status;
    visual_.attached = false;
    return {};
  }

  bool claim_current(std::uint64_t generation, const NativeSurfaceFrame* frame) {
    return frame ? native_surface_frame_is_current(signal_, generation, frame->claim_sequence)
                 : signal_.generation_current(generation);
  }

  // Hides, then acknowledges the generation as not showable.
  DeviceStatus skip(const PassInput& input) {
    if (DeviceStatus status = hide(); !status) return status;
    signal_.acknowledge_skipped(input.generation, input.frame.get());
    return {};
  }

  DeviceStatus pass(const PassInput& input) {
    const NativeSurfaceFrame* frame = input.frame.get();
    if (!signal_.generation_current(input.generation)) return hide();
    if (!input.visible) {
      if (DeviceStatus status = hide(); !status) return status;
      signal_.acknowledge_generation(input.generation, false);
      return {};
    }
    if (!input.placement) return skip(input);
    if (content_ == SurfaceContent::Terminal && !frame) return skip(input);

    const SurfacePlacement& placement = *input.placement;
    // A blink where the last frame shows asks the window no size: it shows only where the last
    // frame was already on screen. A window the layout shrank past the pane's edge is asked, so
    // the frame it would cut is not shown.
    const bool blink_in_place = frame && frame->blink && visual_.attached &&
                                visual_.last == rectangle_of(placement) && within_window(placement);
    Shown shown = rectangle_of(placement);
    if (!blink_in_place) {
      const expected<ClientSize, std::string> client = client_size(placement);
      if (!client) return fail(client.error());
      if (!visual_.last)
        log::info(log::kPlatform, "native terminal surface client={}x{} physical px", client->width,
                  client->height);
      const std::uint32_t right = std::min(saturating_sum(placement.x, placement.width), client->width);
      const std::uint32_t bottom = std::min(saturating_sum(placement.y, placement.height), client->height);
      if (right <= placement.x || bottom <= placement.y) return skip(input);
      shown.width = right - placement.x;
      shown.height = bottom - placement.y;
      // A terminal frame is drawn for the whole pane: one reaching outside the window is not shown.
      if (content_ == SurfaceContent::Terminal &&
          (shown.width != placement.width || shown.height != placement.height))
        return skip(input);
    }

    const bool moved = visual_.last != shown;
    if (visual_.last && (visual_.last->x != shown.x || visual_.last->y != shown.y) && visual_.attached) {
      // The old picture never shows at the new place.
      if (DeviceStatus status = hide(); !status) return status;
      if (!claim_current(input.generation, frame) || !signal_.generation_current(input.generation)) return {};
    }
    const bool resized = shown.width != visual_.buffer_width || shown.height != visual_.buffer_height;
    if (resized) {
      const expected<bool, std::string> went_on = resize(shown.width, shown.height, input.generation);
      if (!went_on) return fail(went_on.error());
      if (!*went_on) return {};
    }
    if (moved) {
      if (DeviceStatus status = device_.set_offset(shown.x, shown.y); !status) return status;
    }

    if (frame) {
      if (!claim_current(input.generation, frame)) return hide();
      if (DeviceStatus status = device_.draw(*frame, shown.width, shown.height); !status) return status;
      if (!native_surface_frame_is_current(signal_, input.generation, frame->claim_sequence)) return hide();
      if (DeviceStatus status = present(); !status) return status;
      // Drawn off the worker's thread, the frame needed what only that thread may use.
      if (device_.left_to_worker()) return {};
      if (!claim_current(input.generation, frame)) return hide();
      return show(shown, moved, input.generation, frame);
    }
    if (!signal_.generation_current(input.generation)) return hide();
    if (resized || !visual_.attached) {
      if (DeviceStatus status = device_.paint_diagnostic(); !status) return status;
      if (DeviceStatus status = present(); !status) return status;
    }
    if (!signal_.generation_current(input.generation)) return hide();
    return show(shown, moved, input.generation, nullptr);
  }

  // The size last told of, within the one the layout gave the window; where the placement reaches
  // outside it but not outside the layout's, the server may not have told of a resize yet, and is
  // asked before the frame is given up.
  expected<ClientSize, std::string> client_size(const SurfacePlacement& placement) {
    const auto within_layout = [&](ClientSize size) {
      return ClientSize{std::min(size.width, placement.window_width),
                        std::min(size.height, placement.window_height)};
    };
    const auto holds = [&](ClientSize size) {
      return saturating_sum(placement.x, placement.width) <= size.width &&
             saturating_sum(placement.y, placement.height) <= size.height;
    };
    if (const expected<ClientSize, std::string> told = device_.client_size(); told) {
      const ClientSize bounded = within_layout(*told);
      if (holds(bounded) || !holds({placement.window_width, placement.window_height})) return bounded;
    }
    return device_.client_size_now().map(within_layout);
  }

  DeviceStatus present() {
    return guarded(FailStage::DeviceLost,
                   [&] { return guarded(FailStage::Present, [&] { return device_.present(); }); });
  }

  // False when the pass is to end here (a newer request came in).
  expected<bool, std::string> resize(std::uint32_t width, std::uint32_t height, std::uint64_t generation) {
    DeviceStatus first = device_.set_shown(false);
    if (first) visual_.attached = false;
    DeviceStatus committed = guarded(FailStage::Commit, [&] { return device_.commit(); });
    if (committed) committed = guarded(FailStage::Wait, [&] { return device_.wait_commit(); });
    if (first) first = committed;
    if (!first) return fail(first.error());
    if (!signal_.generation_current(generation)) return false;
    DeviceStatus status =
        guarded(FailStage::ResizeBuffers, [&] { return device_.resize_buffers(width, height); });
    if (!status) return fail(status.error());
    visual_.buffer_width = width;
    visual_.buffer_height = height;
    return true;
  }

  DeviceStatus show(Shown shown, bool moved, std::uint64_t generation, const NativeSurfaceFrame* frame) {
    visual_.last = shown;
    if (!moved && visual_.attached) {
      // The present alone put the frame on screen.
      signal_.acknowledge_present(generation, frame);
      return {};
    }
    const bool was_attached = visual_.attached;
    if (!was_attached) {
      if (DeviceStatus status = device_.set_shown(true); !status) return status;
      visual_.attached = true;
    }
    if (DeviceStatus status = guarded(FailStage::Commit, [&] { return device_.commit(); }); !status)
      return status;
    if (!signal_.generation_current(generation)) return hide();
    if (DeviceStatus status = guarded(FailStage::Wait, [&] { return device_.wait_commit(); }); !status)
      return status;
    if (signal_.acknowledge_present(generation, frame)) {
      if (!was_attached)
        log::info(log::kPlatform, "native terminal surface visible at {},{} {}x{} physical px", shown.x,
                  shown.y, shown.width, shown.height);
      return {};
    }
    if (claim_current(generation, frame)) return {};
    return hide();
  }

  NativeSurfaceSignal& signal_;
  NativeSurfaceDevice& device_;
  std::optional<NativeFailpoint> failpoint_;
  SurfaceContent content_;
  SurfacePasses& passes_;
  Visual visual_;  // with the passes' lock held
  std::optional<std::string> failed_here_;
};

void report_disabled(const std::string& text) {
  log::info(log::kPlatform, "native terminal surface disabled: {}", text);
}

}  // namespace

WorkerOutcome run_native_surface_worker(NativeSurfaceSignal& signal, StatusCell& status,
                                        NativeSurfaceDevice& device, std::optional<NativeFailpoint> failpoint,
                                        SurfaceContent content, SurfacePasses& passes) {
  signal.set_worker_state(WorkerState::Running);
  Worker worker(signal, device, failpoint, content, passes);
  if (DeviceStatus ready = worker.init(); !ready) {
    device.release();
    WorkerOutcome outcome{WorkerOutcome::Kind::InitFailed, std::nullopt,
                          "native terminal surface initialization failed: " + ready.error()};
    status.set({SurfaceStatus::Kind::Failed, outcome.text});
    report_disabled(outcome.text);
    signal.set_worker_state(WorkerState::Failed);
    return outcome;
  }
  status.set({SurfaceStatus::Kind::Running, {}});

  WorkerOutcome outcome;
  if (DeviceStatus ran = worker.run(); !ran) {
    outcome.run_failure = "native terminal surface worker run failed: " + ran.error();
    signal.set_worker_state(WorkerState::Failed);
    report_disabled(*outcome.run_failure);
    status.set({SurfaceStatus::Kind::Failed, *outcome.run_failure});
  }
  if (const std::optional<std::string> torn = worker.teardown()) {
    outcome.kind = WorkerOutcome::Kind::TeardownFailed;
    outcome.text = *torn;
  }

  std::optional<std::string> failure;
  if (outcome.kind == WorkerOutcome::Kind::TeardownFailed)
    failure = outcome.run_failure ? *outcome.run_failure + "; " + outcome.text : outcome.text;
  else
    failure = outcome.run_failure;
  if (failure) {
    status.set({SurfaceStatus::Kind::Failed, *failure});
    report_disabled(*failure);
    signal.set_worker_state(WorkerState::Failed);
  } else {
    status.set({SurfaceStatus::Kind::Stopped, {}});
    signal.set_worker_state(WorkerState::Stopped);
  }
  return outcome;
}

expected<std::shared_ptr<NativeTerminalSurface>, std::string> create_native_terminal_surface(
    std::unique_ptr<NativeSurfaceDevice> device, SurfaceContent content, const EnvValue& failpoint_setting) {
  expected<std::optional<NativeFailpoint>, std::string> failpoint = parse_failpoint(failpoint_setting);
  if (!failpoint) return fail(failpoint.error());
  auto surface = std::make_shared<NativeTerminalSurface>(content);
  std::shared_ptr<NativeSurfaceDevice> owned(std::move(device));
  try {
    surface->worker =
        std::thread([signal = surface->signal, status = surface->status, passes = surface->passes,
                     outcome = surface->outcome, owned, point = *failpoint, content] {
          pthread_setname_np(pthread_self(), "velbrin-native-");
          try {
            *outcome = run_native_surface_worker(*signal, *status, *owned, point, content, *passes);
          } catch (...) {
            // Caught at the thread's edge; the join reports it.
            *outcome = WorkerOutcome{WorkerOutcome::Kind::Panicked, std::nullopt, {}};
            signal->set_worker_state(WorkerState::Failed);
          }
        });
  } catch (const std::system_error& error) {
    return fail(fmt::format("native terminal surface thread: {}", error.what()));
  }
  return surface;
}

}  // namespace velbrin::native_pane
